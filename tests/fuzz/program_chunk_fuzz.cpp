// Any byte string may arrive as a program chunk from a host project or a
// program file. Reading it must end without a fault, and a failed read must
// leave the bank exactly as it was.
#include "tests/fuzz/ChunkFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static std::unique_ptr<ArpEngine> e = NewEngine();
    e->mMode = static_cast<uint8_t>(1 + size % 4);
    const int program = static_cast<int>(size % 128);
    e->mProgram = static_cast<int8_t>(program);
    const std::vector<uint8_t> before = Snapshot(*e);
    auto buf = BufferFrom(data, size);
    char err[kErrorTextSize] = {};
    int next = -1;
    const LoadStatus status = e->Program_SetChunk(buf.get(), program, 0, (size & 1) != 0, err, sizeof err, &next);
    Check((status == LoadStatus::kOk) == (err[0] == '\0'));
    if (status != LoadStatus::kOk) {
        Check(next == -1);
        Check(Snapshot(*e) == before);
    } else {
        Check(next > 0);
        Check(e->mNames[program].text[kNameSize - 1] == '\0');
    }
    return 0;
}
