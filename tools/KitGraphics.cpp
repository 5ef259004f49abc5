/*
 * Gives an IGraphics with no window: drawing goes to the base class's draw bitmap, and DrawScreen
 * copies the asked-for area into the public screen bitmap that tools and tests read back, counting
 * every call in screenCopies. File listing and the font calls go straight to the platform
 * functions.
 */
#include "tools/KitGraphics.h"

#include "platform/Fonts.h"
#include "platform/Lice.h"
#include "platform/Paths.h"

#include <algorithm>

namespace gfxkit {

std::string ExecutableFolder() {
    char path[4096];
    // Falls back to "./" when the host path cannot be had; a path with no separator gives "",
    // since npos + 1 wraps to 0.
    if (!cindral::HostPath(path, sizeof path)) return "./";
    const std::string program = path;
    return program.substr(0, program.find_last_of("/\\") + 1);
}

KitGraphics::KitGraphics(int width, int height) : IGraphics(width, height), pluginFolder(ExecutableFolder()) {
    PrepDraw();
    mWindowShown = true;
}

bool KitGraphics::DrawScreen(IRECT* r) {
    ++screenCopies;
    if (screen.Width() != mWidth || screen.Height() != mHeight) screen.Resize(mWidth, mHeight);
    const LICE_SysBitmap* b = GetDrawBitmap();
    if (!r || !b) return true;
    // Clips the inclusive rectangle to both the window and the draw bitmap: with L=-5, R=300 and a
    // width of 200, x0=0 and x1=199, so 200 pixels a row.
    const int x0 = std::max(0, r->L), x1 = std::min(r->R, std::min(mWidth, b->Width()) - 1);
    const int y0 = std::max(0, r->T), y1 = std::min(r->B, std::min(mHeight, b->Height()) - 1);
    if (x0 > x1 || y0 > y1) return true;
    CopyRows(b->Bits() + static_cast<size_t>(y0) * b->RowSpan() + x0, b->RowSpan() * sizeof(LICE_pixel),
             screen.Bits() + static_cast<size_t>(y0) * screen.RowSpan() + x0, screen.RowSpan() * sizeof(LICE_pixel),
             static_cast<size_t>(x1 - x0 + 1) * sizeof(LICE_pixel), static_cast<size_t>(y1 - y0 + 1));
    return true;
}

int KitGraphics::ListFiles(const char* pattern, char (*names)[64], int capacity) {
    return cindral::ListFiles(pattern, names, capacity);
}

bool KitGraphics::InstallFont(const char* path) { return ::InstallFont(path); }
bool KitGraphics::UninstallFont(const char* path) { return ::UninstallFont(path); }
bool KitGraphics::IsFontInstalled(const char* family) { return ::IsFontInstalled(family); }

}  // namespace gfxkit
