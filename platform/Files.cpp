/*
 * Replaces a file by writing a uniquely named temporary file beside it and renaming that file over
 * the target.
 */
#include "platform/Files.h"

#include <unistd.h>

#include <cstdlib>

namespace cindral {

std::FILE* OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }

bool ReplaceFileContents(const char* path, const std::string& contents) {
    if (path == nullptr || path[0] == '\0') return false;
    std::string temp = std::string(path) + ".XXXXXX";
    // mkstemp fills in the XXXXXX part, so the file sits in the target's folder.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    std::FILE* f = fdopen(fd, "w");
    if (f == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    // Every step still runs after an earlier one fails, so the file is always closed.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace cindral
