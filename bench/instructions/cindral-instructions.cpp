// cindral-instructions: one workload of the instruction counts, run COUNT
// times, for scripts/bench-instructions.sh to run under callgrind. The
// script runs each workload at two counts and divides the difference of the
// two totals by the difference of the counts, so that start-up (loading,
// the bank, the fonts, the editor's build) drops out.
//
//   cindral-instructions WORKLOAD COUNT
//
//   block       the engine's 64-frame block pass on the everyday workload
//               (bench/Workloads.h)
//   heavy-F-K   the block pass of the heavy case: K held keys as a chord on
//               every "1/64" step at 300 BPM, blocks of F frames
//   module      the VST 3 module's 64-frame process call on the same
//               workload, loaded as cindral-host loads it
//   idle        the editor's timer tick with its paint (headless window),
//               nothing changed, transport stopped
//   redraw-100, redraw-200, redraw-400
//               a full redraw of GfxSheetRedraw's sheet at that scale
//   editor-100, editor-400
//               a full redraw of the editor itself (built-in skin, headless
//               window) at that GUI scale, presented as a paint presents it
//
// Prints what it played or drew, so that a workload that stopped working
// shows; exits 2 on bad arguments or a failed set-up.
#include "../GfxSheet.h"
#include "../Workloads.h"
#include "editor/GUIScale.h"
#include "platform/Fonts.h"
#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "plugin/InitGlobalSettings.h"
#include "tests/editor/kit/GfxKit.h"
#include "tests/editor/kit/SkinKit.h"
#include "tools/EditorSession.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace cindral;
using namespace cindral::bench;

int Fail(const std::string& why) {
    std::fprintf(stderr, "cindral-instructions: %s\n", why.c_str());
    return 2;
}

int Block(long count) {
    EngineRig rig;
    for (long i = 0; i < count; ++i) rig.Block();
    std::printf("block: %ld blocks, %lld note-ons\n", count, rig.noteOns);
    return rig.noteOns > 0 ? 0 : Fail("the block pass played nothing");
}

int Heavy(int frames, int keys, long count) {
    HeavyRig rig(frames, keys);
    for (long i = 0; i < count; ++i) rig.Block();
    std::printf("heavy-%d-%d: %ld blocks, %lld note-ons\n", frames, keys, count, rig.noteOns);
    return rig.noteOns > 0 ? 0 : Fail("the heavy block pass played nothing");
}

int Module(long count) {
    ModuleRig rig;
    if (!rig.Start()) return Fail(rig.error);
    for (long i = 0; i < count; ++i) rig.CountedBlock();
    std::printf("module: %ld process calls, %lld note-ons\n", count, rig.noteOns);
    return rig.noteOns > 0 ? 0 : Fail("the module played nothing");
}

// Runs work(window, session) on the real editor, opened on the plug-in
// object in a headless window with a module folder of its own; the text
// caches are let go after it, so that the run leaks nothing.
template <class Work>
int WithEditor(Work work) {
    UseSystemFonts(false);
    InitGlobalSettingsOnce();
    {
        gfxkit::ModuleFolder module;
        if (module.Path().empty()) return Fail("cannot make a module folder");
        ScriptedUi ui;
        ui.SetPluginPath(module.Path());
        HeadlessWindow window;
        EditorSession session(window, ui);
        if (!session.Open()) return Fail(session.Error());
        work(window, session);
    }
    ReleaseFontCachesAtExit();
    return 0;
}

int Idle(long count) {
    int painted = 0;
    const int status = WithEditor([&](HeadlessWindow& window, EditorSession&) {
        // The first ticks settle what the open left to do.
        window.Tick(8);
        for (long i = 0; i < count; ++i) painted += window.Tick(1);
    });
    if (status == 0) std::printf("idle: %ld ticks, %d paints\n", count, painted);
    return status;
}

int Redraw(int scale, long count) {
    const float f = static_cast<float>(scale);
    gfxkit::KitGraphics g(static_cast<int>(964 * f + 0.99f), static_cast<int>(591 * f + 0.99f));
    g.InstallEditorFonts();
    BuildSheet(g, f);
    IRECT all = g.FullRect();
    gfxkit::FullRedraw(g);  // warms the glyph caches, as the timing benchmark does
    for (long i = 0; i < count; ++i) {
        for (IControl* c : g.mControlList) c->SetDirty();
        g.DrawDirtyControls(&all);
    }
    std::printf("redraw-%d: %ld redraws of %d controls\n", scale * 100, count, g.NControls());
    g.RemoveEditorFonts();
    return 0;
}

int Editor(int percent, long count) {
    int controls = 0;
    const int status = WithEditor([&](HeadlessWindow&, EditorSession& session) {
        SetGUIScalePercent(session.Plug().View(), percent);
        IGraphicsWindow& g = session.Graphics();
        gfxkit::FullRedraw(g);  // warms the glyph caches at this scale
        IRECT all(0, 0, g.mWidth - 1, g.mHeight - 1);
        for (long i = 0; i < count; ++i) {
            for (IControl* c : g.mControlList) c->SetDirty();
            g.DrawDirtyControls(&all);
        }
        controls = g.NControls();
    });
    if (status == 0) std::printf("editor-%d: %ld redraws of %d controls\n", percent, count, controls);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return Fail(
            "usage: cindral-instructions "
            "block|heavy-F-K|module|idle|redraw-100|redraw-200|redraw-400|editor-100|editor-400 COUNT");
    const std::string workload = argv[1];
    char* end = nullptr;
    const long count = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || count < 0) return Fail("COUNT is a whole number");
    // The module's and the editor's settings file goes to a folder of its own.
    std::string config = (std::filesystem::temp_directory_path() / "cindral-instructions-XXXXXX").string();
    if (mkdtemp(config.data()) == nullptr) return Fail("no temporary folder");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    int result = 2;
    if (workload == "block")
        result = Block(count);
    else if (int frames = 0, keys = 0;
             std::sscanf(workload.c_str(), "heavy-%d-%d", &frames, &keys) == 2 && frames > 0 && keys > 0)
        result = Heavy(frames, keys, count);
    else if (workload == "module")
        result = Module(count);
    else if (workload == "idle")
        result = Idle(count);
    else if (workload == "redraw-100")
        result = Redraw(1, count);
    else if (workload == "redraw-200")
        result = Redraw(2, count);
    else if (workload == "redraw-400")
        result = Redraw(4, count);
    else if (workload == "editor-100")
        result = Editor(100, count);
    else if (workload == "editor-400")
        result = Editor(400, count);
    else
        result = Fail("unknown workload " + workload);
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    return result;
}
