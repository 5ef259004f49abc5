/*
 * Finds and loads the library of a VST 3 bundle, calls its entry, fetches its factory and
 * instantiates its first audio module class. LibraryOf maps a bundle path to the library inside
 * it. Load opens that library, requires all three exports, enters the module and keeps the factory
 * and the exit function; Unload reverses these steps. CreateComponent needs a loaded factory and
 * takes its class ID from FindAudioModuleClass.
 */
#include "tools/Vst3Module.h"

#include <cstring>
#include <filesystem>
#include <string_view>

#ifndef CINDRAL_MACHINE
#error "the build names the machine of the bundle's library folder (CINDRAL_MACHINE)"
#endif

namespace cindral::host {

using namespace vst3;

namespace {

// A path as the platform's users write it: on Windows with backslashes or
// slashes, and a drive letter whose colon also ends a folder ("C:name").
#ifdef _WIN32
constexpr const char* kFolderEnds = "/\\";
// On Windows a colon also ends the drive part, so "C:Synth.vst3" yields the name "Synth.vst3".
constexpr const char* kNameStarts = "/\\:";
constexpr char kSeparator = '\\';
#else
constexpr const char* kFolderEnds = "/";
constexpr const char* kNameStarts = "/";
constexpr char kSeparator = '/';
#endif

}  // namespace

std::string Vst3Module::LibraryOf(const std::string& bundle) {
    std::string root = bundle;
    while (root.size() > 1 && std::strchr(kFolderEnds, root.back()) != nullptr) root.pop_back();
    const size_t start = root.find_last_of(kNameStarts);
    std::string name = start == std::string::npos ? root : root.substr(start + 1);
    constexpr const char* kSuffix = ".vst3";
    // For example, "/x/Synth.vst3/" gives root "/x/Synth.vst3" and name "Synth". The result is
    // then "/x/Synth.vst3/Contents/<machine folder>/Synth" plus the library extension. A name that
    // is exactly ".vst3" keeps its suffix.
    if (name.size() > std::strlen(kSuffix) && name.compare(name.size() - 5, 5, kSuffix) == 0)
        name.resize(name.size() - 5);
    const std::string sep(1, kSeparator);
    return root + sep + "Contents" + sep + CINDRAL_MACHINE + abi::kBundleLibraryFolderSuffix + sep + name +
           abi::kBundleLibraryExtension;
}

bool Vst3Module::Load(const std::string& path, std::string* error) {
    Unload();
    // On Windows the bundle folder and its library share the extension.
    const std::string_view extension = abi::kBundleLibraryExtension;
    // A path ending in the library extension counts as the library itself only when it is not a
    // folder; anything else is treated as a bundle.
    const bool isLibrary = path.size() > extension.size() &&
                           path.compare(path.size() - extension.size(), extension.size(), extension) == 0 &&
                           !std::filesystem::is_directory(path);
    const std::string library = isLibrary ? path : LibraryOf(path);
    if (!mLibrary.Open(library, error)) return false;
    void* const entry = mLibrary.Symbol(kModuleEntryName);
    const auto exit = reinterpret_cast<ModuleExitFunc>(mLibrary.Symbol(kModuleExitName));
    const auto getFactory = reinterpret_cast<GetFactoryProc>(mLibrary.Symbol(kGetFactoryName));
    // The exit is not called on these failures, since the entry has not run yet.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr) {
        if (error)
            *error = library + " lacks " + kModuleEntryName + ", " + kModuleExitName + " or " + kGetFactoryName;
        mLibrary.Close();
        return false;
    }
    if (!abi::EnterModule(entry, mLibrary.Handle())) {
        if (error) *error = library + ": " + kModuleEntryName + " failed";
        mLibrary.Close();
        return false;
    }
    // From here on the entry has run, so Unload must call the exit, even when no factory comes
    // back.
    mExit = exit;
    mFactory = getFactory();
    if (mFactory == nullptr) {
        if (error) *error = library + ": " + kGetFactoryName + " gave no factory";
        Unload();
        return false;
    }
    return true;
}

void Vst3Module::Unload() {
    // The factory's reference goes first, then the exit runs, and the library is closed last. The
    // null checks make a repeated call skip the first two steps.
    if (mFactory != nullptr) mFactory->release();
    mFactory = nullptr;
    if (mExit != nullptr) mExit();
    mExit = nullptr;
    mLibrary.Close();
}

bool Vst3Module::FindAudioModuleClass(Tuid* cid, std::string* name) const {
    if (mFactory == nullptr) return false;
    const int32 count = mFactory->countClasses();
    for (int32 i = 0; i < count; ++i) {
        PClassInfo info{};
        // Classes whose info cannot be read are skipped, and the first matching class wins.
        if (mFactory->getClassInfo(i, &info) != kResultOk) continue;
        // strncmp and strnlen are bounded by the field sizes, so the fixed-size fields are read
        // within their length even without a terminator.
        if (std::strncmp(info.category, kAudioModuleClass, sizeof info.category) != 0) continue;
        std::memcpy(cid->bytes, info.cid, sizeof cid->bytes);
        if (name != nullptr) *name = std::string(info.name, strnlen(info.name, sizeof info.name));
        return true;
    }
    return false;
}

IComponent* Vst3Module::CreateComponent(std::string* error) const {
    Tuid cid{};
    if (!FindAudioModuleClass(&cid, nullptr)) {
        if (error) *error = "the module offers no audio module class";
        return nullptr;
    }
    void* obj = nullptr;
    // The reference this creates is the caller's, to release before Unload.
    const tresult r = mFactory->createInstance(cid.data(), IComponent::iid.data(), &obj);
    if (r != kResultOk || obj == nullptr) {
        if (error) *error = "the factory made no instance (result " + std::to_string(r) + ")";
        return nullptr;
    }
    return static_cast<IComponent*>(obj);
}

}  // namespace cindral::host
