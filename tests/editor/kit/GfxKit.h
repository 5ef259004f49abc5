// The editor test kit: a small graphics object whose screen is a bitmap
// (tools/KitGraphics.h), pixel probes, a test control and the redraw
// check. Every editor test builds on it.
#pragma once

#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "platform/Text.h"
#include "tools/KitGraphics.h"

#include <functional>
#include <string>
#include <vector>

namespace gfxkit {

// A control that fills its draw rectangle with one colour (plain copy, so
// stale pixels never shine through) and counts its draws.
class FillControl : public IControl {
public:
    FillControl(IGraphics* g, const IRECT& r, IColor color, int param = -1);
    bool Draw(IGraphics* g) override;
    IRECT OpaqueRect() const override { return mDrawRect; }
    IColor color;
    int draws = 0;
};

// Pixel probes as AARRGGBB.
uint32_t Probe(const LICE_SysBitmap& b, int x, int y);
std::string Hex(uint32_t pixel);

// Marks every control dirty and draws the whole window.
void FullRedraw(IGraphics& g);

// Empty when a full redraw of the same controls onto a cleared bitmap gives
// the pixels the bitmap holds now; otherwise where they first differ.
std::string IncrementalDiffersFromFull(IGraphics& g);

// The ink of a bitmap: the bounding box of pixels that differ from the
// background, or an all-zero rectangle with ok false when there is none.
struct Ink {
    bool ok = false;
    IRECT box;
};
Ink InkBox(const LICE_SysBitmap& b, LICE_pixel background);

// Records the draw calls of this thread while it lives.
class TextLog {
public:
    TextLog() { SetDrawTextLog(&records); }
    ~TextLog() { SetDrawTextLog(nullptr); }
    std::vector<DrawTextRecord> records;
};

// The first draw of exactly this text in the log, null when none.
inline const DrawTextRecord* FindText(const std::vector<DrawTextRecord>& log, const std::string& text) {
    for (const DrawTextRecord& r : log)
        if (r.text == text) return &r;
    return nullptr;
}

}  // namespace gfxkit
