// Files by path name, as the settings file uses them: paths are UTF-8 on
// every platform, and a file's bytes are written as they are given (no line
// end translation), so the same file has the same bytes everywhere.
#pragma once

#include <cstdio>
#include <string>

namespace cindral {

// std::fopen with a UTF-8 path; `mode` as fopen takes it. Null with errno
// set (ENOENT for a missing file) when it cannot be opened. Any thread.
std::FILE* OpenFile(const char* path, const char* mode);

// Replaces the file at `path` with `contents` so that a reader finds the
// old file or the new one whole, never a part: a new file beside it, its
// bytes flushed to the disk, then moved over the old name. False, and the
// old file as it was, when any step fails. Any thread.
bool ReplaceFileContents(const char* path, const std::string& contents);

}  // namespace cindral
