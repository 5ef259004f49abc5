/*
 * Creates up to 16 value boxes on consecutive parameters, attaches them, and re-targets them by
 * page: box i on page p takes p × stride plus its base index. Greying follows the active count,
 * applied to each box's position across pages. OnResize spaces the boxes by pitch and gap and
 * stretches the last box to the right edge.
 */
#include "editor/ICindDragBoxLine.h"

#include "editor/ICindDragBox.h"
#include "editor/IGraphics.h"

#include <algorithm>

ICindDragBoxLine::ICindDragBoxLine(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, int firstParam, int count,
                                   int linkCount, int linkStride, int colorSlot, const CindSetFunc& set,
                                   const CindGetFunc& get, const CindTextFunc& text, const CindClickFunc& click,
                                   const CindClickFunc& menu)
    : IControl(IRECT(), graphics, -1, 1, 0), mCount(std::clamp(count, 0, kMaxBoxes)), mPageStride(linkStride) {
    mPageMask = pageMask;
    mModeMask = modeMask;
    mColorSlot = colorSlot;
    for (int i = 0; i < mCount; ++i) {
        auto* box = new ICindDragBox(graphics, firstParam + i, linkCount, linkStride, colorSlot, pageMask, modeMask);
        box->SetCallbacks(set, get, text, click, menu);
        mBoxes[i] = box;
        if (graphics) graphics->AttachControl(box);
    }
}

void ICindDragBoxLine::SetDirty() {
    for (int i = 0; i < mCount; ++i) mBoxes[i]->SetDirty();
}

void ICindDragBoxLine::OnResize() {
    const IRECT& r = mDrawRect;
    const float radius = SkinRadius(kRadiusBoxStp);
    for (int i = 0; i < mCount; ++i) {
        const int left = r.L + i * mPitch;
        int right = left + mPitch - mGap - 1;
        // For example, with pitch 29, gap 1 and 16 boxes in a 464-pixel row, box 0 spans 0 to 27,
        // and the last box, which starts at 435, reaches 464 instead of 462.
        if (i == mCount - 1 && left < r.R) right = r.R;
        mBoxes[i]->mRadius = radius;
        FitPart(mBoxes[i], IRECT(left, r.T, right, r.B));
    }
    mTargetRect = mDrawRect;
}

void ICindDragBoxLine::GreyByCount() {
    for (int i = 0; i < mCount; ++i) {
        // For example, with 16 boxes, page 1 and an active count of 20, positions run 16 to 31, so
        // boxes 0 to 3 stay live and 4 to 15 grey.
        const bool grey = mPage * mCount + i >= mActiveCount;
        if (mBoxes[i]->mGreyed != grey) {
            mBoxes[i]->mGreyed = grey;
            mBoxes[i]->SetDirty();
        }
    }
}

void ICindDragBoxLine::SetPage(int page) {
    mPage = page;
    for (int i = 0; i < mCount; ++i) {
        // For example, page 2 with stride 16 and base 5 gives parameter 37.
        mBoxes[i]->mParamIdx = page * mPageStride + mBoxes[i]->mBaseParamIdx;
        mBoxes[i]->SetDirty();
    }
    GreyByCount();
}

void ICindDragBoxLine::SetActiveCount(int n) {
    mActiveCount = n;
    GreyByCount();
}

void ICindDragBoxLine::HighlightBox(int i) {
    if (i == mHighlightedBox) return;
    // Box(-1) is null, and each box is marked dirty only when its flag actually changes.
    if (ICindDragBox* old = Box(mHighlightedBox); old && old->mHighlighted) {
        old->mHighlighted = false;
        old->SetDirty();
    }
    if (ICindDragBox* now = Box(i); now && !now->mHighlighted) {
        now->mHighlighted = true;
        now->SetDirty();
    }
    mHighlightedBox = i;
}
