/*
 * Maps probe colours back to their skin slots by linear search over ProbeSlots(), paints every
 * colour slot of a skin record in its probe colour, and builds the text of a sparse skin section
 * from a fixed key list. WithCrlf turns line feeds into CRLF for tests of files with those line
 * ends.
 */
#include "tests/editor/kit/SkinKit.h"

#include "tests/editor/kit/GfxKit.h"

namespace gfxkit {

int ProbeSlotOf(const IColor& color) {
    for (const ProbeSlot& p : ProbeSlots())
        if (ProbeColor(p.slot) == color) return p.slot;
    return -1;
}

int ProbeSlotAt(const LICE_SysBitmap& b, int x, int y) { return ProbeSlotOf(IColor::FromPixel(Probe(b, x, y))); }

void PaintProbeColors(Skin_t& skin) {
    for (int slot = 0; slot < kSkinColorSlots; ++slot) skin.colors[slot] = ProbeColor(slot);
}

const std::vector<SparseKey>& SparseSkinKeys() {
    static const std::vector<SparseKey> keys = {
        {"box_LineColor", 1, IColor(255, 0xC0, 0x10, 0x10)},
        {"box_FontColorNrm", 6, IColor(255, 0x10, 0xC0, 0x10)},
        {"box_LabelFontColorNrm", 8, IColor(255, 0x10, 0x10, 0xC0)},
        {"btn_FontColor", 64, IColor(255, 0xC0, 0xC0, 0x10)},
        {"gui_BackColor", 100, IColor(255, 0x20, 0x20, 0x20)},
        {"gui_OutlineColor", 101, IColor(255, 0xC0, 0x10, 0xC0)},
        {"gui_LeftPanelColor", 104, IColor(255, 0x10, 0xC0, 0xC0)},
    };
    return keys;
}

std::string SparseSkinText(const std::string& name) {
    std::string text = "[" + name + "]\n";
    // One "key = colour" line per sparse key, the colour written by SkinFileColor.
    for (const SparseKey& k : SparseSkinKeys()) text += std::string(k.key) + " = " + SkinFileColor(k.color) + "\n";
    return text;
}

std::string WithCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Every line feed gets a carriage return before it, so a text already in CRLF ends up with
        // two.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace gfxkit
