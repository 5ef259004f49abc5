/*
 * Builds and lays out one lane bar. The constructor creates a frame, a title and the option marks
 * that the lane code calls for, and attaches each of them to the graphics object. It also creates
 * the box row, which attaches its own boxes, and the bar keeps and deletes only that row. SetDirty
 * and OnResize both read the operation mode through the title label's get function, so the title
 * must exist before either runs. The title keeps its light and label unattached, drawing them
 * itself and folding their dirty state into its own.
 */
#include "editor/ICindDragBoxBar.h"

#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLED.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMark.h"
#include "editor/IGraphics.h"
#include "engine/ParamInfo.h"

namespace {

// Mode mask shared by the title label and the box row.
constexpr uint32_t kLaneModes = 15;

}  // namespace

// ---- ICindBarLabel ----

ICindBarLabel::ICindBarLabel(IGraphics* graphics, int laneIndex, const CindSetFunc& set, const CindGetFunc& get)
    : IControl(IRECT(), graphics, cindral::kParamSelectedLane, 1, 0) {
    mPageMask = kPageMatrix;
    // The light and the label are not attached, so the destructor deletes them.
    mLight = new ICindLED(graphics, kPageMatrix, true, kColorBarFill);
    mLabel = new ICindLabel(graphics, cindral::kParamSelectedLane, kLabelBar, kPageMatrix, kLaneModes, kLabelLeft, 0,
                            kColorBarFill, set, get, nullptr);
    mLabel->SetValue(laneIndex);
}

ICindBarLabel::~ICindBarLabel() {
    delete mLight;
    delete mLabel;
}

void ICindBarLabel::OnResize() {
    const GUIScale_t& s = ControlScale();
    const IRECT& r = mDrawRect;
    // The label starts after a square as wide as the bar is tall, plus 2 design pixels, leaving
    // room for the light. For example, a bar 20 pixels tall at factor 1 puts the label at r.L +
    // 22, vertically centred for bold text.
    FitPart(mLabel, IRECT(r.L + (r.B - r.T) + static_cast<int>(2.0f * s.factor),
                          r.T + (r.B - r.T - s.boldHeight + 1) / 2 - s.boldTop, r.R, r.B - s.lineWidth));
    // The light is a square of 13 design pixels, inset equally from the top and the left. For
    // example, a bar 21 pixels tall at factor 1 gives q = 13 and e = 4.
    const int q = static_cast<int>(13.0f * s.factor), e = (r.B - r.T - q) / 2;
    FitPart(mLight, IRECT(r.L + e, r.T + e, r.L + e + q, r.T + e + q));
}

bool ICindBarLabel::Draw(IGraphics* graphics) {
    mLight->Draw(graphics);
    mLabel->Draw(graphics);
    return true;
}

bool ICindBarLabel::IsDirty() { return IControl::IsDirty() || mLight->IsDirty() || mLabel->IsDirty(); }

void ICindBarLabel::SetClean() {
    IControl::SetClean();
    mLight->SetClean();
    mLabel->SetClean();
}

// Does nothing until the bar has set mOwner, or when the label has no set function.
void ICindBarLabel::OnMouseDown(int, int, IMouseMod*) {
    // Any button selects the lane.
    if (mOwner && mLabel->mSet) mLabel->mSet(cindral::kParamSelectedLane, -1, mOwner->mLaneIndex);
}

void ICindBarLabel::OnMouseOver(int, int, IMouseMod*) {
    // The label highlight is switched only after the title's own hover flag switches; both are
    // marked dirty so that the title redraws the unattached label.
    if (!SwitchHover(mHover, true)) return;
    if (SwitchHover(mLabel->mHighlight, true)) {
        mLabel->SetDirty();
        SetDirty();
    }
}

void ICindBarLabel::OnMouseOut() {
    if (!SwitchHover(mHover, false)) return;
    if (SwitchHover(mLabel->mHighlight, false)) {
        mLabel->SetDirty();
        SetDirty();
    }
}

// ---- ICindFrameRect ----

ICindFrameRect::ICindFrameRect(IGraphics* graphics, uint32_t pageMask) : IControl(IRECT(), graphics, -1, 1, 0) {
    mPageMask = pageMask;
}

bool ICindFrameRect::Draw(IGraphics* graphics) {
    DrawBarFrame(graphics, mDrawRect, kColorBarFill);
    return true;
}

// ---- ICindDragBoxBar ----

