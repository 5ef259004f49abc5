// What the VST 2 module's entry points do: start the module once, then make
// one plug-in object with IPlugVST as its binding and hand its effect record
// to the host.
#pragma once

#include "platform/vst2/Vst2Effect.h"

namespace cindral {

// Runs the module's start-up once per process, then creates one plug-in
// object under the creation lock (its host is asked for its name meanwhile)
// and answers its effect record. Null without a host callback, when memory
// runs out or when anything else fails; nothing is thrown. Any host thread.
vst2::AEffect* CreateVstEffect(vst2::HostCallback host) noexcept;

// An effect made by CreateVstEffect has been closed and freed; the last one
// frees the editor's scale and skin records, which the VST 3 module frees
// at its exit. The host's main thread.
void VstEffectClosed() noexcept;

}  // namespace cindral
