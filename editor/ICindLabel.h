// Text labels in six styles, some bound to a parameter: captions, the info
// panel's lines, the lane titles' texts. They draw with skin colours and
// scaled sizes, and reach the model only through the callbacks the editor
// builder binds.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

#include <cstddef>

// Label styles: face, size and colour pair.
enum CindLabelStyle {
    kLabelCaption = 0,    // "Oxanium Medium", caption size
    kLabelInfo = 1,       // "Oxanium Regular", 13, info-panel colour
    kLabelSemiBold = 2,   // "Oxanium SemiBold", 12
    kLabelSmall = 3,      // "Oxanium Medium", small size
    kLabelUnderline = 4,  // as the caption, underlined
    kLabelBar = 5,        // "Oxanium Bold", bold size, bar colours
};

// Label alignment: anything but left and right centres.
enum CindLabelAlign { kLabelLeft = 0, kLabelCentre = 1, kLabelRight = 2 };

class ICindLabel : public IControl {
public:
    static constexpr int kTextSize = 256;

    // paramIdx 0 or below leaves the label unbound (it ignores the mouse).
    // Editor thread.
    ICindLabel(IGraphics* graphics, int paramIdx, int style, uint32_t pageMask, uint32_t modeMask, int align,
               int verticalCentre, int colorSlot, CindSetFunc set, CindGetFunc get, CindClickFunc click);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod) override;
    void OnMouseWheel(int x, int y, IMouseMod* mod, int delta) override;
    bool Draw(IGraphics* graphics) override;
    // A left-aligned caption erases and draws its text's width, which may
    // run past its rectangle.
    IRECT PaintedRect() const override;
    // Forgets the measured width: the next drawing measures again.
    void OnResize() override;

    // Copies at most 255 characters; marks dirty only when the text changed.
    // Editor thread.
    void SetText(const char* text);
    // What a left press writes through the set callback. Editor thread.
    void SetValue(int value) { mValue = value; }

    const char* GetText() const { return mLabelText; }
    int MeasuredWidth() const { return mMeasuredWidth; }

    int mStyle;
    int mAlign;
    int mVerticalCentre;
    CindSetFunc mSet;
    CindGetFunc mGet;
    CindClickFunc mClick;
    char mLabelText[kTextSize] = {};
    // Drawn as hovered; the refresh sets it on the selected lane's title.
    bool mSelected = false;
    int mPanelSlot;          // the panel behind: erase colour and greying target
    int mMeasuredWidth = 0;  // text width + 2, 0 until measured
    int mValue = 0;
    int mDragStartValue = 0, mLastDragValue = 0, mDragStartY = 0;

private:
    // Set by a press that read the value; a drag without one has no start
    // to measure from.
    bool mDragArmed = false;
    // The text changed since it was measured: the next drawing erases the
    // old width, then measures the new text.
    bool mRemeasure = false;

    void StyleText(IText* text) const;
};

// Stores the text cut to size - 1 characters (at most ICindLabel::kTextSize
// - 1); true when the stored text changed. Labels and name fields keep their
// texts so. Editor thread.
bool StoreText(char* dest, size_t size, const char* text);
