// Every test of the plug-in core runs with its settings folder at a fresh
// temporary folder, so nothing a test does reaches the real user's settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestFolders.h"

namespace {

class ConfigHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        mFolder = std::make_unique<cindral::test::TempFolder>();
        cindral::test::sys::SetEnv(cindral::test::sys::kSettingsFolderVariable, mFolder->Path());
    }
    void TearDown() override { mFolder.reset(); }

private:
    std::unique_ptr<cindral::test::TempFolder> mFolder;
};

[[maybe_unused]] ::testing::Environment* const kConfigHome =
    ::testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);

}  // namespace
