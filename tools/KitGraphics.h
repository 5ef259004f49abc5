// A graphics object without a window, for the tools that draw the editor's
// layer into a bitmap (the design sheet) and for the editor test kit, which
// builds on it.
#pragma once

#include "editor/IGraphics.h"

#include <string>

namespace gfxkit {

// The folder of the running program, ending in "/"; the build puts fonts/
// beside every test program and tool.
std::string ExecutableFolder();

// A graphics object without a window: DrawScreen copies the area into a
// "screen" bitmap, the plug-in folder is settable, and the font slots reach
// the platform registry. Dialog slots answer as dismissed.
class KitGraphics : public IGraphics {
public:
    KitGraphics(int width, int height);

    std::string pluginFolder;  // what PluginPath answers (default: ExecutableFolder())
    LICE_SysBitmap screen;
    int screenCopies = 0;

    bool DrawScreen(IRECT* r) override;
    // The platform's listing, as the window side gives it.
    int ListFiles(const char* pattern, char (*names)[64], int capacity) override;
    void CancelTextEntry() override {}
    int ShowMessageBox(const char*, const char*, int) override { return 0; }
    IPopupMenu* ShowPopupMenu(IPopupMenu*, IRECT*) override { return nullptr; }
    void OpenTextEntry(IControl*, IText*, IRECT*, const char*) override {}
    void HostPath(IStrBuf* out) override { out->clear(); }
    void PluginPath(IStrBuf* out) override { *out = pluginFolder; }
    void GetDesktopPath(IStrBuf* out) override { out->clear(); }
    void GetAppDataPath(IStrBuf* out) override { out->clear(); }
    void GetUserDataPath(IStrBuf* out) override { out->clear(); }
    void ChooseFile(IStrBuf* file, int, const char*, const char*) override { file->clear(); }
    bool PickColor(IColor*) override { return false; }
    bool OpenURL(const char*, const char*, const char*, const char*) override { return false; }
    void* OpenEditorWindow(void*) override { return nullptr; }
    void CloseEditorWindow() override {}
    void* GetWindow() override { return nullptr; }
    bool GetTextFromClipboard(IStrBuf* out) override {
        out->clear();
        return false;
    }
    bool InstallFont(const char* path) override;
    bool UninstallFont(const char* path) override;
    bool IsFontInstalled(const char* family) override;

    IRECT FullRect() const { return IRECT(0, 0, mWidth - 1, mHeight - 1); }
};

}  // namespace gfxkit
