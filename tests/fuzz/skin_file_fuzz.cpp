// Any byte string is a possible skin file: a user writes them by hand, and
// the editor reads every one in the skins folder. Scanning it and loading
// each of its sections must stay within the record, and leave every colour
// unset or opaque, every radius finite within 0..32 and every name ended.
#include "editor/Skins.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckSound(const Skin_t& s) {
  for (const IColor& c : s.colors) Check(c.Zero() || c.A == 255);
  for (float r : s.radii) Check(std::isfinite(r) && r >= 0.0f && r <= kMaxSkinRadius);
  for (const auto& name : s.names) Check(std::memchr(name, 0, kSkinNameSize) != nullptr);
  Check(s.skinCount >= 1 && s.skinCount <= kMaxSkins);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A stream over a copy: an empty input still needs one byte of buffer.
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  std::FILE* f = fmemopen(bytes.data(), size == 0 ? 1 : size, "r");
  if (!f) return 0;
  auto skin = std::make_unique<Skin_t>();
  ScanSkinSections(*skin, f, 0);
  CheckSound(*skin);
  for (int k = 1; k < skin->skinCount; ++k) {
    Check(skin->fileNo[k] == 0 && skin->fileOffset[k] >= 0 && static_cast<size_t>(skin->fileOffset[k]) <= size);
    Check(LoadSkinFromStream(*skin, k, f));
    Check(skin->selected == k);
    CheckSound(*skin);
  }
  std::fclose(f);
  return 0;
}
