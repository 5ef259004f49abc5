// The skin half of the editor test kit: a module folder per test with its
// skins/ folder (tools/ModuleFolder.h), the probe skin (tools/ProbeSkin.h)
// and the way back from a colour to its slot, a sparse skin for the
// fallback chain, and line-end conversion for CRLF files.
#pragma once

#include "editor/Skins.h"
#include "platform/Bitmap.h"
#include "platform/Kit.h"
#include "tools/ModuleFolder.h"
#include "tools/ProbeSkin.h"

#include <string>
#include <vector>

namespace gfxkit {

// The slot a colour is the probe colour of (-1 for none).
int ProbeSlotOf(const IColor& color);
// The slot whose probe colour the bitmap holds at (x, y), -1 for none.
int ProbeSlotAt(const LICE_SysBitmap& b, int x, int y);
// Every colour slot of the skin record in its probe colour.
void PaintProbeColors(Skin_t& skin);

// A skin section that sets only these keys, so that every other slot it
// shows comes from the fallback chain.
struct SparseKey {
    const char* key;
    int slot;
    IColor color;
};
const std::vector<SparseKey>& SparseSkinKeys();
std::string SparseSkinText(const std::string& name = "Sparse");

// "\n" becomes "\r\n".
std::string WithCrlf(const std::string& text);

}  // namespace gfxkit
