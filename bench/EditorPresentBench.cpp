// A full present of the editor's window at 100, 200 and 400 % through
// MIT-SHM and through put-image: what one frame costs when everything is
// dirty (a scale change, an uncovered window). Reported in milliseconds and
// as a share of a 60 Hz frame. Needs an X display (run under xvfb-run);
// skips without one.
#include "bench/Budgets.h"
#include "editor/EditorSize.h"
#include "platform/X11InputDriver.h"
#include "platform/X11Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using cindral::bench::kFrameMs;

class NoProc : public cindral::WindowProc {
public:
    bool OnWindowMessage(const cindral::WindowMessage&) override { return false; }
};

void EditorPresent(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    // A connection held for the whole run keeps the server from resetting
    // (and refusing connections) each time a window's connection closes.
    static cindral::X11InputDriver keeper;
    const int scale = static_cast<int>(state.range(0));
    const bool shm = state.range(1) != 0;
    const int w = cindral::kEditorDesignWidth * scale, h = cindral::kEditorDesignHeight * scale;
    cindral::X11Window window;
    NoProc proc;
    window.ForcePresentPath(shm ? cindral::X11Window::PresentPath::kShm : cindral::X11Window::PresentPath::kPut);
    if (!window.CreateTopLevel("present", w, h, &proc)) {
        state.SkipWithError(window.LastError().c_str());
        return;
    }
    LICE_SysBitmap frame(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame.PutPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x ^ y) * 2654435761u >> 8);
    const IRECT all(0, 0, w, h);
    window.Present(frame, all);
    if (shm && window.LastPresentPath() != cindral::X11Window::PresentPath::kShm) {
        state.SkipWithError(("SHM refused: " + window.ShmRefusal()).c_str());
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.Present(frame, all);
        window.Dispatch();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["frames_60Hz"] = ms / kFrameMs;
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (shm ? " shm" : " put"));
}
BENCHMARK(EditorPresent)->ArgsProduct({{1, 2, 4}, {1, 0}})->ArgNames({"scale", "shm"})->Unit(benchmark::kMillisecond);

}  // namespace
