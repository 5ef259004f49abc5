// The record of reports waiting for the host: every mark is taken once, in
// ascending order, whichever word it sits in; marks made while a take runs
// wait for the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ParamIndex.h"
#include "plugin/PendingReports.h"

namespace cindral {
namespace {

std::vector<int> TakeAll(PendingReports& r, bool* program = nullptr) {
    std::vector<int> taken;
    const bool p = r.Take([&](int index) { taken.push_back(index); });
    if (program != nullptr) *program = p;
    return taken;
}

TEST(PendingReports, MarksInEveryWordAreTakenOnceAscending) {
    PendingReports r;
    EXPECT_TRUE(r.Empty());
    for (int index : {kNumHostParams - 1, 0, 64, 63, 300, 64, -1, kNumHostParams}) r.Mark(index);
    EXPECT_FALSE(r.Empty());
    bool program = true;
    EXPECT_EQ(TakeAll(r, &program), (std::vector<int>{0, 63, 64, 300, kNumHostParams - 1}));
    EXPECT_FALSE(program);
    EXPECT_TRUE(r.Empty());
    EXPECT_TRUE(TakeAll(r).empty());
}

TEST(PendingReports, TheProgramMarkAloneIsNotEmpty) {
    PendingReports r;
    r.MarkProgram();
    EXPECT_FALSE(r.Empty());
    bool program = false;
    EXPECT_TRUE(TakeAll(r, &program).empty());
    EXPECT_TRUE(program);
    EXPECT_TRUE(r.Empty());
}

TEST(PendingReports, AMarkMadeDuringATakeWaitsForTheNext) {
    PendingReports r;
    r.Mark(5);
    r.Mark(200);
    std::vector<int> first;
    r.Take([&](int index) {
        first.push_back(index);
        if (index == 5) {
            r.Mark(5);    // its word was already taken
            r.Mark(100);  // a word not yet reached by this take
        }
    });
    EXPECT_EQ(first.front(), 5);
    EXPECT_EQ(first.back(), 200);
    std::vector<int> all = first;
    for (int i : TakeAll(r)) all.push_back(i);
    // Each mark is taken exactly once: 100 in this take or the next.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{5, 5, 100, 200}));
    EXPECT_TRUE(r.Empty());
}

TEST(PendingReports, MoveIntoCarriesEveryMarkAndTheProgram) {
    PendingReports from, to;
    to.Mark(1);
    from.Mark(1);
    from.Mark(130);
    from.MarkProgram();
    from.MoveInto(to);
    EXPECT_TRUE(from.Empty());
    bool program = false;
    EXPECT_EQ(TakeAll(to, &program), (std::vector<int>{1, 130}));
    EXPECT_TRUE(program);
}

}  // namespace
}  // namespace cindral
