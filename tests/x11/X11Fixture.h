// The fixture of the X11 tests: an editor window with the test panel, the
// editor loop and the drawn UI services on this thread, and an input driver
// whose script runs on a thread of its own while the loop serves the window.
// Without an X display (DISPLAY unset) every test skips; ./test.sh runs them
// under xvfb-run.
#pragma once

#include "platform/EditorLoop.h"
#include "platform/UiServicesX11.h"
#include "platform/X11InputDriver.h"
#include "platform/X11Window.h"
#include "tests/x11/kit/TestPanel.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace x11kit {

inline int CentreX(const IRECT& r) { return (r.L + r.R) / 2; }
inline int CentreY(const IRECT& r) { return (r.T + r.B) / 2; }

class X11Test : public ::testing::Test {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
        // The server resets when its last client leaves (the test before
        // ours); while it does, connections are refused for a moment. Our
        // driver's connection keeps it up for the window's.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            driver = std::make_unique<cindral::X11InputDriver>();
            if (driver->Connected() || std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(driver->Connected()) << driver->Error();
        window = std::make_unique<cindral::X11Window>();
        panel = std::make_unique<TestPanel>(*window);
        loop = std::make_unique<cindral::EditorLoop>(*window);
        services = std::make_unique<cindral::UiServicesX11>(*loop, *window);
        panel->SetServices(services.get());
        ASSERT_TRUE(driver->HasXTest()) << driver->Error();
        // Keys follow the pointer, whatever an earlier test did to the focus.
        driver->SetFocus(kPointerRoot);
    }

    static constexpr uintptr_t kPointerRoot = 1;

    void TearDown() override {
        if (window) window->Destroy();
        driver.reset();
        services.reset();
        loop.reset();
        panel.reset();
        window.reset();
    }

    // Opens the panel's window (top-level, or a child of parent) and serves
    // it until its first paint.
    void Open(uintptr_t parent = 0) {
        const bool made = parent ? window->CreateChild(parent, kPanelWidth, kPanelHeight, panel.get())
                                 : window->CreateTopLevel("Cindral test", kPanelWidth, kPanelHeight, panel.get());
        ASSERT_TRUE(made) << window->LastError();
        driver->SetTarget(window->NativeHandle());
        driver->Attach(*window);
        ServeUntil([&] { return panel->paints > 0; });
        ASSERT_GT(panel->paints, 0) << "the window was never painted";
    }

    // Checks `done` until it holds, within a deadline no loaded machine
    // reaches; true when it holds. For what the server or another process
    // changes: between checks it waits on the driver's connection, capped,
    // since such a change may tell that connection nothing. Any thread.
    bool WaitFor(const std::function<bool()>& done) {
        constexpr int kCheckMs = 10;
        const int64_t end = cindral::EditorLoop::NowMs() + 60000;
        while (!done()) {
            if (cindral::EditorLoop::NowMs() >= end) return false;
            pollfd p{driver->Fd(), POLLIN, 0};
            poll(&p, 1, kCheckMs);
        }
        return true;
    }

    // Serves the window on this thread until the condition holds, within a
    // deadline no loaded machine reaches; true when it holds. Between
    // checks it waits for the window's events or the driver's (what the
    // server reports drawn), or its next timer; without `timers` only
    // events reach the window. The wait is capped: a condition may hold
    // through another client, which tells neither connection.
    bool ServeUntil(const std::function<bool()>& done, bool timers = true) {
        constexpr int kCheckMs = 20;
        const int64_t end = cindral::EditorLoop::NowMs() + 60000;
        for (;;) {
            loop->OnDescriptorReadable();
            if (timers && loop->MsUntilTimer() == 0) loop->OnTimerDue();
            if (done()) return true;
            if (cindral::EditorLoop::NowMs() >= end || !window->IsOpen()) return false;
            int timeout = timers ? loop->MsUntilTimer() : -1;
            if (timeout < 0 || timeout > kCheckMs) timeout = kCheckMs;
            if (window->EventsQueued()) timeout = 0;
            pollfd fds[] = {{window->Fd(), POLLIN, 0}, {driver->Fd(), POLLIN, 0}};
            poll(fds, 2, timeout);
        }
    }

    // Runs body on a script thread while the editor loop serves the window
    // on this one; returns when body has ended.
    void Script(const std::function<void(cindral::X11InputDriver&)>& body) {
        std::atomic<bool> finished{false};
        std::thread script([&] {
            body(*driver);
            finished = true;
        });
        loop->Run(&finished);
        script.join();
    }

    // A value read on the editor thread, from the script thread.
    template <typename T>
    T Read(cindral::X11InputDriver& d, const std::function<T()>& get) {
        T value{};
        EXPECT_TRUE(d.Sync([&] { value = get(); })) << "the editor did not answer";
        return value;
    }

    std::unique_ptr<cindral::X11Window> window;
    std::unique_ptr<TestPanel> panel;
    std::unique_ptr<cindral::EditorLoop> loop;
    std::unique_ptr<cindral::UiServicesX11> services;
    std::unique_ptr<cindral::X11InputDriver> driver;
};

}  // namespace x11kit
