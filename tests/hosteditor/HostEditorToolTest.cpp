// cindral-host with the module's editor open in windows of the host's own
// while a script plays in real time (--editor), through both modules: the
// editors are closed and reopened while several plug-in objects play, and
// the run must print what the module prints without an editor, leave no
// note sounding and, in the sanitizer build, end without a sanitizer report
// or a leak (the VST 2 module frees its editor records when its last effect
// closes, before the host unloads it). Without an X display every test
// skips; ./test.sh runs them under xvfb-run.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestFolders.h"
#include "platform/Bitmap.h"
#include "platform/Png.h"
#include "platform/X11InputDriver.h"
#include "support/ToolRun.h"
#include "tests/hosteditor/EditorGrabs.h"
#include "tests/hosteditor/HeldChord.h"
#include "tests/hosteditor/SlowDisplay.h"

#if !defined(CINDRAL_HOST_TOOL) || !defined(CINDRAL_EDITOR_TOOL)
#error "the build names the host tool (CINDRAL_HOST_TOOL), the X11 editor (CINDRAL_EDITOR_TOOL) and the modules"
#endif

namespace cindral::test {
namespace {

struct Module {
    const char* name;
    std::string command;  // the tool with the module's kind, before the options
    std::string path;
};

const Module kModules[] = {
    {"Vst3", std::string(CINDRAL_HOST_TOOL), CINDRAL_VST3_BUNDLE},
    {"Vst2", std::string(CINDRAL_HOST_TOOL) + " --vst2", CINDRAL_VST2_MODULE},
};

// A failure names the module, not the record's bytes.
void PrintTo(const Module& m, std::ostream* os) { *os << m.name; }

std::string Command(const Module& m, const std::string& options) {
    return m.command + " " + options + " '" + m.path + "'";
}

// What a sanitizer or the leak checker prints when it finds something.
bool HasSanitizerReport(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos;
}

class HostEditorTool : public ::testing::TestWithParam<Module> {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    }
};

INSTANTIATE_TEST_SUITE_P(Modules, HostEditorTool, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

// Four plug-in objects, each editor closed and reopened twenty times while
// the chord plays: the same lines as without an editor, no note left on.
TEST_P(HostEditorTool, EditorsClosedAndReopenedWhilePlayingChangeNothingHeardAndLeakNothing) {
    const Result plain = RunTool(Command(GetParam(), ""), kChord);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_GT(std::count(plain.out.begin(), plain.out.end(), '\n'), 32) << "an arpeggio, not a chord";
    ASSERT_TRUE(Sounding(plain.out).empty());

    const Result r = RunTool(Command(GetParam(), "--editor --instances 4 --cycles 20"), kChord);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(HasSanitizerReport(r.err)) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_TRUE(Sounding(r.out).empty());
}

// The grabbed host window shows the editor: a picture of many colours, at
// the editor's size for the VST 3 module, whose view gives the host its
// size (964 x 591 at 100 %).
TEST_P(HostEditorTool, TheGrabShowsTheEditorInTheHostsWindow) {
    TempFolder tmp;
    const std::string png = tmp / "host.png";
    const Result r = RunTool(Command(GetParam(), "--editor --grab '" + png + "'"), "run 4800\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(HasSanitizerReport(r.err)) << r.err;
    LICE_SysBitmap pixels;
    std::string error;
    ASSERT_TRUE(ReadPng(png.c_str(), &pixels, &error)) << error;
    if (std::string(GetParam().name) == "Vst3") {
        EXPECT_EQ(pixels.Width(), 964);
        EXPECT_EQ(pixels.Height(), 591);
    }
    std::set<LICE_pixel> colours;
    for (int y = 0; y < pixels.Height(); y += 3)
        for (int x = 0; x < pixels.Width(); x += 3) colours.insert(pixels.Bits()[y * pixels.RowSpan() + x]);
    EXPECT_GT(colours.size(), 20u) << "a drawn editor, not an empty window";
}

// A host that loaded its own cairo (and pixman, FreeType, libpng, zlib)
// before the module: the module draws with the libraries it carries, so
// the grabbed editor is the same, pixel for pixel, as in a host without
// them. The sanitizer runtime wants to come first in the process; the
// host's library comes before it here, as it would in such a host.
TEST_P(HostEditorTool, AHostsOwnCairoLoadedFirstChangesNothingDrawn) {
    TempFolder tmp;
    const std::string alone = tmp / "alone.png", withHostCairo = tmp / "with-host-cairo.png";
    const std::string grab = "--editor --grab ";
    const Result plain = RunTool(Command(GetParam(), grab + "'" + alone + "'"), "run 4800\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const Result r =
        RunTool("LD_PRELOAD='" CINDRAL_STAND_IN_CAIRO "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " +
                    Command(GetParam(), grab + "'" + withHostCairo + "'"),
                "run 4800\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(HasSanitizerReport(r.err)) << r.err;
    LICE_SysBitmap a, b;
    std::string error;
    ASSERT_TRUE(ReadPng(alone.c_str(), &a, &error)) << error;
    ASSERT_TRUE(ReadPng(withHostCairo.c_str(), &b, &error)) << error;
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            differ += a.Bits()[y * a.RowSpan() + x] != b.Bits()[y * b.RowSpan() + x];
    EXPECT_EQ(differ, 0) << "pixels that differ";
}

// The host window's picture once a still script has played and the editor
// has settled, with the tool's further options.
std::unique_ptr<LICE_SysBitmap> StillGrab(const Module& m, const std::string& options,
                                          const std::string& script = kStillSecond) {
    TempFolder tmp;
    const std::string png = tmp / "host.png";
    const Result r = RunTool(Command(m, "--editor --grab '" + png + "' " + options), script);
    auto pixels = std::make_unique<LICE_SysBitmap>();
    EXPECT_EQ(r.status, 0) << options << ": " << r.err;
    EXPECT_FALSE(HasSanitizerReport(r.err)) << r.err;
    std::string error;
    if (r.status == 0) {
        EXPECT_TRUE(ReadPng(png.c_str(), pixels.get(), &error)) << error;
    }
    return pixels;
}

// Closed and reopened once or nineteen times, the same plug-in object's
// editor shows the picture its first open shows: the whole header, the
// info panel, the footer and the grip too, not only what a refresh of the
// reopen happens to mark.
TEST_P(HostEditorTool, AReopenedEditorShowsWhatItsFirstOpenShowed) {
    const auto first = StillGrab(GetParam(), "");
    ASSERT_GT(ColoursOf(*first), 20u) << "a drawn editor, not an empty window";
    for (const char* cycles : {"--cycles 1", "--cycles 19"}) {
        const auto again = StillGrab(GetParam(), cycles);
        EXPECT_EQ(PictureDifference(*first, *again), "") << cycles;
    }
}

// A host that shows its window at once after the attach, with no wait, and
// looks for the editor's window on its own connection (the tool checks each
// open: a mapped child with _XEMBED_INFO at the size the editor gave it)
// finds it and shows the whole editor, every time.
TEST_P(HostEditorTool, AHostShowingItsWindowAtOnceShowsTheWholeEditorEveryTime) {
    constexpr int kRuns = 20;
    const std::string tenth = "run 4800\n";
    const auto first = StillGrab(GetParam(), "", tenth);
    ASSERT_GT(ColoursOf(*first), 20u) << "a drawn editor, not an empty window";
    for (int run = 2; run <= kRuns; ++run) {
        const auto again = StillGrab(GetParam(), "", tenth);
        EXPECT_EQ(PictureDifference(*first, *again), "") << "run " << run;
    }
}

// The same host when the editor's requests reach the server well after
// its own: the module's connection goes through a display that holds what
// it sends back 100 ms, the host's goes straight to the server, so
// whatever the attach leaves to the server's scheduling is not yet done
// when the host looks. The run passes only when the attach itself waits
// until the editor's window is there, mapped, with its _XEMBED_INFO and
// its size; the grab then shows the editor as without the slow display.
TEST_P(HostEditorTool, AHostWhoseConnectionOutrunsTheEditorsFindsItAndShowsItWhole) {
    SlowDisplay slow(std::chrono::milliseconds(100));
    ASSERT_EQ(slow.Error(), "");
    TempFolder tmp;
    const std::string png = tmp / "host.png";
    const Result r = RunTool(slow.Environment() + Command(GetParam(), "--editor --host-display '" + slow.RealDisplay() +
                                                                          "' --grab '" + png + "'"),
                             "run 4800\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(HasSanitizerReport(r.err)) << r.err;
    LICE_SysBitmap pixels;
    std::string error;
    ASSERT_TRUE(ReadPng(png.c_str(), &pixels, &error)) << error;
    const auto direct = StillGrab(GetParam(), "", "run 4800\n");
    EXPECT_EQ(PictureDifference(*direct, pixels), "");
}

// A host that hands the editor an embedding window of its own, not shown
// yet, and hears of the editor's window only by its CreateNotify, reading
// its connection only when the socket wakes it: the replies of its own
// show take that event in before it looks, so it stays unseen until
// something else reaches the host. Every open shows the whole editor, the
// picture the host that looks at once shows, not the host's blank grey.
TEST_P(HostEditorTool, AHostThatHearsOfTheEditorOnlyByItsCreateNotifyShowsTheWholeEditorEveryTime) {
    constexpr int kRuns = 20;
    const std::string tenth = "run 4800\n";
    const auto atOnce = StillGrab(GetParam(), "", tenth);
    ASSERT_GT(ColoursOf(*atOnce), 20u) << "a drawn editor, not an empty window";
    for (int run = 1; run <= kRuns; ++run) {
        const auto heard = StillGrab(GetParam(), "--host-embed create-notify", tenth);
        ASSERT_EQ(PictureDifference(*atOnce, *heard), "")
            << "run " << run << " shows " << ColoursOf(*heard) << " colours (the host's blank shows one)";
    }
}

// The X server's resource database says "Xft.dpi" while it lives, and
// nothing again after (the x11 tests share one server).
class ScreenResources {
public:
    explicit ScreenResources(const std::string& text) { mDriver.SetRootResources(text); }
    ~ScreenResources() { mDriver.SetRootResources(""); }
    bool Connected() const { return mDriver.Connected(); }

private:
    X11InputDriver mDriver;
};

// The "system" scale follows the display's resolution from the editor's
// first open: settings that say "system" at 150 % open at the display's
// scale, in both modules and the X11 editor alone, and the settings file
// keeps that scale.
TEST(HostEditorToolScale, TheSystemScaleFollowsTheDisplayFromTheFirstOpen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    const auto hostGrab = [](const Module& m) {
        return [&m](const std::string& png) { return Command(m, "--editor --grab '" + png + "'"); };
    };
    struct Tool {
        const char* name;
        std::function<std::string(const std::string& png)> command;
        std::string script;
    } const tools[] = {
        {"VST 3", hostGrab(kModules[0]), "run 4800\n"},
        {"VST 2", hostGrab(kModules[1]), "run 4800\n"},
        {"X11 editor",
         [](const std::string& png) {
             return std::string(CINDRAL_EDITOR_TOOL) + " --x11 --script /dev/stdin --grab '" + png + "'";
         },
         "# nothing\n"},
    };
    struct Case {
        const char* resources;
        int width, height, percent;
    } const cases[] = {
        {"Xft.dpi:\t144\n", 1446, 887, 150},
        {"Xft.antialias:\t1\nXft.dpi:\t120\n", 1205, 739, 125},
    };
    for (const Case& c : cases) {
        const ScreenResources resources(c.resources);
        ASSERT_TRUE(resources.Connected());
        for (const Tool& tool : tools) {
            SCOPED_TRACE(std::string(tool.name) + " with \"" + c.resources + "\"");
            TempFolder tmp;
            std::filesystem::create_directories(tmp.Path() + "/Cindral");
            WriteWholeFile(tmp / "Cindral/Cindral.ini", "[SETTINGS]\ngui_scale_index=-3\ngui_scale_percent=150\n");
            const std::string png = tmp / "editor.png";
            const Result r = RunTool("XDG_CONFIG_HOME='" + tmp.Path() + "' " + tool.command(png), tool.script);
            ASSERT_EQ(r.status, 0) << r.err;
            LICE_SysBitmap pixels;
            std::string error;
            ASSERT_TRUE(ReadPng(png.c_str(), &pixels, &error)) << error;
            EXPECT_EQ(pixels.Width(), c.width);
            EXPECT_EQ(pixels.Height(), c.height);
            const std::string settings = ReadWholeFile(tmp / "Cindral/Cindral.ini");
            EXPECT_NE(settings.find("\ngui_scale_index=-3\n"), std::string::npos) << settings;
            EXPECT_NE(settings.find("\ngui_scale_percent=" + std::to_string(c.percent) + "\n"), std::string::npos)
                << settings;
        }
    }
}

// The host tool running beside the test, its script on standard input,
// until the test ends it.
class RunningTool {
public:
    RunningTool(const std::string& command, const std::string& script) {
        WriteWholeFile(mTmp / "in", script);
        const std::string line = "exec " + command + " < '" + (mTmp / "in") + "' > /dev/null 2> '" + (mTmp / "err") + "'";
        mPid = fork();
        if (mPid == 0) {
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningTool() {
        if (mPid <= 0) return;
        if (Running()) kill(mPid, SIGTERM);
        waitpid(mPid, nullptr, 0);
    }
    bool Running() { return mPid > 0 && waitpid(mPid, nullptr, WNOHANG) == 0; }
    std::string Err() const { return ReadWholeFile(mTmp / "err"); }

private:
    TempFolder mTmp;
    pid_t mPid = -1;
};

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << " x " << s.height; }

// A top-level window of the host's and the editor's window in it.
struct HostWindow {
    uintptr_t host = 0, editor = 0;
    Size hostSize, editorSize;
};

// The host's windows that hold an editor window on the screen (XEmbed:
// with _XEMBED_INFO), bottom first, as the server has them now. Mapped is
// not enough: the editor maps its window in the host's before the host
// shows its own, and input sent in between reaches neither editor.
std::vector<HostWindow> HostWindowsWithEditors(X11InputDriver& x) {
    std::vector<HostWindow> found;
    x.RoundTrip();
    for (uintptr_t top : x.ChildrenOf(x.Root()))
        for (uintptr_t child : x.ChildrenOf(top)) {
            if (x.Property32(child, "_XEMBED_INFO").empty() || !x.IsViewable(child)) continue;
            HostWindow w{top, child, {}, {}};
            if (x.WindowSize(top, &w.hostSize.width, &w.hostSize.height) &&
                x.WindowSize(child, &w.editorSize.width, &w.editorSize.height))
                found.push_back(w);
        }
    return found;
}

// Asks the server until `done` holds, while the tool runs, within a
// deadline that no loaded machine reaches. Between questions it waits on
// the test's connection, capped: the tool's windows change without telling
// that connection.
template <typename Done>
bool WaitWhileRunning(RunningTool& tool, X11InputDriver& x, Done done) {
    constexpr int kAskAgainMs = 10;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < end && tool.Running()) {
        if (done()) return true;
        pollfd p{x.Fd(), POLLIN, 0};
        poll(&p, 1, kAskAgainMs);
    }
    return done();
}

// A VST 2 host sizes its window as the editor asks (audioMasterSizeWindow):
// after a drag of the top editor's corner grip, and after the GUI scale
// change with which the other plug-in object's editor follows that drag,
// each host window is its editor's size, and larger than at the open. The
// sizes are the X server's, read on the test's own connection.
TEST(HostEditorToolVst2, TheHostsWindowsTakeTheEditorsSizeAfterADragAndAScaleChange) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    const Size base{964, 591};
    // The drag's scale is kept in a settings file of the run's own, so that
    // the other tests' editors open at 100 %. The script is far longer than
    // the test, which ends the tool.
    TempFolder settings;
    RunningTool tool("env XDG_CONFIG_HOME='" + settings.Path() + "' " + Command(kModules[1], "--editor --instances 2"),
                     "run 480000000\n");
    X11InputDriver x;
    ASSERT_TRUE(x.Connected()) << x.Error();
    ASSERT_TRUE(x.HasXTest());
    std::vector<HostWindow> windows;
    ASSERT_TRUE(WaitWhileRunning(tool, x, [&] {
        windows = HostWindowsWithEditors(x);
        return windows.size() == 2 && windows[0].editorSize == base && windows[1].editorSize == base;
    })) << tool.Err();

    // The later window lies over the other's grip: its own is dragged.
    x.SetTarget(windows[1].editor, false);
    constexpr int kGripInset = 4, kDrag = 200;
    ASSERT_TRUE(x.Move(base.width - kGripInset, base.height - kGripInset));
    ASSERT_TRUE(x.Press(1));
    ASSERT_TRUE(x.Move(base.width - kGripInset + kDrag, base.height - kGripInset + kDrag));
    ASSERT_TRUE(x.Release(1));

    const bool followed = WaitWhileRunning(tool, x, [&] {
        windows = HostWindowsWithEditors(x);
        return windows.size() == 2 && std::all_of(windows.begin(), windows.end(), [&](const HostWindow& w) {
                   return w.editorSize.width > base.width && w.hostSize == w.editorSize;
               });
    });
    ASSERT_EQ(windows.size(), 2u) << tool.Err();
    const struct {
        const char* which;
        const HostWindow& w;
    } cases[] = {{"the window under, by the scale change", windows[0]}, {"the dragged window", windows[1]}};
    for (const auto& [which, w] : cases) {
        EXPECT_GT(w.editorSize.width, base.width) << which;
        EXPECT_GT(w.editorSize.height, base.height) << which;
        EXPECT_EQ(w.hostSize, w.editorSize) << which;
    }
    EXPECT_TRUE(followed) << tool.Err();
}

TEST(HostEditorToolOptions, EditorOptionsWithoutTheEditorOrWithBadCountsAreRefused) {
    struct Case {
        const char* options;
        const char* message;
    } const cases[] = {
        {"--cycles 2", "--cycles needs --editor"},
        {"--instances 2", "--instances needs --editor"},
        {"--grab-after-ms 10 x.png", "--grab-after-ms needs --editor"},
        {"--editor --instances 0", "--instances takes a count of 1 or more"},
        {"--editor --cycles -1", "--cycles takes a count of 0 or more"},
        {"--editor --grab-after-ms soon x.png", "--grab-after-ms takes a time"},
        {"--grab x.png", "--grab needs --editor"},
        {"--host-display :0", "--host-display needs --editor"},
        {"--editor --host-display ''", "--host-display takes an X display's name"},
        {"--host-embed create-notify", "--host-embed needs --editor"},
        {"--editor --host-embed later", "--host-embed takes at-once or create-notify"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Result r = RunTool(Command(kModules[0], c.options), "run 512\n");
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
}  // namespace cindral::test
