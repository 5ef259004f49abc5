// A VST 3 module loaded as a host loads one: the bundle's library for this
// machine, its three exports, the entry and the factory; and, before it is
// unloaded, the factory released and the exit called.
#pragma once

#include <string>

#include "platform/SharedLibrary.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3Processor.h"

namespace cindral::host {

class Vst3Module {
public:
    Vst3Module() = default;
    ~Vst3Module() { Unload(); }
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // The library of a bundle, Contents/<machine>-linux/<name>.so (Windows:
    // Contents/<machine>-win/<name>.vst3), where the
    // name is the bundle's without ".vst3".
    static std::string LibraryOf(const std::string& bundle);

    // Loads the bundle at `path` (or a module library given by its own path):
    // the library, its three exports (a module lacking one is refused), the
    // entry point (ModuleEntry with the loader's handle; InitDll on Windows)
    // and GetPluginFactory. False with a message naming the platform's
    // exports. Main thread.
    bool Load(const std::string& path, std::string* error);
    // Releases the factory, calls ModuleExit (ExitDll) and unloads. Every object the
    // factory made must be released before. Main thread.
    void Unload();

    vst3::IPluginFactory* Factory() const { return mFactory; }
    // The class ID of the module's first class of the "Audio Module Class"
    // category; false when it has none.
    bool FindAudioModuleClass(vst3::Tuid* cid, std::string* name) const;
    // A new instance of that class as IComponent, with one reference for the
    // caller; null with a message.
    vst3::IComponent* CreateComponent(std::string* error) const;

private:
    SharedLibrary mLibrary;
    vst3::IPluginFactory* mFactory = nullptr;
    vst3::ModuleExitFunc mExit = nullptr;
};

}  // namespace cindral::host
