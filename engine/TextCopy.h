// Bounded copies into fixed text fields and caller buffers: the result is
// always terminated and never runs past `size` bytes; a null or empty
// destination takes nothing.
#pragma once

#include <cstddef>
#include <cstring>

namespace cindral {

// dst := at most maxLen characters of src, cut to size - 1 characters. A
// source is never read past maxLen characters, so a fixed field without its
// terminator is copied safely. A null src copies as "".
inline void CopyText(char* dst, size_t size, const char* src, size_t maxLen) {
    if (!dst || size == 0) return;
    size_t i = 0;
    for (; src && i < maxLen && i + 1 < size && src[i] != '\0'; ++i) dst[i] = src[i];
    dst[i] = '\0';
}

// dst := src, cut to size - 1 characters.
inline void CopyText(char* dst, size_t size, const char* src) { CopyText(dst, size, src, size); }

// dst += src, cut at size - 1 characters. A dst without its terminator
// inside `size` bytes takes nothing.
inline void AppendText(char* dst, size_t size, const char* src) {
    if (!dst || size == 0) return;
    const size_t used = strnlen(dst, size);
    if (used + 1 >= size) return;
    CopyText(dst + used, size - used, src);
}

}  // namespace cindral
