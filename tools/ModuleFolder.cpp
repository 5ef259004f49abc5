#include "tools/ModuleFolder.h"

#include "tools/KitGraphics.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace gfxkit {

namespace fs = std::filesystem;

namespace {

// A folder of its own under the temporary folder, "" when none could be
// made: tools and test programs running side by side each get theirs.
std::string FreshTempFolder(const std::string& prefix, std::error_code& ec) {
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return {};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = temp / (prefix + std::to_string(random()));
        if (fs::create_directory(folder, ec)) return folder.string();
    }
    return {};
}

}  // namespace

ModuleFolder::ModuleFolder() {
    std::error_code ec;
    const std::string folder = FreshTempFolder("cindral-module-", ec);
    if (folder.empty()) return;
    mPath = folder + "/";
    fs::create_directories(mPath + "skins", ec);
    fs::create_directories(mPath + "Presets", ec);
    // A copy where a link needs rights a test does not have (Windows).
    fs::create_directory_symlink(ExecutableFolder() + "fonts", mPath + "fonts", ec);
    if (ec) fs::copy(ExecutableFolder() + "fonts", mPath + "fonts", fs::copy_options::recursive, ec);
}

ModuleFolder::~ModuleFolder() {
    if (mPath.empty()) return;
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

std::string ModuleFolder::WriteSkin(const std::string& name, const std::string& text) const {
    const std::string path = SkinsFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

bool ModuleFolder::RemoveSkin(const std::string& name) const {
    std::error_code ec;
    return fs::remove(SkinsFolder() + name, ec);
}

}  // namespace gfxkit
