// The boxes the step matrix editor draws over its grid: the status message,
// the status message with a progress bar, and the OK/CANCEL confirmation
// whose answer goes to the screen-dialog callback.
#include "editor/ICindMatrixEditor.h"
#include "editor/MatrixDrawing.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace matrixdraw;

namespace {

constexpr char kOverlayFace[] = "Oxanium SemiBold";

// A rectangle whose four edges are all 0 contains nothing; right and
// bottom edges do not answer.
bool Inside(const IRECT& r, int x, int y) {
    if (r.Empty()) return false;
    return x >= r.L && x < r.R && y >= r.T && y < r.B;
}

// The overlay's face at its size for the current scale.
IText OverlayText(const IColor& color) {
    const int size = Scaled(16, ControlScale().factor);
    return IText(kOverlayFace, size > 0 ? size : 1, color, kAlignCenter);
}

int TextWidth(IGraphics* g, IText* t, const std::string& text) {
    IRECT m;
    g->MeasureIText(t, text.c_str(), &m);
    return m.R - m.L;
}

// The lines an overlay shows for a status text: it breaks at its "\r\n"
// (the edit commands' two-line texts), and a line wider than the box
// breaks at its last blank that lets the first part fit. A word wider than
// the box stays whole.
std::vector<std::string> OverlayLines(IGraphics* g, IText* t, const char* text, int width) {
    std::vector<std::string> lines;
    std::string rest = text ? text : "";
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string line = rest.substr(0, end);
        rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (TextWidth(g, t, line) > width) {
            size_t cut = line.rfind(' ');
            while (cut != std::string::npos && cut > 0 && TextWidth(g, t, line.substr(0, cut)) > width)
                cut = line.rfind(' ', cut - 1);
            if (cut == std::string::npos || cut == 0) break;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut + 1);
        }
        lines.push_back(line);
    }
    return lines;
}

// The side margin that keeps a text off the box's outline.
int TextMargin() { return Scaled(6, ControlScale().factor); }

// Draws the lines one cell below the other from `top`, each centred
// horizontally between left and right.
void DrawLines(IGraphics* g, IText* t, const std::vector<std::string>& lines, int left, int right, int top,
               int lineHeight) {
    for (const std::string& line : lines) {
        IRECT box(left, top, right, top + lineHeight);
        if (!line.empty()) g->DrawIText(t, line.c_str(), &box);
        top += lineHeight;
    }
}

// The text centred horizontally in the box, the measured height of its
// lines centred in the band from top to bottom; empty texts draw nothing.
void DrawCentredText(IGraphics* g, int slot, const char* text, int left, int right, int top, int bottom) {
    if (!text || !*text) return;
    IText t = OverlayText(SkinColor(slot));
    const std::vector<std::string> lines = OverlayLines(g, &t, text, right - left - 2 * TextMargin());
    IRECT m;
    g->MeasureIText(&t, "", &m);
    const int lineHeight = m.B - m.T;
    const int height = lineHeight * static_cast<int>(lines.size());
    DrawLines(g, &t, lines, left, right, top + (bottom - top - height) / 2, lineHeight);
}

// The overlay text with its top at `top`, centred horizontally, its lines
// one below the other.
void DrawTextFromTop(IGraphics* g, const IColor& color, const char* text, int left, int right, int top, int) {
    if (!text || !*text) return;
    IText t = OverlayText(color);
    const std::vector<std::string> lines = OverlayLines(g, &t, text, right - left - 2 * TextMargin());
    IRECT m;
    g->MeasureIText(&t, "", &m);
    DrawLines(g, &t, lines, left, right, top, m.B - m.T);
}

}  // namespace

ICindMatrixEditor::ConfirmBox ICindMatrixEditor::GetConfirmBox() const {
    const float s = ControlScale().factor;
    const IRECT& r = mDrawRect;
    const int h = Scaled(20, s);
    ConfirmBox c;
    c.box.L = r.L + Scaled(40, s);
    c.box.R = r.R - Scaled(40, s);
    c.box.T = (r.T + r.B) / 2 - Scaled(60, s);
    c.box.B = c.box.T + Scaled(120, s);
    c.ok.L = (c.box.L + c.box.R) / 2 + h / 2;
    c.ok.R = c.ok.L + Scaled(80, s);
    c.ok.T = c.box.B - 2 * h + 1;
    c.ok.B = c.box.B - h;
    // CANCEL mirrors OK on the other side of the centre line; only a press
    // outside the box cancels.
    c.cancel.R = (c.box.L + c.box.R) / 2 - h / 2;
    c.cancel.L = c.cancel.R - Scaled(80, s);
    c.cancel.T = c.ok.T;
    c.cancel.B = c.ok.B;
    return c;
}

void ICindMatrixEditor::DrawOverlay(IGraphics* g) {
    if (!g) return;
    switch (mOverlayKind) {
        case kOverlayMessage: DrawMessageOverlay(g); break;
        case kOverlayPercent: DrawPercentOverlay(g); break;
        case kOverlayConfirm: DrawConfirmOverlay(g); break;
        default: break;
    }
}

const char* ICindMatrixEditor::StatusText() const { return mStatus ? mStatus->text : ""; }

