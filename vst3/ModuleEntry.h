// The VST 3 module's entry and exit, as hosts call them (see the exports in
// platform/vst3/Vst3Factory.h), and what the first entry keeps.
#pragma once

namespace cindral {

// The loader's handle that the first ModuleEntry received; null outside an
// entry. Any thread.
void* Vst3ModuleHandle();

}  // namespace cindral
