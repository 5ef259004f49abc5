// The small controls every panel uses: text labels in six styles (some
// bound to a parameter), the program-name and chain-name fields, the
// option marks of the lane bars, and the round lights of lane titles, LED
// bars and block buttons. They draw with skin colours and scaled sizes,
// and reach the model only through the callbacks the editor builder binds.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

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

// What a name field names.
enum CindEditType_t { kEditNone = 0, kEditProgramName = 1, kEditChainName = 2 };

class ICindEdit : public IControl {
public:
    static constexpr int kTextSize = 104;
    static constexpr int kMaxNameLen = 47;  // names stored in the bank

    using CommitFunc = std::function<void(CindEditType_t kind, const char* text)>;
    using EnabledFunc = std::function<bool(CindEditType_t kind)>;
    using ClickFunc = std::function<void(CindEditType_t kind, IRECT* rect)>;

    // colorSlot 0 draws no background. Editor thread.
    ICindEdit(IGraphics* graphics, uint32_t pageMask, int colorSlot, CommitFunc commit, EnabledFunc enabled,
              ClickFunc click);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    bool Draw(IGraphics* graphics) override;
    // The committed entry: names are cut to 47 characters, stored, drawn and
    // handed to the commit callback.
    void TextFromTextEntry(const char* text) override;

    // Copies at most 103 characters; marks dirty only when the text changed.
    // Editor thread.
    void SetText(const char* text);
    const char* GetText() const { return mFieldText; }

    // Which name the field edits. Editor thread.
    void SetKind(CindEditType_t kind) { mKind = kind; }

    CindEditType_t mKind = kEditNone;
    CommitFunc mCommit;
    EnabledFunc mEnabled;
    ClickFunc mClickFunc;
    // From the press that opened the entry until it is committed; the field
    // draws nothing meanwhile so that the entry box stands alone.
    bool mEntryOpen = false;
    int mPanelSlot;
    char mFieldText[kTextSize] = {};

private:
    // Clears the entry flag once the window no longer holds an entry for
    // this field; answers the flag.
    bool EntryStillOpen();
};

// Mark kinds.
enum CindMarkKind {
    kMarkToggle = 0,     // a 0/1 parameter
    kMarkGateView = 1,   // the gate lane's view popup
    kMarkScaleView = 2,  // a scale-step lane's view popup
    kMarkSoloMute = 3,   // a drum lane's solo and mute
    kMarkRoll = 4,       // a drum lane's roll
};

class ICindMark : public IControl {
public:
    // set and get must both be bound; menu may be empty. Editor thread.
    ICindMark(IGraphics* graphics, int paramIdx, int kind, CindSetFunc set, CindGetFunc get, CindClickFunc menu);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    bool Draw(IGraphics* graphics) override;

    int mKind;
    CindSetFunc mSet;
    CindGetFunc mGet;
    CindClickFunc mMenu;
    bool mHover = false;

private:
    int Get(int param) { return mGet(param, mTag, nullptr, nullptr); }
    void ShowViewMenu(int items);
    void DrawFrame(IGraphics* graphics);
    void DrawLetter(IGraphics* graphics, const char* letter, const IColor& color);
    void DrawToggle(IGraphics* graphics);
    void DrawSoloMute(IGraphics* graphics);
    void DrawRoll(IGraphics* graphics);
};

class ICindLED : public IControl {
public:
    // framed draws a ring in the outline colour. Editor thread.
    ICindLED(IGraphics* graphics, uint32_t pageMask, bool framed, int colorSlot);

    // Computes every pixel of the draw rectangle. Editor thread.
    bool Draw(IGraphics* graphics) override;

    // Switches the light; a change marks it dirty. Editor thread.
    void SetOn(bool on) {
        if (mLit == on) return;
        mLit = on;
        SetDirty();
    }

    bool mLit = false;
    bool mFramed;
    int mPanelSlot;
};
