// The editor's small fixed controls: push buttons that run one command each,
// labelled check boxes bound to a parameter, the round buttons that pick the
// chain variation, and the line-art arrows of the chain and drum panels.
// They draw with skin colours and scaled sizes and reach the plug-in only
// through the callbacks the editor builder binds.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

#include <functional>

namespace cindral {
class ArpEngine;
}

// Button contents: the caption, or a triangle shape.
enum CindButtonVariant {
    kButtonCaption = 0,
    kButtonLeft = 1,   // double triangle pointing left; backwards for a step or shift
    kButtonRight = 2,  // double triangle pointing right; forwards
    kButtonDown = 3,   // one triangle pointing down
};

// What a press does.
enum CindButtonKind {
    kButtonMenu = 1,           // the main menu (ICindMainMenuButton)
    kButtonShift = 2,          // shift the pattern by one step
    kButtonProgramStep = 3,    // previous or next program
    kButtonProgramChoose = 4,  // the program chooser
    kButtonNotesOff = 5,       // all notes off while pressed
    kButtonCondition = 6,      // flip the condition view of the playing variation
};

// What a button reaches of its plug-in object.
struct CindButtonHooks {
    // Runs `work` on the engine the editor shows, with the plug-in lock held.
    std::function<void(const std::function<void(cindral::ArpEngine&)>& work)> withEngine;
    // The program chooser at `rect` for `param`; `apply` selects the chosen
    // program. Called without the plug-in lock.
    std::function<void(const IRECT& rect, int param, bool apply)> programChooser;
};

class ICindButton : public IControl {
public:
    static constexpr int kCaptionSize = 24;
    static constexpr const char* kConditionForward = "cond >>";
    static constexpr const char* kConditionBack = "cond <<";

    // colorSlot is the panel behind the button. Editor thread.
    ICindButton(IGraphics* graphics, const char* caption, uint32_t pageMask, int colorSlot, int kind, int variant,
                CindButtonHooks hooks = {});

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    // Only the notes-off button reacts to the release.
    void OnMouseUp(int x, int y, IMouseMod* mod) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    bool Draw(IGraphics* graphics) override;

    // Copies at most 23 characters and marks the button dirty. Editor thread.
    void SetCaption(const char* caption);
    const char* GetCaption() const { return mCaption; }

    int mVariant;
    int mKind;
    bool mHover = false;
    int mPanelSlot;
    char mCaption[kCaptionSize] = {};
    CindButtonHooks mHooks;

private:
    void StepProgram(cindral::ArpEngine& engine) const;
    void SendNotesOff(int value);
    void DrawTriangles(IGraphics* graphics, const IColor& color, float f);
};

// The "MENU" button: a press opens the editor's main menu.
class ICindMainMenuButton : public ICindButton {
public:
    // (graphics, button rectangle); the builder binds the plug-in's main menu.
    using ShowMenuFunc = std::function<void(IGraphics* graphics, const IRECT& rect)>;

    // Editor thread.
    ICindMainMenuButton(IGraphics* graphics, int colorSlot, ShowMenuFunc showMenu);

    // Any button opens the menu, anchored at the draw rectangle. Editor thread.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;

    ShowMenuFunc mShowMenu;
};

// A box and caption bound to a 0/1 parameter.
class ICindCheckBox : public IControl {
public:
    static constexpr int kCaptionSize = 32;

    // set and get must be bound; menu may be empty (right presses are then
    // ignored). colorSlot 0 draws no background. Editor thread.
    ICindCheckBox(IGraphics* graphics, int paramIdx, int linkCount, int linkStride, const char* caption,
                  uint32_t pageMask, uint32_t modeMask, int colorSlot, CindSetFunc set, CindGetFunc get,
                  CindClickFunc menu);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    void OnMouseOver(int x, int y, IMouseMod* mod) override;
    void OnMouseOut() override;
    bool Draw(IGraphics* graphics) override;
    // The caption may run past the rectangle; the background is filled to
    // its end.
    IRECT PaintedRect() const override;

    const char* GetCaption() const { return mCaption; }

    char mCaption[kCaptionSize] = {};
    CindSetFunc mSet;
    CindGetFunc mGet;
    CindClickFunc mMenu;
    bool mHover = false;
    int mPanelSlot;

private:
    int Get() const { return mGet ? mGet(mParamIdx, mTag, nullptr, nullptr) : 0; }
    // The mark's square and the caption's text and area. Editor thread.
    IRECT MarkBox() const;
    IText CaptionText() const;
    IRECT CaptionArea() const;
};

// One of the three round buttons that pick the chain variation.
class ICindCircle : public IControl {
public:
    // Editor thread.
    ICindCircle(IGraphics* graphics, int colorSlot, CindSetFunc set);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    bool Draw(IGraphics* graphics) override;

    // The variation a press selects. Editor thread.
    void SetValue(int value) { mValue = value; }

    CindSetFunc mSet;
    int mPanelSlot;
    // Fills the circle (a variation that has content); a change marks it
    // dirty. Editor thread.
    void SetFilled(bool filled) {
        if (mFilled == filled) return;
        mFilled = filled;
        SetDirty();
    }

    bool mFilled = false;
    int mValue = 0;
};

// Connector line art: an L-shaped arrow with a rounded corner (directions 0
// and 1), a straight arrow (2) or a stepped arrow (3).
class ICindArrow : public IControl {
public:
    // Editor thread.
    ICindArrow(IGraphics* graphics, uint32_t pageMask, uint32_t modeMask, int colorSlot, int direction);

    // Editor thread.
    bool Draw(IGraphics* graphics) override;

    int mDirection;
    int mPanelSlot;

private:
    enum Head { kHeadUp, kHeadRight };
    // Two arms 3s long at 45 degrees from the apex, each s pixels thick; the
    // thickness grows along `grow` (+1 or -1) across the shaft.
    void DrawHead(IGraphics* graphics, int ax, int ay, Head head, int s, int grow, LICE_pixel color);
};
