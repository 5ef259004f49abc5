// A full redraw of the editor itself (built-in skin, headless window) at
// 100 and 400 %: every control drawn and the window presented, as after a
// scale change or an uncovered window. Reported in milliseconds and as a
// share of a 60 Hz frame (16.7 ms). Its own program: the editor's plug-in
// object sits on the headless binding, cindral_bench's on the recording one.
#include "editor/GUIScale.h"
#include "platform/Fonts.h"
#include "platform/HeadlessWindow.h"
#include "platform/ScriptedUi.h"
#include "plugin/InitGlobalSettings.h"
#include "tests/editor/kit/GfxKit.h"
#include "tests/editor/kit/SkinKit.h"
#include "tools/EditorSession.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

void EditorRedraw(benchmark::State& state) {
    // The settings file the editor saves on a scale change goes to a folder of its own.
    std::string config = (std::filesystem::temp_directory_path() / "cindral-editor-bench-XXXXXX").string();
    if (mkdtemp(config.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    UseSystemFonts(false);
    cindral::InitGlobalSettingsOnce();
    {
        gfxkit::ModuleFolder module;
        cindral::ScriptedUi ui;
        ui.SetPluginPath(module.Path());
        cindral::HeadlessWindow window;
        cindral::EditorSession session(window, ui);
        if (module.Path().empty() || !session.Open()) {
            state.SkipWithError(("the editor did not open: " + session.Error()).c_str());
            return;
        }
        SetGUIScalePercent(session.Plug().View(), static_cast<int>(state.range(0)));
        IGraphicsWindow& g = session.Graphics();
        gfxkit::FullRedraw(g);  // warms the glyph caches at this scale
        IRECT all(0, 0, g.mWidth - 1, g.mHeight - 1);
        double totalMs = 0;
        for (auto _ : state) {
            for (IControl* c : g.mControlList) c->SetDirty();
            const auto t0 = std::chrono::steady_clock::now();
            g.DrawDirtyControls(&all);
            totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        const double ms = totalMs / static_cast<double>(state.iterations());
        state.counters["ms"] = ms;
        state.counters["frame_share"] = ms / kFrameMs;
        state.counters["controls"] = g.NControls();
    }
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
}
BENCHMARK(EditorRedraw)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
