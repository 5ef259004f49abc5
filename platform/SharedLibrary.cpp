/*
 * Wraps dlopen, dlsym and dlclose around one handle. Open first closes any library already held,
 * and Close resets the handle, so later calls and the destructor do nothing more.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace cindral {

bool SharedLibrary::Open(const std::string& path, std::string* error) {
    Close();
    mHandle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (mHandle != nullptr) return true;
    if (error != nullptr) {
        const char* why = dlerror();
        *error = why != nullptr ? why : "cannot load " + path;
    }
    return false;
}

void* SharedLibrary::Symbol(const char* name) const {
    if (mHandle == nullptr || name == nullptr) return nullptr;
    return dlsym(mHandle, name);
}

void SharedLibrary::Close() {
    if (mHandle != nullptr) dlclose(mHandle);
    mHandle = nullptr;
}

}  // namespace cindral