ICindDragBoxBar::ICindDragBoxBar(IGraphics* graphics, int laneIndex, const char* caption, int laneCode,
                                 const CindSetFunc& set, const CindGetFunc& get, const CindTextFunc& text,
                                 const CindClickFunc& click, const CindClickFunc& menu)
    : IControl(IRECT(), graphics, -1, 4, 16), mLaneIndex(laneIndex), mLaneCode(laneCode) {
    // With a null graphics object the parts are still created, but none is attached.
    auto attach = [graphics](IControl* c) {
        if (graphics) graphics->AttachControl(c);
    };
    mFrame = new ICindFrameRect(graphics, kPageMatrix);
    attach(mFrame);
    mTitle = new ICindBarLabel(graphics, laneIndex, set, get);
    mTitle->mLabel->SetText(caption);
    // Lets a press on the title read the bar's lane index.
    mTitle->mOwner = this;
    attach(mTitle);
    auto mark = [&](int param, int kind) {
        auto* m = new ICindMark(graphics, param, kind, set, get, menu);
        attach(m);
        return m;
    };
    using namespace cindral;
    if (laneCode == kRowGateStep) mGateMark = mark(kParamGateLaneMode, kMarkGateView);
    // A row whose steps are bit sets can play several members at once; its
    // mark switches that on and off.
    if ((laneCode == kRowOctave || laneCode == kRowKeySelect) && GetBaseParamInfo(laneCode).kind == kKindBits)
        mPolyMark = mark(laneCode == kRowOctave ? kParamPolyOctave : kParamPolyKeySel, kMarkToggle);
    // Drum marks address per-lane parameters: lane 2 uses kParamDrumActive + 2 * kDrumLaneParams.
    // Both start hidden.
    mSoloMark = mark(kParamDrumActive + kDrumLaneParams * laneIndex, kMarkSoloMute);
    mSoloMark->SetVisible(false, false);
    mRollMark = mark(kParamDrumRoll + kDrumLaneParams * laneIndex, kMarkRoll);
    mRollMark->SetVisible(false, false);
    if (laneCode == kRowScaleStep) mOneStringMark = mark(kParamGuitarOneStringPoly, kMarkToggle);
    // The row covers 16 boxes starting at the lane code as their first parameter, with 4 links 16
    // apart.
    mRow = new ICindDragBoxLine(graphics, kPageMatrix, kLaneModes, laneCode, 16, 4, 16, kColorBarFill, set, get, text,
                                click, menu);
}

ICindDragBoxBar::~ICindDragBoxBar() { delete mRow; }

int ICindDragBoxBar::OperationMode() const {
    const CindGetFunc& get = mTitle->mLabel->mGet;
    // Without a get function the mode is 0, which takes the last branch in SetDirty and the
    // 89-pixel title in OnResize.
    return get ? get(cindral::kParamOperationMode, -1, nullptr, nullptr) : 0;
}

void ICindDragBoxBar::SetDirty() {
    mFrame->SetDirty();
    mTitle->SetDirty();
    const int mode = OperationMode();
    ICindMark* shown[2] = {};
    // In modes 1 and 2 the gate mark wins over the poly mark. Null entries in the shown array are
    // skipped.
    if (mode == 1 || mode == 2) {
        shown[0] = mGateMark ? mGateMark : mPolyMark;
    } else if (mode == 3) {
        shown[0] = mSoloMark;
        shown[1] = mRollMark;
    } else {
        shown[0] = mOneStringMark;
    }
    for (ICindMark* m : shown)
        if (m) m->SetDirty();
    mRow->SetDirty();
}

void ICindDragBoxBar::OnResize() {
    const GUIScale_t& s = ControlScale();
    const float f = s.factor;
    const int w = s.lineWidth, h = s.boxHeight;
    const IRECT r = mDrawRect;
    // Marks are side by side squares placed 3 line widths down, so they sit centred. For example,
    // a height of 30 with w = 1 gives side = 24, spanning r.T + 3 to r.T + 27.
    const int side = r.B - 6 * w - r.T;
    const int mode = OperationMode();
    // At factor 1.5 the title is 153 pixels wide in modes 1, 2 and 4, and 133 otherwise.
    const int k = (mode == 1 || mode == 2 || mode == 4) ? 102 : 89;
    FitPart(mFrame, r);
    FitPart(mTitle, IRECT(r.L + 1, r.T + 1, r.L + static_cast<int>(static_cast<float>(k) * f), r.B - 1));
    const int x0 = r.L + static_cast<int>(106.0f * f), y0 = r.T + 3 * w;
    for (ICindMark* m : {mGateMark, mPolyMark, mSoloMark, mOneStringMark})
        FitPart(m, IRECT(x0, y0, x0 + side, y0 + side));
    const int x1 = r.L + static_cast<int>(93.0f * f);
    // The roll mark sits left of the others, 5 line widths narrower.
    FitPart(mRollMark, IRECT(x1, y0, x1 + side - 5 * w, y0 + side));
    // Pitch and gap are set before the row is fitted. The row's width is count × pitch, so 16
    // boxes at factor 1 take 464 pixels.
    mRow->mPitch = static_cast<int>(29.0f * f);
    mRow->mGap = s.smallStep;
    const int left = r.L + static_cast<int>(124.0f * f), top = r.T + (r.B - h - r.T + 1) / 2;
    FitPart(mRow, IRECT(left, top, left + mRow->mCount * mRow->mPitch, top + h - 1));
}
