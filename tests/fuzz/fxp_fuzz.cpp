// Any file may be opened as a program file. Loading it must end without a
// fault and either load the current program or leave the bank exactly as
// it was, with an error text.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fuzz/ChunkFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static const std::string path = (std::filesystem::temp_directory_path() / "cindral_fxp_fuzz.fxp").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr);
    if (size) Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    static std::unique_ptr<ArpEngine> e = NewEngine();
    e->mMode = static_cast<uint8_t>(1 + size % 4);
    e->mProgram = static_cast<int8_t>(size % 128);
    const std::vector<uint8_t> before = Snapshot(*e);
    char text[kErrorTextSize] = {};
    if (e->ReadProgramFXP(path.c_str(), text, sizeof text) != LoadStatus::kOk) Check(Snapshot(*e) == before);
    return 0;
}
