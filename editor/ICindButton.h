// Push buttons that run one command each (program, chain and page steps,
// the operation-mode screen's answers), and the main menu's "MENU" button.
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
