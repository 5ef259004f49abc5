// Images of the built-in banks, defined by the generated source that
// cindral-mkbank writes from engine/banks/*.txt.
#pragma once

#include <cstdint>

namespace cindral {

extern const uint8_t kDefaultBankArp[];
extern const int kDefaultBankArpSize;
extern const uint8_t kDefaultBankDrum[];
extern const int kDefaultBankDrumSize;
extern const uint8_t kDefaultBankGuitar[];
extern const int kDefaultBankGuitarSize;

}  // namespace cindral
