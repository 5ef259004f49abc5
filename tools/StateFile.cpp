/*
 * Reads and writes a whole file of bytes through C stdio in binary mode, so no byte is translated.
 * Any failure becomes a message built from errno.
 */
#include "tools/StateFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cindral::render {

namespace {

// Reads errno, so it must run right after the failing call, before anything else can change errno.
std::string Why(const std::string& what, const std::string& path) {
    return "cannot " + what + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

bool ReadStateFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        if (error) *error = Why("read", path);
        return false;
    }
    bytes->clear();
    uint8_t buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    // A short read ends the loop at end of file and on error alike; ferror tells them apart, and
    // after an error bytes keeps what was read.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed && error) *error = Why("read", path);
    return !failed;
}

bool WriteStateFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        if (error) *error = Why("write", path);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the file only at close, so its result counts as part of the write.
    const bool closed = std::fclose(f) == 0;
    if (!(written && closed)) {
        if (error) *error = Why("write", path);
        return false;
    }
    return true;
}

}  // namespace cindral::render
