/*
 * Implements the logging control and the whole-editor fixture declared in EditorKit.h. LogControl
 * fills its draw rectangle by plain copy and appends one text line per event to a vector the test
 * owns, keeping the modifiers of the last mouse event. TestEditor resets the global settings
 * record, loads the settings file, points the scripted UI at the module folder and makes any
 * unanswered request a test failure before it builds the session. The two screen checks compare
 * the headless window's screen either with the draw bitmap or with a fresh redraw of every shown
 * control, and report the first difference as text.
 */
#include "tests/editor/kit/EditorKit.h"

#include "engine/GlobalSettings.h"
#include "platform/Lice.h"
#include "plugin/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>
#include <utility>

namespace gfxkit {
namespace {

// Coordinates as one string, for example At(3, 7) gives "3 7"; every log line and report here uses
// it.
std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace

LogControl::LogControl(IGraphics* g, std::string n, const IRECT& r, std::vector<std::string>* log, int param, IColor c)
    : IControl(r, g, param), name(std::move(n)), color(c), mLog(log) {}

bool LogControl::Draw(IGraphics* g) {
    ++draws;
    // Rectangles include both edges, so one is added to each size: L 10 and R 19 fill 10 columns.
    LICE_FillRect(g->GetDrawBitmap(), mDrawRect.L, mDrawRect.T, mDrawRect.R - mDrawRect.L + 1,
                  mDrawRect.B - mDrawRect.T + 1, color.Pixel(), 1.0f, LICE_BLIT_MODE_COPY);
    return true;
}

void LogControl::OnMouseDown(int x, int y, IMouseMod* mod) {
    lastMod = *mod;
    mLog->push_back("down " + name + " " + At(x, y));
}
void LogControl::OnMouseUp(int x, int y, IMouseMod* mod) {
    lastMod = *mod;
    mLog->push_back("up " + name + " " + At(x, y));
}
void LogControl::OnMouseDrag(int x, int y, int dx, int dy, IMouseMod* mod) {
    lastMod = *mod;
    mLog->push_back("drag " + name + " " + At(x, y) + " " + At(dx, dy));
}
void LogControl::OnMouseDblClick(int x, int y, IMouseMod* mod) {
    lastMod = *mod;
    mLog->push_back("dbl " + name + " " + At(x, y));
}
void LogControl::OnMouseWheel(int x, int y, IMouseMod* mod, int delta) {
    lastMod = *mod;
    mLog->push_back("wheel " + name + " " + At(x, y) + " " + std::to_string(delta));
}
bool LogControl::OnKeyDown(int, int, int code) {
    mLog->push_back("key " + name + " " + std::to_string(code));
    // Returns consumeKeys, which is false unless the test sets it, so the key is reported as not
    // taken.
    return consumeKeys;
}
void LogControl::OnMouseOver(int, int, IMouseMod*) { mLog->push_back("over " + name); }
void LogControl::OnMouseOut() { mLog->push_back("out " + name); }
void LogControl::TextFromTextEntry(const char* text) {
    lastText = text;
    mLog->push_back("text " + name + " " + lastText);
    // Marked dirty so that the next dirty-control pass draws it again.
    SetDirty();
}

TestEditor::TestEditor(cindral::PluginApi api) {
    // Defaults first, so that the settings file is loaded into a clean record and not on top of
    // values another test left in the global.
    cindral::gSettings = cindral::GlobalSettings_t{};
    cindral::LoadSettingsFile();
    ui.SetPluginPath(module.Path());
    ui.onUnanswered = [](const std::string& request) { ADD_FAILURE() << "no answer for the request " << request; };
    window.SetTextEntryAnswerer(&ui);
    // Built last, once the window answers text entries and the scripted UI has its plug-in path.
    session = std::make_unique<cindral::EditorSession>(window, ui, api);
}

TestEditor::~TestEditor() {
    // The session goes first, then the demo panels, whose controls the graphics object owns; then
    // the global settings return to defaults for whatever runs next.
    session.reset();
    demo.reset();
    cindral::gSettings = cindral::GlobalSettings_t{};
}

bool TestEditor::Open(const cindral::EditorSession::Builder& build, uintptr_t parent) {
    const bool ok = session->Open(parent, build);
    // The session's error text becomes the failure message; false is still returned so the test
    // can stop.
    if (!ok) ADD_FAILURE() << "the editor did not open: " << session->Error();
    return ok;
}

bool TestEditor::OpenDemo(uintptr_t parent) {
    // The builder runs inside Open and keeps the panels in demo, built on the graphics object the
    // session hands it.
    return Open([this](IGraphicsWindow& g) { demo = std::make_unique<cindral::DemoPanels>(g); }, parent);
}

// Reads whatever path the global settings record holds at the time of the call.
std::string TestEditor::SettingsText() const { return cindral::test::ReadWholeFile(cindral::gSettings.settings_file); }

std::string TestEditor::ScreenDiffersFromDrawBitmap() {
    const LICE_SysBitmap& screen = window.Screen();
    const LICE_SysBitmap* draw = G().GetDrawBitmap();
    // A missing draw bitmap is also reported as a size difference.
    if (!draw || screen.Width() != draw->Width() || screen.Height() != draw->Height())
        return "sizes differ: screen " + std::to_string(screen.Width()) + "x" + std::to_string(screen.Height());
    // Row-major scan over all 32 bits, alpha included; only the first differing pixel is reported.
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.GetPixel(x, y) != draw->GetPixel(x, y))
                return "pixel (" + At(x, y) + "): screen " + Hex(screen.GetPixel(x, y)) + ", draw bitmap " +
                       Hex(draw->GetPixel(x, y));
    return "";
}

std::string TestEditor::ScreenDiffersFromFullRedraw() {
    IGraphicsWindow& g = G();
    const LICE_SysBitmap& screen = window.Screen();
    if (screen.Width() != g.mWidth || screen.Height() != g.mHeight)
        return "sizes differ: screen " + std::to_string(screen.Width()) + "x" + std::to_string(screen.Height()) +
               ", editor " + std::to_string(g.mWidth) + "x" + std::to_string(g.mHeight);
    // Pixels no control draws keep a colour no control uses.
    std::unique_ptr<LICE_SysBitmap>& full = mFullRedraw;
    // Created on first use and resized only when the editor's size has changed since the last
    // call.
    if (!full) full = std::make_unique<LICE_SysBitmap>();
    if (full->Width() != g.mWidth || full->Height() != g.mHeight) full->Resize(g.mWidth, g.mHeight);
    full->SetCovered(nullptr, 0);
    full->Clear(0xFFFF00FFu);
    // The graphics object's draw bitmap is swapped out so that the controls' Draw calls land in
    // the spare bitmap; the second swap gives the object its own bitmap back.
    std::swap(g.mDrawBitmap, full);
    for (IControl* c : g.mControlList)
        if (g.IsShown(c) && !c->mDrawRect.Empty()) c->Draw(&g);
    std::swap(g.mDrawBitmap, full);

    // Row by row: almost every row is the same, alpha included, and one
    // comparison settles it; only a row that differs is read pixel by pixel,
    // its alpha aside.
    long count = 0;
    int fx = 0, fy = 0;
    const int w = screen.Width();
    for (int y = 0; y < screen.Height(); ++y) {
        const LICE_pixel* a = screen.Bits() + static_cast<size_t>(y) * screen.RowSpan();
        const LICE_pixel* b = full->Bits() + static_cast<size_t>(y) * full->RowSpan();
        // Only w pixels are compared, not the whole RowSpan, so any padding past the width never
        // counts.
        if (std::memcmp(a, b, sizeof(LICE_pixel) * static_cast<size_t>(w)) == 0) continue;
        for (int x = 0; x < w; ++x)
            if (((a[x] ^ b[x]) & 0xFFFFFFu) != 0 && count++ == 0) {
                fx = x;
                fy = y;
            }
    }
    if (count == 0) return "";
    std::string where = "no control";
    // Searched from the end because the last control drawn is on top: if controls 2 and 5 both
    // cover the pixel, control 5 is named.
    for (int i = g.NControls() - 1; i >= 0; --i) {
        IControl* c = g.GetControl(i);
        const IRECT& r = c->mDrawRect;
        if (!g.IsShown(c) || fx < r.L || fx > r.R || fy < r.T || fy > r.B) continue;
        where = "control " + std::to_string(i) + " (" + typeid(*c).name() + ", parameter " +
                std::to_string(c->mParamIdx) + ", " + At(r.L, r.T) + " to " + At(r.R, r.B) + ")";
        break;
    }
    return std::to_string(count) + " pixels stale, the first at (" + At(fx, fy) + ") in " + where + ": screen " +
           Hex(screen.GetPixel(fx, fy)) + ", full redraw " + Hex(full->GetPixel(fx, fy));
}

}  // namespace gfxkit
