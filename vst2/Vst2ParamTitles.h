// Titles some VST 2 hosts need instead of the plug-in's own: hosts of host
// code 32 show fifteen parameters under these fixed titles. Every other
// host, every other index and the VST 3 module use the engine's names.
#pragma once

#include "plugin/HostCode.h"

namespace cindral {

// The fixed title of `index` for `host`, or null when the plug-in's own
// title holds. The longest has 21 characters. Any thread.
const char* Vst2FixedParamTitle(HostCode_t host, int index);

}  // namespace cindral
