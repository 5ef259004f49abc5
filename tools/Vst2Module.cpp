/*
 * Opens a VST 2 library, keeps its entry point, and calls it to make effect records. A record is
 * returned only after its magic matches. Load must succeed before CreateEffect makes anything.
 */
#include "tools/Vst2Module.h"

namespace cindral::host {

using namespace vst2;

bool Vst2Module::Load(const std::string& path, std::string* error) {
    // A second Load first drops the module it had.
    Unload();
    if (!mLibrary.Open(path, error)) return false;
    void* entry = mLibrary.Symbol("VSTPluginMain");
    if (entry == nullptr) entry = mLibrary.Symbol("main");
    if (entry == nullptr) {
        if (error) *error = path + " lacks VSTPluginMain and main";
        // Closing here leaves the module unloaded, so CreateEffect refuses until a later Load
        // succeeds.
        mLibrary.Close();
        return false;
    }
    mEntry = reinterpret_cast<PluginEntryProc>(entry);
    mPath = path;
    return true;
}

void Vst2Module::Unload() {
    mEntry = nullptr;
    mLibrary.Close();
}

AEffect* Vst2Module::CreateEffect(HostCallback host, std::string* error) const {
    if (mEntry == nullptr) {
        if (error) *error = "no module is loaded";
        return nullptr;
    }
    AEffect* effect = mEntry(host);
    if (effect == nullptr) {
        if (error) *error = mPath + ": the entry point made no effect";
        return nullptr;
    }
    // A record without the magic is no effect: nothing of it may be called.
    if (effect->magic != kEffectMagic) {
        if (error) *error = mPath + ": the entry point's record is not an effect (wrong magic)";
        return nullptr;
    }
    return effect;
}

}  // namespace cindral::host
