// The build's own lists: a *Test.cpp that no test program compiles stops
// the configure with its name, so that no test file is left out silently.
// The check runs as the configure runs it (cmake/CheckTestFiles.cmake) over
// a stand-in for tests/: the tree's test files, empty, and files planted
// beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestFolders.h"
#include "support/ToolRun.h"

#ifndef CINDRAL_CMAKE
#error "the build names cmake (CINDRAL_CMAKE) and the source tree"
#endif

namespace cindral::test {
namespace {

namespace fs = std::filesystem;

// The tree's *Test.cpp files, relative to tests/ ("editor/IControlTest.cpp").
std::vector<std::string> TreeTestFiles() {
    const fs::path tests = fs::path(CINDRAL_SOURCE_DIR) / "tests";
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tests)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.size() > 8 && name.ends_with("Test.cpp"))
            files.push_back(fs::relative(e.path(), tests).generic_string());
    }
    return files;
}

// A new test file in every folder that holds tests ("editor" gets
// EditorFooTest.cpp), and one in a folder of its own.
std::vector<std::string> PlantedTestFiles() {
    std::set<std::string> folders;
    for (const std::string& file : TreeTestFiles()) folders.insert(fs::path(file).parent_path().generic_string());
    std::vector<std::string> planted;
    for (std::string folder : folders) {
        std::string name = fs::path(folder).filename().string();
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        planted.push_back(folder + "/" + name + "FooTest.cpp");
    }
    planted.push_back("newfolder/NewFolderTest.cpp");
    return planted;
}

// Runs the configure's check over a copy of tests/ made of empty files:
// the tree's test files and `planted`.
Result CheckTestLists(const std::vector<std::string>& planted) {
    TempFolder copy;
    std::vector<std::string> files = TreeTestFiles();
    files.insert(files.end(), planted.begin(), planted.end());
    for (const std::string& file : files) {
        fs::create_directories(fs::path(copy / file).parent_path());
        WriteWholeFile(copy / file, "");
    }
    return RunTool(std::string("'") + CINDRAL_CMAKE + "' -DTESTS='" + copy.Path() + "' -P '" + CINDRAL_SOURCE_DIR +
                   "/cmake/CheckTestFiles.cmake'");
}

TEST(TestLists, EveryTestFileOfTheTreeIsInATestProgram) {
    const Result r = CheckTestLists({});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(TestLists, ANewTestFileInNoProgramStopsTheConfigureWithItsName) {
    const std::vector<std::string> planted = PlantedTestFiles();
    ASSERT_NE(std::find(planted.begin(), planted.end(), "editor/EditorFooTest.cpp"), planted.end());
    const Result r = CheckTestLists(planted);
    EXPECT_NE(r.status, 0);
    for (const std::string& file : planted) EXPECT_NE(r.err.find("tests/" + file), std::string::npos) << file;
    for (const std::string& file : TreeTestFiles()) EXPECT_EQ(r.err.find("tests/" + file), std::string::npos) << file;
}

}  // namespace
}  // namespace cindral::test
