/*
 * Checks the chain edits of ArpEngine: resetting whole chains or single variations, inserting
 * them, copying them within one engine or from another, renaming them, and writing a variation's
 * condition as text. The fixtures first fill records with known bytes, either 0x5A or a per-chain
 * pattern, so that a byte compare shows every byte an edit wrote or left alone. Each edit can
 * report to the fake host as status texts and editor calls, and the insert tests also check how
 * the shared global clipboard follows them. ChainEdits clears that clipboard before and after each
 * test because it outlives the fixture.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/ArpEngine.h"
#include "engine/EditClipboard.h"
#include "engine/GlobalSettings.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

class Chains : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    // Fills the whole record, name included, with 0x5A, so any byte an init leaves alone still
    // shows 0x5A.
    void Scribble(int c) { std::memset(&e->mChains[c], 0x5A, sizeof(Chain_t)); }
    // A fresh variation has every parameter and slot at -1 and two missing conditions, each being
    // input -1, operator 0 and three values of -1.
    static void ExpectFreshVariation(const ChainVar_t& v) {
        for (int8_t b : v.params) EXPECT_EQ(b, -1);
        for (int8_t s : v.slots) EXPECT_EQ(s, -1);
        const int8_t cond[10] = {-1, 0, -1, -1, -1, -1, 0, -1, -1, -1};
        EXPECT_EQ(std::memcmp(v.cond, cond, sizeof cond), 0);
    }
};

// The name uses two digits and is 1-based: chain 0 gives "Chain 01", chain 15 "Chain 16"; every
// byte after it must be zero. With flags 0 the host hears nothing.
TEST_F(Chains, InitChainResetsEveryByteOfTheRecord) {
    for (int c : {0, 7, 15}) {
        SCOPED_TRACE(c);
        Scribble(c);
        e->InitChain(c, 0);
        const Chain_t& ch = e->mChains[c];
        for (int8_t b : ch.params) EXPECT_EQ(b, -1);
        for (int8_t s : ch.slots) EXPECT_EQ(s, -1);
        const std::string want = "Chain " + std::string(c < 9 ? "0" : "") + std::to_string(c + 1);
        EXPECT_EQ(std::string(ch.name), want);
        for (size_t i = want.size(); i < sizeof ch.name; ++i) ASSERT_EQ(ch.name[i], 0);
        for (const ChainVar_t& v : ch.vars) ExpectFreshVariation(v);
    }
    EXPECT_TRUE(host.status.empty());
    EXPECT_TRUE(host.editorCalls.empty());
}

// Each of the three bad indexes leaves the scribbled chains alone and posts one status text.
TEST_F(Chains, InitChainRefusesChainsThatDoNotExist) {
    Scribble(0);
    Scribble(15);
    for (int c : {-1, 16, 200}) e->InitChain(c, 8);
    EXPECT_EQ(e->mChains[0].slots[0], 0x5A);
    EXPECT_EQ(e->mChains[15].slots[0], 0x5A);
    EXPECT_EQ(host.status.size(), 3u);
    EXPECT_EQ(host.status[0], "Can't initialize, no chain selected");
}

// Only variation 1 of chain 4 is reset; its sibling variations and the chain's own slots keep
// their scribble. The status names chain and variation 1-based, so (4, 1) reads "C05:V2".
TEST_F(Chains, InitChainVarResetsOneVariation) {
    Scribble(4);
    e->InitChainVar(4, 1, 9);
    ExpectFreshVariation(e->mChains[4].vars[1]);
    EXPECT_EQ(e->mChains[4].vars[0].slots[0], 0x5A);
    EXPECT_EQ(e->mChains[4].vars[2].slots[0], 0x5A);
    EXPECT_EQ(e->mChains[4].slots[0], 0x5A);
    ASSERT_EQ(host.status.size(), 1u);
    EXPECT_EQ(host.status[0], "Chain variation C05:V2 was initialized");
    const std::vector<std::string> refresh = {"RefreshModeView", "RefreshProgramView", "RefreshChainHeader"};
    EXPECT_EQ(host.editorCalls, refresh);

    // Replacing the host with a fresh one clears the recorded status texts and editor calls
    // between the parts of the test.
    host = test::FakeHost{};
    e->InitChainVar(4, 3, 8);
    e->InitChainVar(-1, 0, 8);
    EXPECT_EQ(host.status, std::vector<std::string>(2, "Can't initialize, no chain variation selected"));

    host = test::FakeHost{};
    // An engine whose index is not 0 makes no editor call, either for a variation reset or for a
    // whole-chain reset.
    e->mIndex = 1;
    e->InitChainVar(4, 0, 1);
    e->InitChain(4, 1);
    EXPECT_TRUE(host.editorCalls.empty());
}

// ---- Inserting, copying, naming ---------------------------------------------

// Every byte of a chain record tells which chain it came from; the name
// stays a terminated text.
void Mark(ArpEngine& e, int c, int seed) {
    // Byte i becomes (seed * 31 + i) & 0x7F, so seed 2 starts 62, 63, 64 and no two chains match;
    // the name is then overwritten so it ends in a terminator.
    auto* bytes = reinterpret_cast<uint8_t*>(&e.mChains[c]);
    for (size_t i = 0; i < sizeof(Chain_t); ++i) bytes[i] = static_cast<uint8_t>((seed * 31 + i) & 0x7F);
    std::snprintf(e.mChains[c].name, kNameSize, "Marked %d", seed);
}

bool SameChain(const Chain_t& a, const Chain_t& b) { return std::memcmp(&a, &b, sizeof(Chain_t)) == 0; }

// The 4 parameters and 8 slots of a chain (-1) or one of its variations,
// followed by the variation's conditions.
uint8_t* Region(Chain_t& c, int v) { return reinterpret_cast<uint8_t*>(v < 0 ? c.params : c.vars[v].params); }

// The second engine has no host; its chains are marked with seeds 100 to 115, so a copy shows from
// which engine and chain its bytes came.
class ChainEdits : public Chains {
protected:
    std::unique_ptr<ArpEngine> other = test::MakeEngine(nullptr);

    void SetUp() override {
        for (int c = 0; c < kNumChains; ++c) {
            Mark(*e, c, c);
            Mark(*other, c, 100 + c);
        }
        gClipboard.Clear();
    }
    void TearDown() override { gClipboard.Clear(); }
};

// Inserting at 3 keeps chains 0 to 2, moves each of 3 to 14 one place up and drops the old chain
// 15; the new chain 3 is fresh and named for its slot. Indexes -1 and 16 change no byte.
TEST_F(ChainEdits, InsertChainMovesTheChainsAboveUp) {
    Chain_t before[kNumChains];
    std::memcpy(before, e->mChains, sizeof before);
    e->InsertChain(3, kEditRefresh | kEditStatus);
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(SameChain(e->mChains[c], before[c])) << c;
    for (int c = 4; c < kNumChains; ++c) EXPECT_TRUE(SameChain(e->mChains[c], before[c - 1])) << c;
    EXPECT_STREQ(e->mChains[3].name, "Chain 04");
    ExpectFreshVariation(e->mChains[3].vars[2]);
    EXPECT_EQ(host.status, std::vector<std::string>{"Inserted empty Chain at C04"});
    const std::vector<std::string> refresh = {"RefreshModeView", "RefreshProgramView", "RefreshChainHeader"};
    EXPECT_EQ(host.editorCalls, refresh);

    std::memcpy(before, e->mChains, sizeof before);
    host = test::FakeHost{};
    for (int c : {-1, 16}) e->InsertChain(c, kEditStatus);
    EXPECT_EQ(std::memcmp(before, e->mChains, sizeof before), 0);
    EXPECT_EQ(host.status, std::vector<std::string>(2, "Can't insert, no chain selected"));
}

// The variations shift up from the insert point and the last one is dropped, while the bytes
// before the variations (the chain's parameters, slots and name) keep their values. Variation 3
// and chain -1 are refused.
TEST_F(ChainEdits, InsertChainVarMovesTheVariationsAboveUp) {
    const Chain_t before = e->mChains[2];
    e->InsertChainVar(2, 0, kEditRefresh | kEditStatus);
    const Chain_t& ch = e->mChains[2];
    ExpectFreshVariation(ch.vars[0]);
    EXPECT_EQ(std::memcmp(&ch.vars[1], &before.vars[0], sizeof(ChainVar_t)), 0);
    EXPECT_EQ(std::memcmp(&ch.vars[2], &before.vars[1], sizeof(ChainVar_t)), 0);
    EXPECT_EQ(std::memcmp(&ch, &before, offsetof(Chain_t, vars)), 0) << "the chain's own bytes stay";
    EXPECT_EQ(host.status, std::vector<std::string>{"Inserted empty ChainVar at C03:V1"});

    host = test::FakeHost{};
    const Chain_t after = e->mChains[2];
    e->InsertChainVar(2, 3, kEditStatus);
    e->InsertChainVar(-1, 0, kEditStatus);
    EXPECT_TRUE(SameChain(e->mChains[2], after));
    EXPECT_EQ(host.status, std::vector<std::string>(2, "Can't insert, no chain variation selected"));
}

// In these cases a chain copy at or above the insert point moves up one chain, and chain 14
// empties the clipboard instead; a variation copy of the same chain at or above the inserted
// variation moves up, and from variation 1 it empties the kind and variation but keeps chain 2.
// Copies of another engine and of other kinds are left as they were.
TEST_F(ChainEdits, TheClipboardFollowsInsertsOfItsOwnEngine) {
    enum Op { kInsertChain, kInsertVar };
    struct Case {
        const char* name;
        uint8_t kind;
        int chain, variation;
        bool fromOther;
        Op op;
        int at, atVar;
        uint8_t wantKind;
        int wantChain, wantVariation;
    };
    const Case cases[] = {
        {"chain 14, insert at 14: pushed last", kClipChain, 14, -1, false, kInsertChain, 14, 0, kClipEmpty, -1, -1},
        {"chain 14, insert at 0", kClipChain, 14, -1, false, kInsertChain, 0, 0, kClipEmpty, -1, -1},
        {"chain 14, insert at 15: stays", kClipChain, 14, -1, false, kInsertChain, 15, 0, kClipChain, 14, -1},
        {"chain 5, insert at 5: moves up", kClipChain, 5, -1, false, kInsertChain, 5, 0, kClipChain, 6, -1},
        {"variation of chain 5 moves with it", kClipChainVar, 5, 1, false, kInsertChain, 2, 0, kClipChainVar, 6, 1},
        {"another engine's chain stays", kClipChain, 14, -1, true, kInsertChain, 3, 0, kClipChain, 14, -1},
        {"a program copy stays", kClipProgram, 14, -1, false, kInsertChain, 3, 0, kClipProgram, 14, -1},
        {"variation (2, 0) moves to (2, 1)", kClipChainVar, 2, 0, false, kInsertVar, 2, 0, kClipChainVar, 2, 1},
        {"variation (2, 1) would land last", kClipChainVar, 2, 1, false, kInsertVar, 2, 0, kClipEmpty, 2, -1},
        {"variation (5, 2) of another chain stays", kClipChainVar, 5, 2, false, kInsertVar, 2, 0, kClipChainVar, 5, 2},
        {"variation (2, 0) below the insert stays", kClipChainVar, 2, 0, false, kInsertVar, 2, 1, kClipChainVar, 2, 0},
        {"a chain copy stays on a variation insert", kClipChain, 2, 0, false, kInsertVar, 2, 0, kClipChain, 2, 0},
        {"another engine's variation stays", kClipChainVar, 2, 0, true, kInsertVar, 2, 0, kClipChainVar, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gClipboard.Clear();
        gClipboard.kind = c.kind;
        gClipboard.chain = static_cast<int8_t>(c.chain);
        gClipboard.variation = static_cast<int8_t>(c.variation);
        gClipboard.srcEngine = c.fromOther ? other.get() : e.get();
        if (c.op == kInsertChain)
            e->InsertChain(c.at, 0);
        else
            e->InsertChainVar(c.at, c.atVar, 0);
        EXPECT_EQ(gClipboard.kind, c.wantKind);
        EXPECT_EQ(gClipboard.chain, c.wantChain);
        EXPECT_EQ(gClipboard.variation, c.wantVariation);
    }
}

TEST_F(ChainEdits, CopiesTakeTheirBytesFromEitherEngine) {
    struct Case {
        const char* name;
        int dv, sv;
        bool fromOther;
        // A chain region is 4 parameters and 8 slots, 12 bytes; a variation region adds two 5-byte
        // conditions, 22 bytes in all. So any copy involving a chain moves 12 bytes and a
        // variation-to-variation copy moves 22.
        size_t copied;  // bytes of the source region that arrive, from the region's start
    };
    const Case cases[] = {
        {"chain to variation: parameters and slots", 1, -1, false, 12},
        {"variation to chain: parameters and slots", -1, 2, true, 12},
        {"chain to chain: parameters and slots", -1, -1, true, 12},
        {"variation to variation: all 22 bytes", 0, 2, false, 22},
        {"variation to variation of another engine", 2, 0, true, 22},
        {"onto itself: nothing", 1, 1, false, 0},
        {"destination variation 3: nothing", 3, 0, true, 0},
        {"source variation -2: nothing", 0, -2, true, 0},
    };
    constexpr int kDst = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mark(*e, kDst, 40);
        ArpEngine& src = c.fromOther ? *other : *e;
        const int srcChain = c.fromOther ? 9 : kDst;
        Chain_t want = e->mChains[kDst];
        // The expected record is the marked destination with the source bytes laid over its
        // region; a null engine argument means the source chain is in this engine.
        if (c.copied) std::memcpy(Region(want, c.dv), Region(src.mChains[srcChain], c.sv), c.copied);
        e->CopyChainVar(kDst, c.dv, srcChain, c.sv, c.fromOther ? other.get() : nullptr);
        EXPECT_TRUE(SameChain(e->mChains[kDst], want));
    }

    e->CopyChain(1, 9, other.get());
    EXPECT_TRUE(SameChain(e->mChains[1], other->mChains[9])) << "all 126 bytes from another engine";
    e->CopyChain(2, 7, nullptr);
    EXPECT_TRUE(SameChain(e->mChains[2], e->mChains[7])) << "within this engine";
    Chain_t all[kNumChains];
    std::memcpy(all, e->mChains, sizeof all);
    // Every bad destination or source index, in CopyChain and in CopyChainVar, leaves all sixteen
    // chains byte for byte as they were.
    for (auto [dst, srcChain] : {std::pair{-1, 2}, {16, 2}, {2, -1}, {2, 16}}) e->CopyChain(dst, srcChain, other.get());
    for (auto [dc, sc] : {std::pair{-1, 2}, {16, 2}, {2, -1}, {2, 16}}) e->CopyChainVar(dc, -1, sc, -1, other.get());
    EXPECT_EQ(std::memcmp(all, e->mChains, sizeof all), 0) << "chains outside 0..15 copy nothing";
}

// A 60-character name keeps its first 47 characters, and a shorter name zeroes every byte after
// it; each rename makes one RefreshChainName call, while indexes 16 and -1 leave the last chain
// untouched.
TEST_F(ChainEdits, SetChainNameKeeps47Characters) {
    const std::string sixty(60, 'x');
    e->SetChainName(4, sixty.c_str());
    EXPECT_EQ(std::string(e->mChains[4].name), sixty.substr(0, 47));
    e->SetChainName(4, "Short");
    EXPECT_STREQ(e->mChains[4].name, "Short");
    for (size_t i = 5; i < kNameSize; ++i) ASSERT_EQ(e->mChains[4].name[i], 0) << "no byte of the old name stays";
    EXPECT_EQ(host.editorCalls, std::vector<std::string>(2, "RefreshChainName"));

    const Chain_t before = e->mChains[15];
    e->SetChainName(16, "Outside");
    e->SetChainName(-1, "Outside");
    EXPECT_TRUE(SameChain(e->mChains[15], before));
}

// ---- Condition texts -----------------------------------------------------------

TEST_F(Chains, ConditionTextDescribesTheVariationItIsGiven) {
    gSettings = GlobalSettings_t{};  // 'Oct_numbering' 0: middle C is C3
    struct Case {
        const char* name;
        int chain, variation, condition;
        int8_t cond[5];
        const char* want;
    };
    const Case cases[] = {
        {"range", 0, 0, 0, {kInK1, kOpIn, 60, 72, -1}, "k1 pitch in range [C3 .. C4]"},
        {"range, ends as stored", 0, 1, 1, {kInK1, kOpNotIn, 72, 60, -1}, "k1 pitch not in range [C4 .. C3]"},
        {"no values", 1, 2, 0, {kInKeys, kOpEq, -1, -1, -1}, "in. keys = '---'"},
        {"value list", 2, 0, 1, {kInKeys, kOpNe, 60, -1, 64}, "in. keys != C3, E3"},
        {"chord type", 3, 1, 0, {kInChordType, kOpEq, 3, -1, -1}, "chord type = Maj"},
        {"no input", 4, 0, 0, {kCondNone, kOpIn, 60, 72, -1}, "- no condition -"},
        {"no chain", -1, 0, 0, {kInK1, kOpIn, 60, 72, -1}, ""},
        {"no variation", 5, -1, 0, {kInK1, kOpIn, 60, 72, -1}, ""},
        {"variation 3", 5, 3, 0, {kInK1, kOpIn, 60, 72, -1}, ""},
    };
    // The active variation holds a condition of its own, unlike any above.
    e->mChain = 0;
    e->mVariation = 2;
    const int8_t active[5] = {kInAftertouch, kOpGe, 100, -1, -1};
    std::memcpy(e->mChains[0].vars[2].cond, active, sizeof active);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Condition bytes are written only where the chain and variation are valid; the invalid
        // cases expect an empty text.
        if (c.chain >= 0 && c.variation >= 0 && c.variation < kNumChainVars)
            std::memcpy(&e->mChains[c.chain].vars[c.variation].cond[5 * c.condition], c.cond, 5);
        // The buffer starts out as "stale" so an empty result shows that the output was still
        // written.
        char out[128] = "stale";
        e->GetChainVarConditionText(c.chain, c.variation, c.condition, out, sizeof out);
        EXPECT_STREQ(out, c.want);
    }
    // A 12-byte buffer holds 11 characters and the terminator, so "k1 pitch in range ..." is cut
    // to "k1 pitch in".
    char small[12];
    e->GetChainVarConditionText(0, 0, 0, small, sizeof small);
    EXPECT_STREQ(small, "k1 pitch in");
}

}  // namespace
}  // namespace cindral
