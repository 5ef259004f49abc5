#include "platform/Paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace cindral {

namespace {

bool CopyOut(char* out, size_t size, const std::string& text) {
    if (size == 0) return false;
    if (text.size() >= size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool IsFolder(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// An environment variable usable as a base folder: set, absolute. A
// relative one would put the user's files wherever the host happens to run.
const char* AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v != nullptr && v[0] == '/') ? v : nullptr;
}

}  // namespace

bool GetModuleFolder(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(&GetModuleFolder), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return false;
    // A module loaded by a relative name reports that name; resolve it once
    // here, so the folder does not depend on the host's working folder later.
    std::string path;
    if (char* real = realpath(info.dli_fname, nullptr)) {
        path = real;
        std::free(real);
    } else {
        path = info.dli_fname;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    return CopyOut(out, size, path.substr(0, slash + 1));
}

bool GetUserConfigFolder(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    std::string folder;
    if (const char* xdg = AbsoluteEnv("XDG_CONFIG_HOME")) {
        folder = xdg;
    } else if (const char* home = AbsoluteEnv("HOME")) {
        folder = home;
        if (folder.back() != '/') folder += '/';
        folder += ".config";
    } else {
        return false;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return CopyOut(out, size, folder);
}

bool MakeFolders(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    std::string p = path;
    // Each prefix ending before a "/" is a parent; then the folder itself.
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        const std::string prefix = p.substr(0, i);
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return IsFolder(path);
}

}  // namespace cindral
