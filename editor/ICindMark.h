// The option marks of the lane bars: a 0/1 parameter's toggle, the gate and
// scale-step lanes' view popups, a drum lane's solo and mute and its roll.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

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
