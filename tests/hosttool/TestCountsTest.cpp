// How ./test.sh counts a ctest run (scripts/test-counts.sh): every gtest
// case once, from the report its program wrote, and each failing case named
// with its program, whether ctest ran the programs once or repeated them
// until one failed (the X11 suites run each program three times). The logs
// below are ctest's own lines, as it prints them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "support/ToolRun.h"

namespace cindral::test {
namespace {

// gtest's report of three passing cases.
constexpr const char* kAllPass = R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="3" failures="0" disabled="0" errors="0" time="0.3" name="AllTests">
  <testsuite name="Window" tests="3" failures="0" disabled="0" skipped="0" errors="0" time="0.3">
    <testcase name="Opens" file="a.cpp" line="4" status="run" result="completed" time="0.1" classname="Window" />
    <testcase name="Paints" file="a.cpp" line="9" status="run" result="completed" time="0.1" classname="Window" />
    <testcase name="Closes" file="a.cpp" line="14" status="run" result="completed" time="0.1" classname="Window" />
  </testsuite>
</testsuites>
)";

// gtest's report of two passing cases and one failing: its text holds
// lines that look like a report's own.
constexpr const char* kOneFails = R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="3" failures="1" disabled="0" errors="0" time="0.3" name="AllTests">
  <testsuite name="Drag" tests="3" failures="1" disabled="0" skipped="0" errors="0" time="0.3">
    <testcase name="Starts" file="b.cpp" line="4" status="run" result="completed" time="0.1" classname="Drag" />
    <testcase name="Resizes" file="b.cpp" line="9" status="run" result="completed" time="0.1" classname="Drag">
      <failure message="b.cpp:11&#x0A;Expected: 1306" type=""><![CDATA[b.cpp:11
    <testcase name="NotACase" classname="Drag" />
Expected: 1306]]></failure>
    </testcase>
    <testcase name="Ends" file="b.cpp" line="14" status="run" result="completed" time="0.1" classname="Drag" />
  </testsuite>
</testsuites>
)";

struct Counted {
    std::string out;
    int passed = -1, failed = -1;
};

// Counts the ctest log `log` of a build folder whose programs wrote
// `reports` (a test's name, then its report), as test.sh counts it.
Counted Count(const std::string& log, const std::vector<std::pair<std::string, std::string>>& reports) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "cases");
    for (const auto& [test, report] : reports) WriteWholeFile(dir / ("cases/" + test + ".xml"), report);
    WriteWholeFile(dir / "ctest.log", log);
    const std::string script = std::string(". '") + CINDRAL_SOURCE_DIR +
                               "/scripts/test-counts.sh'; passed=0 failed=0 skipped_cases=0; count_cases '" +
                               dir.Path() + "' '" + (dir / "ctest.log") + "'; echo \"counted $passed $failed\"";
    const Result r = RunTool("bash", script);
    Counted c;
    c.out = r.out;
    const size_t at = r.out.rfind("counted ");
    if (r.status == 0 && at != std::string::npos) sscanf(r.out.c_str() + at, "counted %d %d", &c.passed, &c.failed);
    return c;
}

TEST(TestCounts, EveryCaseCountsOnceAndAFailingOneIsNamedHoweverCtestRanThem) {
    struct Case {
        const char* how;
        const char* log;
    };
    const Case cases[] = {
        {"each program once",
         "Test project /b\n"
         "    Start 1: cases.window_tests\n"
         "    Start 2: cases.drag_tests\n"
         "    Start 3: plain_check\n"
         "1/3 Test #1: cases.window_tests ...............   Passed    0.31 sec\n"
         "2/3 Test #2: cases.drag_tests .................***Failed    0.30 sec\n"
         "3/3 Test #3: plain_check ......................   Passed    0.02 sec\n"
         "\n67% tests passed, 1 tests failed out of 3\n"},
        {"each program three times, until one fails",
         "Test project /b\n"
         "    Start 1: cases.window_tests\n"
         "    Test #1: cases.window_tests ...............   Passed    0.31 sec\n"
         "    Start 1: cases.window_tests\n"
         "    Test #1: cases.window_tests ...............   Passed    0.31 sec\n"
         "    Start 1: cases.window_tests\n"
         "1/3 Test #1: cases.window_tests ...............   Passed    0.31 sec\n"
         "    Start 2: cases.drag_tests\n"
         "    Test #2: cases.drag_tests .................   Passed    0.30 sec\n"
         "    Start 2: cases.drag_tests\n"
         "    Test #2: cases.drag_tests .................***Failed    0.30 sec\n"
         "\n"
         "    Start 3: plain_check\n"
         "    Test #3: plain_check ......................   Passed    0.02 sec\n"
         "    Start 3: plain_check\n"
         "    Test #3: plain_check ......................   Passed    0.02 sec\n"
         "    Start 3: plain_check\n"
         "3/3 Test #3: plain_check ......................   Passed    0.02 sec\n"
         "\n67% tests passed, 1 tests failed out of 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const Counted n = Count(c.log, {{"cases.window_tests", kAllPass}, {"cases.drag_tests", kOneFails}});
        // The plain check, three cases and two: six; the one failing case.
        EXPECT_EQ(n.passed, 6) << n.out;
        EXPECT_EQ(n.failed, 1) << n.out;
        EXPECT_NE(n.out.find("FAILED: "), std::string::npos) << n.out;
        EXPECT_NE(n.out.find(": cases.drag_tests: Drag.Resizes\n"), std::string::npos) << n.out;
    }
}

TEST(TestCounts, AProgramThatEndedWithoutItsReportCountsAsAFailureByName) {
    const char* log =
        "Test project /b\n"
        "    Start 1: cases.window_tests\n"
        "    Test #1: cases.window_tests ...............   Passed    0.31 sec\n"
        "    Start 1: cases.window_tests\n"
        "    Test #1: cases.window_tests ...............***Failed    0.02 sec\n"
        "\n0% tests passed, 1 tests failed out of 1\n";
    const Counted n = Count(log, {});
    EXPECT_EQ(n.passed, 0) << n.out;
    EXPECT_EQ(n.failed, 1) << n.out;
    EXPECT_NE(n.out.find("cases.window_tests ended before it reported its cases"), std::string::npos) << n.out;
}

}  // namespace
}  // namespace cindral::test
