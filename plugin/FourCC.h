// Four-character codes with the first character in the most significant
// byte, as the hosts read identity codes. A function rather than a
// multi-character literal, whose value the language leaves to the compiler.
#pragma once

#include <cstdint>

namespace cindral {

constexpr int32_t FourCC(const char (&code)[5]) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

}  // namespace cindral
