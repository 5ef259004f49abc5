// A VST 2 module loaded as a host loads one: the plain shared library, its
// entry point (VSTPluginMain, or main in older modules), and the effect
// records it makes, checked before anything else is called.
#pragma once

#include <string>

#include "platform/SharedLibrary.h"
#include "platform/vst2/Vst2Effect.h"

namespace cindral::host {

class Vst2Module {
public:
    Vst2Module() = default;
    ~Vst2Module() { Unload(); }
    Vst2Module(const Vst2Module&) = delete;
    Vst2Module& operator=(const Vst2Module&) = delete;

    // Loads the library at `path` and finds its entry point; a library
    // without one is refused. False with a message. Main thread.
    bool Load(const std::string& path, std::string* error);
    // Unloads the library. Every effect it made must be closed before.
    // Main thread.
    void Unload();

    // Calls the entry point with `host` and answers the effect record; null
    // with a message when the module made none or the record is not an
    // effect's (its magic). The host callback may be called with this record
    // before it is returned. Main thread.
    vst2::AEffect* CreateEffect(vst2::HostCallback host, std::string* error) const;

private:
    SharedLibrary mLibrary;
    vst2::PluginEntryProc mEntry = nullptr;
    std::string mPath;
};

}  // namespace cindral::host
