// The component's state through the host's stream: the whole bank in the
// engine's chunk format, read and written in as many calls as the stream
// needs; a rejected or failed state loses nothing and tells the host so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "engine/ParamIndex.h"
#include "support/DamagedChunks.h"

namespace cindral::test {
namespace {

using namespace vst3;
using Call = host::RecordingHandler::Call;

// A stream that takes only `room` bytes, then fails every write.
class FullStream : public host::HostOwned<IBStream> {
public:
    explicit FullStream(int32 room) : mRoom(room) {}
    tresult read(void*, int32, int32* n) override {
        if (n) *n = 0;
        return kResultFalse;
    }
    tresult write(void*, int32 numBytes, int32* n) override {
        const int32 taken = std::min(numBytes, mRoom);
        mRoom -= taken;
        if (n) *n = taken;
        return taken > 0 ? kResultOk : kResultFalse;
    }
    tresult seek(int64, int32, int64*) override { return kResultFalse; }
    tresult tell(int64* pos) override {
        if (pos) *pos = 0;
        return kResultOk;
    }

private:
    int32 mRoom;
};

std::vector<uint8_t> StateOf(host::Vst3Instance& p) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(p.GetState(&bytes), kResultOk);
    return bytes;
}

int RestartsWith(const host::Vst3Instance& p, int32 flags) {
    int n = 0;
    for (const Call& c : p.handler.Calls()) n += (c.kind == Call::kRestart && c.flags == flags) ? 1 : 0;
    return n;
}

// An edited bank, saved and restored into a fresh instance, saves to the
// same bytes; the host hears that every value changed.
TEST(Vst3State, AnEditedBankRoundTripsByteForByte) {
    auto edited = MakeInstance();
    ASSERT_EQ(SetPlain(*edited, kParamSteps, 5), kResultOk);
    ASSERT_EQ(SetPlain(*edited, kParamSync, 7), kResultOk);
    ASSERT_EQ(edited->controller->setParamNormalized(kParamCtrlProgramChange, 9 / 128.0), kResultOk);
    ASSERT_EQ(SetPlain(*edited, kParamGate, 33), kResultOk);
    const std::vector<uint8_t> saved = StateOf(*edited);
    ASSERT_FALSE(saved.empty());

    struct Case {
        const char* name;
        int32 readLimit;  // 0: the stream hands out everything at once
    };
    for (const Case& c : {Case{"one read", 0}, Case{"reads of 1000 bytes", 1000}, Case{"reads of 1 byte", 1}}) {
        auto fresh = MakeInstance();
        ASSERT_NE(StateOf(*fresh), saved) << "a new instance starts from the built-in bank";
        fresh->handler.Clear();
        host::MemoryStream stream(saved);
        stream.LimitReads(c.readLimit);
        EXPECT_EQ(fresh->component->setState(&stream), kResultOk) << c.name;
        EXPECT_EQ(StateOf(*fresh), saved) << c.name;
        EXPECT_EQ(RestartsWith(*fresh, kParamValuesChanged), 1) << c.name;
        for (int id : {kParamSteps, kParamSync, kParamGate, kParamCtrlProgramChange})
            EXPECT_EQ(fresh->controller->getParamNormalized(static_cast<ParamID>(id)),
                      edited->controller->getParamNormalized(static_cast<ParamID>(id)))
                << c.name;
    }
}

TEST(Vst3State, AStreamLongerThanABankIsReadOnlyAsFarAsABank) {
    auto p = MakeInstance();
    std::vector<uint8_t> bytes = StateOf(*p);
    bytes.resize(100000, 0x5A);
    host::MemoryStream stream(bytes);
    p->component->setState(&stream);
    int64 pos = 0;
    stream.tell(&pos);
    EXPECT_EQ(pos, 92160);
}

TEST(Vst3State, ARejectedStateAnswersFalseAndLeavesTheBank) {
    auto p = MakeInstance();
    ASSERT_EQ(SetPlain(*p, kParamSteps, 7), kResultOk);
    const std::vector<uint8_t> before = StateOf(*p);
    std::vector<uint8_t> truncated(before.begin(), before.begin() + static_cast<long>(before.size() / 2));
    std::vector<uint8_t> garbage(4000, 0xC3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"truncated", truncated}, Case{"garbage", garbage}, Case{"empty", {}}}) {
        p->handler.Clear();
        host::MemoryStream stream(c.bytes);
        EXPECT_EQ(p->component->setState(&stream), kResultFalse) << c.name;
        EXPECT_EQ(StateOf(*p), before) << c.name;
        EXPECT_TRUE(p->handler.Calls().empty()) << c.name << ": no restart";
    }
    EXPECT_EQ(p->component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(p->component->getState(nullptr), kInvalidArgument);
}

// A saved guitar bank whose program lengths are set wrong, restored over
// two earlier states (the built-in arpeggiator bank, and the drum bank of a
// mode switch): each is refused, and neither state takes any of it.
TEST(Vst3State, ADamagedStateLoadsWholeOrNotAtAll) {
    auto guitar = MakeInstance();
    ASSERT_EQ(SetPlain(*guitar, kParamOperationMode, 3), kResultOk);  // mode 4, guitar strum
    const std::vector<uint8_t> saved = StateOf(*guitar);
    struct Case {
        int program;
        const LengthDamage& damage;
    };
    std::vector<Case> cases;
    for (const LengthDamage& d : kLengthDamages) cases.push_back({7, d});
    cases.push_back({127, kLengthDamages[0]});
    cases.push_back({127, kLengthDamages[1]});
    for (const Case& c : cases) {
        const std::vector<uint8_t> damaged = WithDamagedProgramLength(saved, c.program, c.damage);
        for (int earlierMode : {0, 2}) {  // plain values: mode 1 arpeggiator, mode 3 drum sequencer
            SCOPED_TRACE("program " + std::to_string(c.program) + " " + c.damage.name + " over mode " +
                         std::to_string(earlierMode + 1));
            auto p = MakeInstance();
            if (earlierMode != 0) {
                ASSERT_EQ(SetPlain(*p, kParamOperationMode, earlierMode), kResultOk);
            }
            const std::vector<uint8_t> before = StateOf(*p);
            p->handler.Clear();
            host::MemoryStream stream(damaged);
            EXPECT_EQ(p->component->setState(&stream), kResultFalse);
            EXPECT_EQ(StateOf(*p), before);
            EXPECT_TRUE(p->handler.Calls().empty()) << "no restart";
        }
    }
}

TEST(Vst3State, AWriteTheStreamCannotTakeIsNoSave) {
    auto p = MakeInstance();
    const size_t size = StateOf(*p).size();
    FullStream half(static_cast<int32>(size / 2));
    EXPECT_EQ(p->component->getState(&half), kResultFalse);
    FullStream all(static_cast<int32>(size));
    EXPECT_EQ(p->component->getState(&all), kResultOk);
}

TEST(Vst3State, TheControllerHasNoStateOfItsOwn) {
    auto p = MakeInstance();
    host::MemoryStream stream(StateOf(*p));
    EXPECT_EQ(p->controller->setState(&stream), kNotImplemented);
    EXPECT_EQ(p->controller->getState(&stream), kNotImplemented);
    EXPECT_EQ(p->controller->setComponentState(&stream), kNotImplemented);
}

}  // namespace
}  // namespace cindral::test
