#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ArpEngine.h"
#include "support/FakeHost.h"

namespace cindral {
namespace {

class Chains : public ::testing::Test {
protected:
    test::FakeHost host;
    std::unique_ptr<ArpEngine> e = test::MakeEngine(&host);

    void Scribble(int c) { std::memset(&e->mChains[c], 0x5A, sizeof(Chain_t)); }
    static void ExpectFreshVariation(const ChainVar_t& v) {
        for (int8_t b : v.params) EXPECT_EQ(b, -1);
        for (int8_t s : v.slots) EXPECT_EQ(s, -1);
        const int8_t cond[10] = {-1, 0, -1, -1, -1, -1, 0, -1, -1, -1};
        EXPECT_EQ(std::memcmp(v.cond, cond, sizeof cond), 0);
    }
};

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

TEST_F(Chains, InitChainRefusesChainsThatDoNotExist) {
    Scribble(0);
    Scribble(15);
    for (int c : {-1, 16, 200}) e->InitChain(c, 8);
    EXPECT_EQ(e->mChains[0].slots[0], 0x5A);
    EXPECT_EQ(e->mChains[15].slots[0], 0x5A);
    EXPECT_EQ(host.status.size(), 3u);
    EXPECT_EQ(host.status[0], "Can't initialize, no chain selected");
}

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

    host = test::FakeHost{};
    e->InitChainVar(4, 3, 8);
    e->InitChainVar(-1, 0, 8);
    EXPECT_EQ(host.status, std::vector<std::string>(2, "Can't initialize, no chain variation selected"));

    host = test::FakeHost{};
    e->mIndex = 1;
    e->InitChainVar(4, 0, 1);
    e->InitChain(4, 1);
    EXPECT_TRUE(host.editorCalls.empty());
}

}  // namespace
}  // namespace cindral
