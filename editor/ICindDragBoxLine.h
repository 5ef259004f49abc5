// A box row: up to 16 value boxes over a run of parameters, with paging and
// an active count. The row is a container: not attached, it draws nothing
// itself, and its attached boxes are drawn one by one.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

class ICindDragBox;

class ICindDragBoxLine : public IControl {
public:
    static constexpr int kMaxBoxes = 16;

    // Creates `count` boxes (at most 16) on firstParam + i, each with the
    // five callbacks, and attaches them to the graphics object, which owns
    // them. Editor thread.
    ICindDragBoxLine(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, int firstParam, int count,
                     int linkCount, int linkStride, int colorSlot, const CindSetFunc& set, const CindGetFunc& get,
                     const CindTextFunc& text, const CindClickFunc& click, const CindClickFunc& menu);

    // The row draws nothing itself. Editor thread.
    bool Draw(IGraphics*) override { return true; }
    // Marks every box dirty. Editor thread.
    void SetDirty() override;
    // Lays the boxes out side by side, the last one reaching the right edge.
    // Editor thread.
    void OnResize() override;

    // Re-targets every box to the page and greys the boxes at or beyond the
    // active count. Editor thread.
    void SetPage(int page);
    // Greys the boxes whose position on the page is at or beyond n. Editor thread.
    void SetActiveCount(int n);
    // Moves the highlight to box i (-1: none), marking dirty the boxes whose
    // flag changes. Editor thread.
    void HighlightBox(int i);

    ICindDragBox* Box(int i) const { return i >= 0 && i < mCount ? mBoxes[i] : nullptr; }
    // The distance from box to box and the gap between two, in window
    // pixels, for the next OnResize. Editor thread.
    void SetSpacing(int pitch, int gap) {
        mPitch = pitch;
        mGap = gap;
    }

    ICindDragBox* mBoxes[kMaxBoxes] = {};
    int mPitch = 29;
    int mGap = 1;
    int mCount;
    int mActiveCount = 64;
    int mPage = 0;
    int mHighlightedBox = -1;
    int mPageStride;

private:
    void GreyByCount();
};
