// Four-character codes as both plug-in formats build them: the first
// character lands in the most significant byte, so 'Cndl' is 0x436E646C.
#pragma once

#include <cstdint>

namespace cindral {

// Any thread.
constexpr std::uint32_t FourCharCode(const char (&text)[5]) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

}  // namespace cindral
