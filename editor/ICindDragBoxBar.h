// Lane bars: the bar that puts a frame, a title with its light, option marks
// and a box row together, the lane title that selects its lane, and the
// framed rectangle in bar colours. The bar is a container: not attached, it
// draws nothing itself, and its attached parts are drawn one by one.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

class ICindDragBoxBar;
class ICindDragBoxLine;
class ICindLabel;
class ICindLED;
class ICindMark;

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
