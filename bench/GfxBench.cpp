// A full redraw of an editor-like window through the draw pass: the panels,
// about 300 bordered round boxes with a caption and a value text each, 64
// LEDs and a 64 x 6 grid of lines, at scale 1, 2 and 4. Reported in
// milliseconds and as a share of a 60 Hz frame (16.7 ms).
#include "GfxSheet.h"
#include "bench/Budgets.h"
#include "editor/IGraphics.h"
#include "tests/editor/kit/GfxKit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using cindral::bench::kFrameMs;

using cindral::bench::BuildSheet;

void GfxSheetRedraw(benchmark::State& state) {
    const float f = static_cast<float>(state.range(0));
    gfxkit::KitGraphics g(static_cast<int>(964 * f + 0.99f), static_cast<int>(591 * f + 0.99f));
    g.InstallEditorFonts();
    BuildSheet(g, f);
    IRECT all = g.FullRect();
    gfxkit::FullRedraw(g);  // warms the glyph caches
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
    g.RemoveEditorFonts();
}
BENCHMARK(GfxSheetRedraw)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
