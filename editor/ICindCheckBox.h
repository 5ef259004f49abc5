// Labelled check boxes bound to a 0/1 parameter.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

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
