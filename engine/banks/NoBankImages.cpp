// Empty built-in bank images, for the programs built from the engine's
// sources without the generated images: the bank builder, which writes them,
// and the fuzz targets, which never load a built-in bank.
#include "engine/DefaultBanks.h"

namespace cindral {

const uint8_t kDefaultBankArp[1] = {};
const int kDefaultBankArpSize = 0;
const uint8_t kDefaultBankDrum[1] = {};
const int kDefaultBankDrumSize = 0;
const uint8_t kDefaultBankGuitar[1] = {};
const int kDefaultBankGuitarSize = 0;

}  // namespace cindral
