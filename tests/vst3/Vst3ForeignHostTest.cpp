// A host's objects are the host's own C++ types: they answer the published
// vtables, not our declarations of them. The module calls them all the same,
// in every build (the sanitizer build's module included, whose bindings
// leave out UBSan's vptr check for that reason).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ModuleFixture.h"
#include "engine/ParamIndex.h"

namespace foreignhost {

// The host's component handler and state stream, declared as a host of its
// own declares them: the same slots, no relation to our interface types.
class Handler {
public:
    virtual int32_t queryInterface(const char* /*iid*/, void** obj) {
        *obj = nullptr;
        return -1;
    }
    virtual uint32_t addRef() { return ++refs; }
    virtual uint32_t release() { return --refs; }
    virtual int32_t beginEdit(uint32_t /*id*/) { return 0; }
    virtual int32_t performEdit(uint32_t /*id*/, double /*value*/) { return 0; }
    virtual int32_t endEdit(uint32_t /*id*/) { return 0; }
    virtual int32_t restartComponent(int32_t flags) {
        restarts.push_back(flags);
        return 0;
    }
    uint32_t refs = 1;
    std::vector<int32_t> restarts;
};

class Stream {
public:
    virtual int32_t queryInterface(const char* /*iid*/, void** obj) {
        *obj = nullptr;
        return -1;
    }
    virtual uint32_t addRef() { return 2; }
    virtual uint32_t release() { return 1; }
    virtual int32_t read(void* buffer, int32_t n, int32_t* got) {
        const auto k = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(std::max(n, 0)), bytes.size() - pos));
        std::memcpy(buffer, bytes.data() + pos, static_cast<size_t>(k));
        pos += static_cast<size_t>(k);
        if (got != nullptr) *got = k;
        return 0;
    }
    virtual int32_t write(void* buffer, int32_t n, int32_t* written) {
        const auto* b = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), b, b + std::max(n, 0));
        if (written != nullptr) *written = n;
        return 0;
    }
    virtual int32_t seek(int64_t, int32_t, int64_t*) { return 1; }
    virtual int32_t tell(int64_t* p) {
        if (p != nullptr) *p = static_cast<int64_t>(pos);
        return 0;
    }
    std::vector<uint8_t> bytes;
    size_t pos = 0;
};

}  // namespace foreignhost

namespace cindral::test {
namespace {

using namespace vst3;

TEST(Vst3ForeignHost, TheModuleCallsAHostsOwnObjects) {
    auto p = MakeInstance();
    ASSERT_NE(p, nullptr);
    foreignhost::Handler handler;
    foreignhost::Stream saved;
    ASSERT_EQ(p->controller->setComponentHandler(reinterpret_cast<IComponentHandler*>(&handler)), kResultOk);
    ASSERT_EQ(p->component->getState(reinterpret_cast<IBStream*>(&saved)), kResultOk);
    ASSERT_FALSE(saved.bytes.empty());
    ASSERT_EQ(p->component->setState(reinterpret_cast<IBStream*>(&saved)), kResultOk);
    EXPECT_EQ(handler.restarts, std::vector<int32_t>{kParamValuesChanged}) << "the host heard of the new values";
    // Back to our own handler before the instance goes.
    ASSERT_EQ(p->controller->setComponentHandler(&p->handler), kResultOk);
    EXPECT_EQ(handler.refs, 1u) << "the module let the host's handler go";
}

}  // namespace
}  // namespace cindral::test
