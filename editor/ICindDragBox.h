// Parameter boxes: the value box that shows a value text and edits the
// value by drag, wheel and press; the store mark, a small square whose
// pixel letter tells where the parameter is stored; and the parameter box
// that owns a value box, a caption and a store mark and adds two step
// arrows. Only the parameter box is attached to the graphics object; it
// lays out, draws and routes the mouse to its parts.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

#include <utility>

class ICindLabel;

class ICindDragBox : public IControl {
public:
    // Editor thread.
    ICindDragBox(IGraphics* graphics, int paramIdx, int linkCount, int linkStride, int colorSlot, uint32_t pageMask,
                 uint32_t modeMask);

    // Editor thread, as every handler below. A greyed box ignores presses
    // with the left button, drags and the wheel.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseUp(int x, int y, IMouseMod* mod) override;
    void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) override;
    void OnMouseWheel(int x, int y, IMouseMod* mod, int delta) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    bool Draw(IGraphics* graphics) override;
    // The bordered box, round or square, writes its whole rectangle.
    IRECT OpaqueRect() const override { return mDrawRect; }

    // Binds the box to its parameter functions. Editor thread.
    void SetCallbacks(CindSetFunc set, CindGetFunc get, CindTextFunc text, CindClickFunc click, CindClickFunc menu) {
        mSet = std::move(set);
        mGet = std::move(get);
        mTextFunc = std::move(text);
        mClick = std::move(click);
        mMenu = std::move(menu);
    }

    // Marks dirty unless a parameter box owns this box. Editor thread.
    void SetDirtyUnlessEmbedded() {
        if (!mEmbedded) SetDirty();
    }

    // Switches the highlight (a drum trigger light); a change marks the box
    // dirty unless a parameter box owns it. Editor thread.
    void SetLight(bool on) {
        if (mHighlighted == on) return;
        mHighlighted = on;
        SetDirtyUnlessEmbedded();
    }

    // Set when a parameter box owns the box; its owner is redrawn instead.
    bool mEmbedded = false;
    CindSetFunc mSet;
    CindGetFunc mGet;
    CindTextFunc mTextFunc;
    CindClickFunc mClick;
    CindClickFunc mMenu;
    bool mHover = false;
    // Set from outside: chain-slot highlight and drum trigger lights.
    bool mHighlighted = false;
    float mRadius = 0.0f;  // corner radius in design pixels, 0 square
    int mDragStartValue = 0, mLastDragValue = 0, mDragStartY = 0;
};

class ICindDragBoxMark : public IControl {
public:
    // colorSlot 0 or below takes the main panel's slot. Editor thread.
    ICindDragBoxMark(IGraphics* graphics, int storeCode, uint32_t pageMask, uint32_t modeMask, int colorSlot);

    // Editor thread.
    bool Draw(IGraphics* graphics) override;
    // True while the skin hides the mark and it is not highlighted: then it
    // only erases its corner. Editor thread.
    bool ErasesOnly() const;

    // The letter of a store code ('P', 'B', 'C', 'G'), 0 for a code without
    // a mark. Any thread.
    static char LetterOf(int storeCode);
    // Row i of letter's pattern in the size band, bit k = column k from the
    // left; 0 beyond the band's rows. Any thread.
    static uint32_t LetterRow(char letter, int band, int row);

    int mStoreCode;
};

// The parameter box of the panels: a value box with its caption, its store
// mark and two step arrows (the "Bt" of its design name, buttons), which
// it lays out, draws and routes the mouse to.
class ICindDragBoxBt : public IControl {
public:
    enum { kArrowsBoth = 0, kArrowsNone = 1 };

    // Creates its value box (taking the five callbacks), caption and store
    // mark, and deletes them with itself. Editor thread.
    ICindDragBoxBt(IGraphics* graphics, int paramIdx, int linkCount, int linkStride, int arrowMode, const char* caption,
                   uint32_t pageMask, uint32_t modeMask, int colorSlot, int storeCode, CindSetFunc set, CindGetFunc get,
                   CindTextFunc text, CindClickFunc click, CindClickFunc menu);
    ~ICindDragBoxBt() override;
    ICindDragBoxBt(const ICindDragBoxBt&) = delete;
    ICindDragBoxBt& operator=(const ICindDragBoxBt&) = delete;

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseUp(int x, int y, IMouseMod* mod) override;
    void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) override;
    void OnMouseWheel(int x, int y, IMouseMod* mod, int delta) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    bool Draw(IGraphics* graphics) override;
    // The caption may run past the box.
    IRECT PaintedRect() const override;
    // Lays out the parts inside the rectangle the layout pass has set.
    void OnResize() override;

    // Greys or restores the three parts (not the parameter box itself).
    // Editor thread.
    void SetGreyed(bool grey);
    // Highlights the box and its value box together. Editor thread.
    void SetHighlighted(bool on);

    ICindDragBox* ValueBox() const { return mBox; }
    // Binds the box and its value box to link `link` of the parameters they
    // were made over (base + link x stride) and marks the box dirty. Editor
    // thread.
    void SelectLink(int link);
    ICindLabel* Caption() const { return mCaption; }
    ICindDragBoxMark* StoreMark() const { return mMark; }

    int mArrowMode;
    int mPanelSlot;
    bool mHover = false;
    bool mDragInProgress = false;
    bool mHighlighted = false;
    IRECT mLeftArrow, mRightArrow;

private:
    // The columns of the value box: a press left of lo or right of hi is on
    // an arrow.
    struct ValueSpan {
        int lo, hi;
    };
    ValueSpan ValueColumns() const;
    bool InValueZone(int x, int y) const;
    void StepValue(int step);
    void DrawFlatArrow(IGraphics* graphics, const IRECT& r, bool left);
    void DrawBoxArrow(IGraphics* graphics, const IRECT& r, bool left);

    ICindDragBox* mBox;
    ICindLabel* mCaption;
    ICindDragBoxMark* mMark;
};
