/*
 * Finds the places declared in Paths.h with POSIX calls. The module folder comes from dladdr and
 * realpath, the configuration and desktop folders from the environment and user-dirs.dirs, and the
 * program path from /proc/self/exe. Each getter clears `out` first and writes through CopyOut, so
 * a failure leaves "" there. GetDesktopPath builds on GetUserConfigFolder and DesktopFromUserDirs.
 * An environment value counts only when it is absolute.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace cindral {

namespace {

// True only when stat succeeds and the entry is a folder; stat follows links, so a link to a
// folder counts.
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

// Folds only A to Z, so bytes of non-ASCII UTF-8 names compare exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    const size_t start = name.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (AsciiLower(name[start + i]) != AsciiLower(suffix[i])) return false;
    return true;
}

// The desktop line of user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop" or an
// absolute path in quotes. Empty when there is none or it cannot be used.
std::string DesktopFromUserDirs(const std::string& configFolder, const char* home) {
    std::ifstream in(configFolder + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        // Only a line that starts exactly with the key counts, so an indented or commented-out
        // line is skipped.
        if (line.compare(0, key.size(), key) != 0) continue;
        const size_t end = line.find('"', key.size());
        // A value with no closing quote ends the search rather than reading later lines.
        if (end == std::string::npos) return "";
        std::string value = line.substr(key.size(), end - key.size());
        // Only a leading "$HOME" is expanded: home "/home/u" and "$HOME/Desktop" give
        // "/home/u/Desktop".
        if (value.compare(0, 5, "$HOME") == 0) {
            if (home == nullptr) return "";
            value = home + value.substr(5);
        }
        // A relative or empty value yields "".
        return value[0] == '/' ? value : "";
    }
    return "";
}

}  // namespace

bool GetModuleFolder(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    Dl_info info{};
    // Asking about this function's own address names the library that holds this code, not the
    // host program.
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
        // When realpath fails, the reported name is kept as it is.
        path = info.dli_fname;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    // Keeps the trailing "/": "/opt/p/lib.so" gives "/opt/p/".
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
        // Avoids a doubled "/" when HOME already ends in one.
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
        // EEXIST also comes back when a plain file holds the name; the final IsFolder check tells
        // the two apart.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return IsFolder(path);
}

int ListFiles(const char* pattern, char (*names)[kListNameSize], int capacity) {
    if (pattern == nullptr || names == nullptr || capacity <= 0) return 0;
    const std::string p = pattern;
    const size_t slash = p.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : p.substr(0, slash + 1);
    const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
    // Only a leading "*" is read as a wildcard; anything after it is matched literally as the
    // suffix.
    if (last.empty() || last[0] != '*') return 0;
    const std::string suffix = last.substr(1);

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> found;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // Long names are skipped, never cut, so each copied name with its terminator fits in
        // kListNameSize bytes.
        if (name.size() >= static_cast<size_t>(kListNameSize) || !EndsWithIgnoringCase(name, suffix)) continue;
        struct stat st {};
        // Every folder ends in "/" except ".", which gets one here.
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        // stat on the full path decides, so folders, links to folders and entries that cannot be
        // stat'ed are left out.
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        found.push_back(name);
    }
    closedir(dir);

    // Sorting comes before truncating, so the first `capacity` names in byte order are kept,
    // whatever order readdir gave.
    std::sort(found.begin(), found.end());
    const int count = static_cast<int>(std::min(found.size(), static_cast<size_t>(capacity)));
    for (int i = 0; i < count; ++i) std::memcpy(names[i], found[i].c_str(), found[i].size() + 1);
    return count;
}

bool HostPath(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    std::string path(4096, '\0');
    // readlink writes no terminator; the returned length n sets the string's size instead.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return false;
    path.resize(static_cast<size_t>(n));
    return CopyOut(out, size, path);
}

bool GetDesktopPath(char* out, size_t size) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    // HOME is read once because both the user-dirs expansion and the final fallback need it.
    const char* home = AbsoluteEnv("HOME");
    std::string desktop;
    if (const char* env = AbsoluteEnv("XDG_DESKTOP_DIR")) {
        desktop = env;
    } else {
        char config[4096];
        // A missing or unusable user-dirs.dirs line leaves `desktop` empty, so the code falls
        // through to $HOME/Desktop.
        if (GetUserConfigFolder(config, sizeof config)) desktop = DesktopFromUserDirs(config, home);
        if (desktop.empty()) {
            if (home == nullptr) return false;
            desktop = home;
            if (desktop.back() != '/') desktop += '/';
            desktop += "Desktop";
        }
    }
    // Each source ends with exactly one "/": XDG_DESKTOP_DIR="/d" gives "/d/".
    if (desktop.back() != '/') desktop += '/';
    return CopyOut(out, size, desktop);
}

}  // namespace cindral
