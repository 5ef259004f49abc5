/*
 * Places two page buttons side by side and sends their presses back through the selector. A press
 * calls SelectBlockPage on the parent, which sets each button's selected flag, marks only the
 * buttons that changed as dirty, passes the page to the bound callback and stores it as the
 * current page. Each button makes its own light and frees it. On every draw the button sets the
 * light from its own selection and then draws the light itself. The selector draws nothing; its
 * OnResize sizes both buttons, and each button's OnResize places its light.
 */
#include "editor/ICindBlockSelector.h"

#include "editor/CindControlKit.h"
#include "editor/ICindLED.h"
#include "editor/IGraphics.h"

namespace {

// The pages the selector switches between.
constexpr int kSelectorPages = kPageLeftMain | kPageLeftSettings | 8;

}  // namespace

// ---- ICindBlockSelectorButton ----

ICindBlockSelectorButton::ICindBlockSelectorButton(IGraphics* graphics, ICindBlockSelector* parent, int page)
    : IControl(IRECT(), graphics, -1, 1, 0),
      mLED(new ICindLED(graphics, static_cast<uint32_t>(page), true, kColorBarFill)),
      mParent(parent),
      mPage(page) {}

// The light is made in the constructor and is not attached to the graphics object, so this
// destructor is the only place that frees it.
ICindBlockSelectorButton::~ICindBlockSelectorButton() { delete mLED; }

const char* ICindBlockSelectorButton::CaptionOf(int page) {
    switch (page) {
        case kPageLeftMain: return "ARP / MAIN";
        case kPageLeftSettings: return "SETTINGS";
        default: return "???";
    }
}

void ICindBlockSelectorButton::OnMouseDown(int, int, IMouseMod*) {
    if (mParent) mParent->SelectBlockPage(mPage, true);
}

void ICindBlockSelectorButton::OnMouseOver(int, int, IMouseMod*) {
    // Only a change of the latch goes further, so repeated over events while the button is already
    // hovered leave it clean.
    if (!SwitchHover(mHoverLatch, true)) return;
    mHover = true;
    SetDirty();
}

void ICindBlockSelectorButton::OnMouseOut() {
    if (!SwitchHover(mHoverLatch, false)) return;
    mHover = false;
    SetDirty();
}

void ICindBlockSelectorButton::OnResize() {
    const float f = ControlScale().factor;
    const IRECT& r = mDrawRect;
    // The light is a square 13 scaled pixels wide, inset by b from the top and left so that it
    // sits centred vertically. For example, factor 1 and height 25 give a = 13 and b = (25 - 13) /
    // 2 + 0.5, truncated to 6, so the square runs from L+6,T+6 to L+19,T+19.
    const int a = static_cast<int>(13.0f * f);
    const int b = static_cast<int>(static_cast<float>(r.B - r.T - a) / 2.0f + 0.5f);
    FitPart(mLED, IRECT(r.L + b, r.T + b, r.L + b + a, r.T + b + a));
}

bool ICindBlockSelectorButton::Draw(IGraphics* graphics) {
    if (!mVisible) return true;
    const GUIScale_t& s = ControlScale();
    const IRECT& r = mDrawRect;
    const IColor border = SkinColor(kColorBarOutline), fill = SkinColor(kColorBarFill),
                 corner = SkinColor(kColorLeftPanel);
    graphics->DrawRoundRectBordered(&border, &fill, &corner, &r, s.lineWidth, SkinRadius(kRadiusBar) * s.factor);

    // Either hover or selection switches the caption to the selected font colour.
    const int slot = (mHover || mSelected) ? kColorBarLabelFontSel : kColorBarLabelFontNrm;
    IText text("Oxanium Bold", static_cast<int>(14.0f * s.factor), SkinColor(slot), kAlignNear, kQualityClearType);
    const int h = r.B - r.T;
    // The caption box starts one button height in from the left edge, which clears the square
    // light. Its top is set so the bold font's measured height is centred in the button.
    IRECT box(r.L + h, r.T + (r.B - s.boldHeight - r.T + 1) / 2 - s.boldTop, r.R - h, r.B - 1);
    graphics->DrawIText(&text, CaptionOf(mPage), &box);

    // The light follows mSelected on each draw, and the button draws the light itself because the
    // light is not attached anywhere.
    mLED->mLit = mSelected;
    mLED->SetDirty();
    mLED->Draw(graphics);
    return true;
}

// ---- ICindBlockSelector ----

ICindBlockSelector::ICindBlockSelector(IGraphics* graphics, PageFunc pageCallback)
    : IControl(IRECT(), graphics, -1, 1, 0), mPageCallback(std::move(pageCallback)), mOwnsButtons(!graphics) {
    // Clicks go to the buttons, not to this container.
    mMouseEnabled = false;
    mButton1 = new ICindBlockSelectorButton(graphics, this, kPageLeftMain);
    // Without a graphics object nothing attaches the buttons, so mOwnsButtons makes the destructor
    // delete them.
    if (graphics) graphics->AttachControl(mButton1);
    mButton2 = new ICindBlockSelectorButton(graphics, this, kPageLeftSettings);
    if (graphics) graphics->AttachControl(mButton2);
}

ICindBlockSelector::~ICindBlockSelector() {
    // The attached buttons belong to the graphics object, which may have
    // freed them already.
    if (mOwnsButtons) {
        delete mButton1;
        delete mButton2;
    }
}

void ICindBlockSelector::OnResize() {
    const IRECT& r = mDrawRect;
    mGap = static_cast<int>(10.0f * ControlScale().factor);
    // The two buttons share equally the width left after the gap. For example, L = 0, R = 209 and
    // factor 1 give mGap = 10 and mButtonWidth = (210 - 10) / 2 = 100, so the buttons span 0..99
    // and 110..209.
    mButtonWidth = (r.R + 1 - r.L - mGap) / 2;
    FitPart(mButton1, IRECT(r.L, r.T, r.L + mButtonWidth - 1, r.B));
    FitPart(mButton2, IRECT(r.L + mButtonWidth + mGap, r.T, r.L + 2 * mButtonWidth + mGap - 1, r.B));
}

void ICindBlockSelector::SelectBlockPage(int page, bool repaint) {
    // A page with none of the selector bits only becomes current; the buttons and the callback are
    // left alone. A page that has only bit 8 deselects both buttons.
    if (page & kSelectorPages) {
        const bool first = (page & kPageLeftMain) != 0, second = (page & kPageLeftSettings) != 0;
        if (mButton1->mSelected != first) {
            mButton1->mSelected = first;
            mButton1->SetDirty();
        }
        if (mButton2->mSelected != second) {
            mButton2->mSelected = second;
            mButton2->SetDirty();
        }
        // The callback receives the full selector mask together with the page and the repaint
        // flag.
        if (mPageCallback) mPageCallback(page, kSelectorPages, repaint);
    }
    mCurrentPage = page;
}
