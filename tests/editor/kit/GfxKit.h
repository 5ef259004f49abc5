// The editor test kit: a small graphics object whose screen is a bitmap,
// pixel probes, a test control and the redraw check. Tests of every editor
// issue build on it; the tool and the benchmark use the graphics object.
#pragma once

#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "platform/Text.h"

#include <functional>
#include <string>
#include <vector>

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

// A control that fills its draw rectangle with one colour (plain copy, so
// stale pixels never shine through) and counts its draws.
class FillControl : public IControl {
public:
    FillControl(IGraphics* g, const IRECT& r, IColor color, int param = -1);
    bool Draw(IGraphics* g) override;
    IRECT OpaqueRect() const override { return mDrawRect; }
    IColor color;
    int draws = 0;
};

// Pixel probes as AARRGGBB.
uint32_t Probe(const LICE_SysBitmap& b, int x, int y);
std::string Hex(uint32_t pixel);

// Marks every control dirty and draws the whole window.
void FullRedraw(IGraphics& g);

// Empty when a full redraw of the same controls onto a cleared bitmap gives
// the pixels the bitmap holds now; otherwise where they first differ.
std::string IncrementalDiffersFromFull(IGraphics& g);

// The ink of a bitmap: the bounding box of pixels that differ from the
// background, or an all-zero rectangle with ok false when there is none.
struct Ink {
    bool ok = false;
    IRECT box;
};
Ink InkBox(const LICE_SysBitmap& b, LICE_pixel background);

// Records the draw calls of this thread while it lives.
class TextLog {
public:
    TextLog() { SetDrawTextLog(&records); }
    ~TextLog() { SetDrawTextLog(nullptr); }
    std::vector<DrawTextRecord> records;
};

// The first draw of exactly this text in the log, null when none.
inline const DrawTextRecord* FindText(const std::vector<DrawTextRecord>& log, const std::string& text) {
    for (const DrawTextRecord& r : log)
        if (r.text == text) return &r;
    return nullptr;
}

}  // namespace gfxkit
