// Any byte string may arrive as a bank chunk from a host project. Reading it
// must end without a fault; a failed read must leave the bank exactly as it
// was; a bank that was read must write and read back to the same bytes.
#include "tests/fuzz/ChunkFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    auto e = NewEngine();
    const std::vector<uint8_t> before = Snapshot(*e);
    auto buf = BufferFrom(data, size);
    char err[kErrorTextSize] = {};
    const LoadStatus status = e->Bank_SetChunk(buf.get(), 0, (size & 1) ? 2 : 1, err, sizeof err);
    Check((status == LoadStatus::kOk) == (err[0] == '\0'));
    if (status != LoadStatus::kOk) {
        Check(Snapshot(*e) == before);
        return 0;
    }
    // 128 programs, or as many as a bank saved with fewer named and held.
    Check(e->mBank.b[bank::kNumPrograms] >= 0 && e->mBank.b[bank::kNumPrograms] <= 120);
    Check(e->mMode >= 1 && e->mMode <= 4);
    const bool compress = (size & 2) != 0;
    auto first = BufferFrom(nullptr, 0);
    Check(e->Bank_GetChunk(first.get(), compress));
    auto copy = BufferFrom(first->data, static_cast<size_t>(first->length));
    auto other = NewEngine();
    Check(other->Bank_SetChunk(copy.get(), 0, 1, err, sizeof err) == LoadStatus::kOk);
    auto second = BufferFrom(nullptr, 0);
    Check(other->Bank_GetChunk(second.get(), compress));
    Check(first->length == second->length &&
          std::memcmp(first->data, second->data, static_cast<size_t>(first->length)) == 0);
    return 0;
}
