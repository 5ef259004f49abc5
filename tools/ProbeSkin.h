// The probe skin: a distinct colour in every keyed slot of the skin file,
// so that a picture shows which slot each pixel came from. The shot tool
// writes it for a script's skin line; the editor test kit reads colours
// back to their slots.
#pragma once

#include "editor/IGraphics.h"

#include <string>
#include <vector>

namespace gfxkit {

// The keyed colour slots, each with the first of its keys, in slot order.
struct ProbeSlot {
    int slot;
    const char* key;
};
const std::vector<ProbeSlot>& ProbeSlots();

// The probe colour of a slot (opaque, blue byte = slot, so no two slots
// share one).
IColor ProbeColor(int slot);

// A colour as a skin file writes it ($BBGGRR).
std::string SkinFileColor(const IColor& c);

// A skin section that sets every keyed slot to its probe colour ($BBGGRR
// values), LF line ends.
std::string ProbeSkinText(const std::string& name = "Probe");

}  // namespace gfxkit
