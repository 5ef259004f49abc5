// Lane bars and box rows: a row of up to 16 value boxes over a run of
// parameters with paging and an active count; the lane bar that puts a
// frame, a title with its light, option marks and a row together; the lane
// title that selects its lane; and the framed rectangles in bar colours.
// Row and bar are containers: not attached, they draw nothing themselves,
// and their attached parts are drawn one by one.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

class ICindDragBox;
class ICindDragBoxBar;
class ICindLabel;
class ICindLED;
class ICindMark;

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

// The lane title: its light and its bar-style label; a press selects the lane.
class ICindBarLabel : public IControl {
public:
    // The label shows the lane index as its value. Editor thread.
    ICindBarLabel(IGraphics* graphics, int laneIndex, const CindSetFunc& set, const CindGetFunc& get);
    ~ICindBarLabel() override;
    ICindBarLabel(const ICindBarLabel&) = delete;
    ICindBarLabel& operator=(const ICindBarLabel&) = delete;

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    bool Draw(IGraphics* graphics) override;
    void OnResize() override;
    // The light and the label are not attached: the title draws them, so a
    // part marked dirty makes the title dirty, and drawing it cleans them.
    // Editor thread.
    bool IsDirty() override;
    void SetClean() override;

    ICindDragBoxBar* mOwner = nullptr;
    ICindLED* mLight;
    ICindLabel* mLabel;
    bool mHover = false;
};

// A framed rectangle in the bar colours.
class ICindFrameRect : public IControl {
public:
    // Editor thread.
    ICindFrameRect(IGraphics* graphics, uint32_t pageMask);
    bool Draw(IGraphics* graphics) override;
    // The bar frame fills its whole rectangle first.
    IRECT OpaqueRect() const override { return mDrawRect; }
};

// The frame an LED bar puts around its lights, drawn while its owner shows it.
class ICindLEDBarFrame : public IControl {
public:
    // Editor thread.
    ICindLEDBarFrame(IGraphics* graphics, uint32_t pageMask);
    bool Draw(IGraphics* graphics) override;
    // Shown, the bar frame fills its whole rectangle first.
    IRECT OpaqueRect() const override { return mShown ? mDrawRect : IRECT(); }

    bool mShown = false;
};

class ICindDragBoxBar : public IControl {
public:
    // Creates the frame, title and marks (attached, owned by the graphics
    // object) and the row (owned by the bar). Editor thread.
    ICindDragBoxBar(IGraphics* graphics, int laneIndex, const char* caption, int laneCode, const CindSetFunc& set,
                    const CindGetFunc& get, const CindTextFunc& text, const CindClickFunc& click,
                    const CindClickFunc& menu);
    ~ICindDragBoxBar() override;
    ICindDragBoxBar(const ICindDragBoxBar&) = delete;
    ICindDragBoxBar& operator=(const ICindDragBoxBar&) = delete;

    // The bar draws nothing itself. Editor thread.
    bool Draw(IGraphics*) override { return true; }
    // Marks the frame, the title, the marks of the current operation mode
    // and the row dirty. Editor thread.
    void SetDirty() override;
    // Lays out frame, title, marks and row. Editor thread.
    void OnResize() override;

    ICindBarLabel* mTitle;
    ICindFrameRect* mFrame;
    ICindMark* mGateMark = nullptr;       // gate lane's view
    ICindMark* mPolyMark = nullptr;       // polyphonic octave or key select
    ICindMark* mSoloMark = nullptr;       // drum solo and mute
    ICindMark* mRollMark = nullptr;       // drum roll
    ICindMark* mOneStringMark = nullptr;  // guitar one-string polyphony
    ICindDragBoxLine* mRow;
    int mLaneIndex;
    int mLaneCode;

private:
    int OperationMode() const;
};
