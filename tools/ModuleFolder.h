// A plug-in module's folder for an editor without a module: the shot tool's
// default and each editor test's own.
#pragma once

#include <string>

namespace gfxkit {

// A fresh module folder under the temporary folder: skins/ and Presets/
// (empty) and fonts/ (a link to the faces beside the running program). Removed
// with its contents at the end.
class ModuleFolder {
public:
    ModuleFolder();
    ~ModuleFolder();
    ModuleFolder(const ModuleFolder&) = delete;
    ModuleFolder& operator=(const ModuleFolder&) = delete;

    // Ends in "/"; what the kit's graphics object should answer as PluginPath.
    const std::string& Path() const { return mPath; }
    std::string SkinsFolder() const { return mPath + "skins/"; }
    // Writes skins/<name> byte for byte; returns its path.
    std::string WriteSkin(const std::string& name, const std::string& text) const;
    // Deletes skins/<name>, as a file that vanishes after the scan.
    bool RemoveSkin(const std::string& name) const;

private:
    std::string mPath;
};

}  // namespace gfxkit