void ICindMatrixEditor::DrawMessageOverlay(IGraphics* g) {
    const float s = ControlScale().factor;
    const IRECT& r = mDrawRect;
    const int left = r.L + Scaled(40, s), right = r.R - Scaled(50, s);
    const int top = (r.T + r.B) / 2 - Scaled(25, s), height = Scaled(50, s);
    const IRECT box(left, top, right, top + height);
    const IBlend copy{kBlendCopy, 1.0f};
    g->FillRoundRect(&SkinColor(kColorScrBack), &box, &copy, 3, false);
    LICE_RoundRect(g->GetDrawBitmap(), static_cast<float>(left), static_cast<float>(top),
                   static_cast<float>(right - left), static_cast<float>(height), 3.0f,
                   SkinColor(kColorScrLineDark).Pixel(), 1.0f, LICE_BLIT_USE_ALPHA, false);
    DrawCentredText(g, kColorScrLabelBright, StatusText(), left, right, top, top + height);
}

void ICindMatrixEditor::DrawPercentOverlay(IGraphics* g) {
    const float s = ControlScale().factor;
    const IRECT& r = mDrawRect;
    const int left = r.L + Scaled(60, s), right = r.R - Scaled(31, s);
    const int top = (r.T + r.B) / 2 - Scaled(50, s), bottom = top + Scaled(80, s);
    const IRECT box(left, top, right, bottom);
    g->DrawRoundRectBordered(&SkinColor(kColorScrLabelDark), &SkinColor(kColorScrBack), &SkinColor(kColorScrBack), &box,
                             Scaled(2, s), 5.0f * s);
    const int band = top + Scaled(10, s);
    DrawTextFromTop(g, SkinColor(kColorScrLabelBright), StatusText(), left, right, band, band + Scaled(12, s));

    const IRECT bar(left + Scaled(30, s), bottom - Scaled(26, s), right - Scaled(30, s), bottom - Scaled(16, s));
    g->DrawRoundRectBordered(&SkinColor(kColorScrLabelDark), &SkinColor(kColorScrLabelDark), &SkinColor(kColorScrBack),
                             &bar, Scaled(1, s), 2.0f * s);
    // The progress stays inside its bar whatever the caller passes; at 0
    // the bar shows empty.
    int v = mStatus ? mStatus->value : 0;
    v = v < 0 ? 0 : (v > 100 ? 100 : v);
    if (v > 0) {
        const IRECT progress(bar.L, bar.T, bar.L + (bar.R - bar.L) * v / 100, bar.B);
        g->DrawRoundRectBordered(&SkinColor(kColorScrLabelBright), &SkinColor(kColorScrLabelBright),
                                 &SkinColor(kColorScrBack), &progress, Scaled(1, s), 2.0f * s);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d %%", mStatus ? mStatus->value : 0);
    DrawTextFromTop(g, SkinColor(kColorScrLabelBright), text, left, right,
                    top + static_cast<int>(0.4f * static_cast<float>(bottom - top)), bottom);
}

void ICindMatrixEditor::DrawConfirmOverlay(IGraphics* g) {
    const ConfirmBox c = GetConfirmBox();
    const IBlend copy{kBlendCopy, 1.0f};
    g->FillRoundRect(&kOpaqueBlack, &c.box, &copy, 3, false);
    LICE_RoundRect(g->GetDrawBitmap(), static_cast<float>(c.box.L), static_cast<float>(c.box.T),
                   static_cast<float>(c.box.R - c.box.L), static_cast<float>(c.box.B - c.box.T), 3.0f,
                   SkinColor(kColorScrLineDark).Pixel(), 1.0f, LICE_BLIT_USE_ALPHA, false);
    DrawTextFromTop(g, SkinColor(kColorScrLabelBright), StatusText(), c.box.L, c.box.R,
                    c.box.T + (c.box.B - c.box.T) / 6, c.box.B);

    const int inkH = ControlScale().buttonHeight, inkTop = ControlScale().buttonTop;
    auto button = [&](const IRECT& b, int slot, const char* label) {
        g->FillRoundRect(&SkinColor(slot), &b, &copy, 3, false);
        const int textTop = b.T + (b.B - inkH - b.T + 1) / 2 - inkTop;
        DrawTextFromTop(g, kOpaqueBlack, label, b.L, b.R, textTop, b.B);
    };
    button(c.ok, Inside(c.ok, mLastMouseX, mLastMouseY) ? kColorScrLineBright : kColorScrLineDark, "OK");
    button(c.cancel, kColorScrLineDark, "CANCEL");
}

void ICindMatrixEditor::ConfirmPress(int x, int y) {
    mLastMouseX = x;
    mLastMouseY = y;
    mLastColumn = -1;
    const ConfirmBox c = GetConfirmBox();
    const auto action = static_cast<ScreenDialogAction_t>(mStatus ? mStatus->dialogArg : kDialogNothing);
    if (Inside(c.ok, x, y)) {
        mOverlayKind = kOverlayNone;
        if (ScreenDialogCallback) ScreenDialogCallback(action, 1);
    } else if (!Inside(c.box, x, y)) {
        mOverlayKind = kOverlayNone;
        if (ScreenDialogCallback) ScreenDialogCallback(action, 0);
    }
    SetDirty();
}
