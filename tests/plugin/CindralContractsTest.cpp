// The plug-in object's thread contracts, as debug builds check them: the
// engine is touched only under the plug-in lock, and long work never runs
// inside a process call. A broken contract ends the program on its
// assertion; release builds compile the checks away, so there the tests skip.
#include <gtest/gtest.h>

#include "PluginFixture.h"
#include "engine/ParamIndex.h"

namespace cindral::test {
namespace {

class CindralContractsDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "contracts are checked in debug builds only";
#endif
        // The object may own threads (the sanitizers' too): the child
        // re-runs the program up to this test instead of forking mid-state.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        plug = MakePlug();
        ASSERT_NE(plug, nullptr);
    }

    // Sets 'Steps' of the current program straight on the engine, as a
    // command does inside its commit.
    static void SetSteps(Cindral& p, int steps) {
        ArpEngine& e = p.LockedEngine();
        e.SetParam(kParamSteps, e.mProgram, steps, false);
    }

    PlugPtr plug;
};

TEST_F(CindralContractsDeathTest, EngineMutatorWithoutThePluginLockFailsItsAssertion) {
    EXPECT_DEATH(SetSteps(*plug, 5), "only under the plug-in lock");
    // Under a scope the same write goes through.
    {
        Cindral::CommitScope lock(*plug);
        SetSteps(*plug, 5);
    }
    EXPECT_EQ(WithEngine(*plug, [](ArpEngine& e) { return e.GetParam(kParamSteps, e.mProgram, false); }), 5);
}

TEST_F(CindralContractsDeathTest, LongWorkInsideAProcessCallFailsItsAssertion) {
    auto inBlock = [this] {
        Cindral::BlockScope block(*plug);
        plug->RunOnScratch([](ArpEngine&) {});
    };
    EXPECT_DEATH(inBlock(), "never runs inside a process call");
    // Under a commit of its own it runs in place.
    bool ran = false;
    {
        Cindral::CommitScope lock(*plug);
        plug->RunOnScratch([&](ArpEngine&) { ran = true; });
    }
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace cindral::test
