// Any file may be opened as a bank file. Loading it must end without a
// fault and either load a bank or leave it exactly as it was; the
// developer run-length coding must expand within its bound.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fuzz/ChunkFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static const std::string path = (std::filesystem::temp_directory_path() / "cindral_fxb_fuzz.fxb").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    if (size) Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    auto e = NewEngine();
    const std::vector<uint8_t> before = Snapshot(*e);
    char text[kErrorTextSize] = {};
    if (e->LoadBankFile(path.c_str(), text, sizeof text) != LoadStatus::kOk) Check(Snapshot(*e) == before);

    static uint8_t expanded[kChunkCapacity];
    const int n = RleDecode(data, static_cast<int>(size), expanded, kChunkCapacity);
    Check(n >= -1 && n <= kChunkCapacity);
    return 0;
}
