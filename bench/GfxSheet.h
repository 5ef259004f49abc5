// An editor-like sheet: the panels, about 300 bordered round boxes with a
// caption and a value text each, 64 LEDs and a 64 x 6 grid of lines, at
// scale f (the window is 964 x 591 design pixels).
#pragma once

#include "editor/IGraphics.h"

namespace cindral::bench {

void BuildSheet(IGraphics& g, float f);

}  // namespace cindral::bench
