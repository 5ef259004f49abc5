// Chain-variation conditions: every input and operator, the missing second
// condition, and the highest holding variation winning.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "engine/ArpEngine.h"
#include "engine/ChordNames.h"
#include "tests/support/FakeHost.h"

namespace cindral {
namespace {

using test::FakeHost;

// Each test gets a fresh engine in arpeggiator mode on a fake host, with sixteen chains available
// and chain 0 both selected in the bank and active in the engine, so every condition the tests
// write lands in the chain that is evaluated.
class ChainConditionsTest : public ::testing::Test {
protected:
    FakeHost host;
    std::unique_ptr<ArpEngine> e;

    void SetUp() override {
        e = test::MakeEngine(&host);
        test::SetOperationMode(*e, kModeArp);
        e->mBank.b[bank::kNumChains] = 16;
        e->mBank.b[bank::kCurChain] = 0;
        e->mBank.b[bank::kInputQuant] = 0;  // variations apply at once
        e->mChain = 0;
    }
    // Condition k of a variation is five bytes at offset 5 * k: input, operator, then up to three
    // values; the tests write only chain 0. Values default to -1, which the cases use for "no
    // value", and an input of -1 marks a missing condition.
    void Cond(int var, int k, int input, int op, int lo, int mid = -1, int hi = -1) {
        int8_t* c = e->mChains[0].vars[var].cond + 5 * k;
        c[0] = static_cast<int8_t>(input);
        c[1] = static_cast<int8_t>(op);
        c[2] = static_cast<int8_t>(lo);
        c[3] = static_cast<int8_t>(mid);
        c[4] = static_cast<int8_t>(hi);
    }
    // Sends one note-on on channel 0 per key, all at the same velocity; an empty list sends
    // nothing, which the "no keys" case relies on.
    void Keys(std::initializer_list<int> keys, int velocity = 100) {
        for (int k : keys) e->ApplyMidiInput(0x90, 0, static_cast<uint8_t>(k), static_cast<uint8_t>(velocity));
    }
};

TEST_F(ChainConditionsTest, OneConditionTable) {
    // Inputs of list 50; operators 0 =, 1 !=, 2 >=, 3 <=, 4 [], 5 ![].
    struct Case {
        const char* name;
        std::initializer_list<int> keys;
        // lo, mid and hi are the three value bytes; for the range operators 4 and 5 the two ends
        // are lo and mid, and "72..60" still holds for 64, so the ends may come in either order.
        int input, op, lo, mid, hi;
        bool holds;
    } cases[] = {
        {"in. keys = 60 or 64, 64 held", {64, 67}, 0, 0, 60, 64, -1, true},
        {"in. keys = 60, 60 not held", {62}, 0, 0, 60, -1, -1, false},
        {"in. keys != 60, 60 held", {60, 64}, 0, 1, 60, -1, -1, false},
        {"in. keys != 60, other keys", {61, 64}, 0, 1, 60, -1, -1, true},
        {"in. notes = E", {52, 55}, 1, 0, 4, -1, -1, true},
        {"root note = C of C major", {48, 52, 55}, 2, 0, 0, -1, -1, true},
        {"root note without a chord", {48}, 2, 0, 0, -1, -1, false},
        {"num. in. keys >= 3", {48, 52, 55}, 5, 2, 3, -1, -1, true},
        {"num. in. keys <= 2", {48, 52, 55}, 5, 3, 2, -1, -1, false},
        {"k1 pitch [] 72..60", {64, 70}, 6, 4, 72, 60, -1, true},
        {"k1 pitch ![] 60..72 with 64", {64}, 6, 5, 60, 72, -1, false},
        {"k1 pitch ![] 60..72 with 59", {59}, 6, 5, 60, 72, -1, true},
        {"k2 pitch = 67", {60, 67, 72}, 7, 0, 67, -1, -1, true},
        {"k3 pitch with two keys", {60, 67}, 8, 0, 67, -1, -1, false},
        {"k3 note = C", {55, 59, 72}, 11, 0, 0, -1, -1, true},
        {"lowest velocity >= 64", {60, 64}, 12, 2, 64, -1, -1, true},
        {"highest velocity <= 64", {60}, 13, 3, 64, -1, -1, false},
        {"no keys: k1 pitch fails", {}, 6, 2, 0, -1, -1, false},
        {"operator from a damaged bank", {60}, 0, 9, 60, -1, -1, false},
        {"input from a damaged bank", {60}, 40, 0, 60, -1, -1, false},
    };
    // SetUp runs again for every case so keys and conditions from the previous case do not carry
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Keys(c.keys);
        Cond(1, 0, c.input, c.op, c.lo, c.mid, c.hi);
        Cond(1, 1, -1, 0, -1);
        // Only variation 1 is given a condition, and its second one is missing, so the engine
        // returns 1 exactly when the tested condition holds and -1 otherwise.
        EXPECT_EQ(e->EvalChainVariation(), c.holds ? 1 : -1);
    }
}

// The index of "Maj" is looked up by name instead of being assumed; a C major chord (48, 52, 55)
// then matches it, while "!=" and the next chord type both fail.
TEST_F(ChainConditionsTest, ChordTypeComparesNames) {
    int maj = -1;
    for (int t = 0; t < kNumChordTypes; ++t)
        if (std::strcmp(ChordTypeName(t), "Maj") == 0) maj = t;
    ASSERT_GE(maj, 0);
    Keys({48, 52, 55});
    Cond(0, 0, 3, 0, maj);
    EXPECT_EQ(e->EvalChainVariation(), 0);
    Cond(0, 0, 3, 1, maj);  // != never holds for texts
    EXPECT_EQ(e->EvalChainVariation(), -1);
    Cond(0, 0, 3, 0, maj + 1);
    EXPECT_EQ(e->EvalChainVariation(), -1);
}

// With both variations holding, 2 is returned rather than 0; once variation 2's lowest-key
// condition asks for 61 it fails and 0 wins, and clearing 0's first condition leaves no variation.
TEST_F(ChainConditionsTest, BothConditionsAndTheHighestVariation) {
    Keys({60, 64});
    Cond(0, 0, 5, 0, 2);    // two keys
    Cond(0, 1, -1, 0, -1);  // missing second condition holds
    Cond(2, 0, 0, 0, 60);   // key 60
    Cond(2, 1, 6, 0, 60);   // lowest key 60
    EXPECT_EQ(e->EvalChainVariation(), 2);
    Cond(2, 1, 6, 0, 61);
    EXPECT_EQ(e->EvalChainVariation(), 0);
    Cond(0, 0, -1, 0, -1);  // a missing first condition never holds
    EXPECT_EQ(e->EvalChainVariation(), -1);
}

// Neither kNone nor an index past the chains reads a chain record; both give -1.
TEST_F(ChainConditionsTest, NoActiveChainMeansNoVariation) {
    Keys({60});
    Cond(0, 0, 0, 0, 60);
    e->mChain = kNone;
    EXPECT_EQ(e->EvalChainVariation(), -1);
    e->mChain = 40;  // damaged index
    EXPECT_EQ(e->EvalChainVariation(), -1);
}

// Pressing the key already updates the bank's variation byte and the engine's variation; a second
// update with nothing changed sends no report to the host. After the note-off the test prepares
// the step keys before updating, and the variation falls back to -1.
TEST_F(ChainConditionsTest, UpdateAppliesAndReportsOnlyChanges) {
    Cond(1, 0, 5, 2, 1);  // one key or more
    Keys({60});
    EXPECT_EQ(e->mBank.b[bank::kChainVariation], 1);
    EXPECT_EQ(e->mVariation, 1);
    host.reported.clear();
    e->UpdateChainVariation();
    EXPECT_TRUE(host.reported.empty());
    e->ApplyMidiInput(0x80, 0, 60, 0);
    e->PrepareStepKeys();
    e->UpdateChainVariation();
    EXPECT_EQ(e->mBank.b[bank::kChainVariation], -1);
}

}  // namespace
}  // namespace cindral
