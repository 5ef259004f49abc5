// The LED bar: a row of up to 16 lights of which one burns, showing the
// playing step of the visible page (16 lights) or a page of the pattern (4
// lights). On the 16-light bar two clicks pick two steps to swap. The bar
// draws nothing itself: its frame and lights are attached to the graphics
// object and draw themselves; the bar places them and keeps the state the
// editor's timer blinks by.
#pragma once

#include "editor/IControl.h"

#include <functional>

class ICindLED;
class ICindLEDBarFrame;

class ICindLEDBar : public IControl {
public:
    static constexpr int kMaxLEDs = 16;
    // The bar whose lights stand for the steps of a page and take clicks.
    static constexpr int kStepLEDs = 16;
    // Timer ticks a swapped step's light still blinks.
    static constexpr int kSwapBlinks = 4;

    // (first step, second step)
    using SwapFunc = std::function<void(int from, int to)>;

    // Makes the frame (shown when `frame` is set), then `count` lights (at
    // most 16) with the given ring flag and colour slot, attaching each to
    // the graphics object, which then owns them. offset, pitch and size are
    // design pixels until the layout pass scales them. Editor thread.
    ICindLEDBar(IGraphics* graphics, int count, bool ledFramed, bool frame, int offset, int pitch, int size,
                int colorSlot, SwapFunc swapCallback);
    ~ICindLEDBar() override;
    ICindLEDBar(const ICindLEDBar&) = delete;
    ICindLEDBar& operator=(const ICindLEDBar&) = delete;

    // A left click on a light of the step bar picks its step (16 x page + light).
    // Editor thread.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    // The frame and lights draw themselves. Editor thread.
    bool Draw(IGraphics*) override { return true; }
    // Places the frame over the bar and the lights in a row. Editor thread.
    void OnResize() override;

    // Lights light n (none for an n outside the row) and darkens the one lit
    // before. Editor thread.
    void SetLit(int n);
    // One click of the swap protocol: the first click selects a step, a click
    // on another step swaps the two, a click on the same step or a step of -1
    // cancels. Editor thread.
    void SelectStep(int step);

    // The lights' offset from the bar's left edge, their pitch and size, in
    // window pixels, for the next OnResize. Editor thread.
    void SetGeometry(int offset, int pitch, int ledSize) {
        mOffset = offset;
        mPitch = pitch;
        mLEDSize = ledSize;
    }
    // Drops a selected step: its light goes dark unless it is the lit one,
    // and no swap blinks are owed. Editor thread.
    void ClearSelection();
    // One timer tick of the selected light's blink. Editor thread.
    void BlinkSelected();

    // Light i, null outside the row. Editor thread.
    ICindLED* LED(int i) const { return i >= 0 && i < mLEDCount ? mLEDs[i] : nullptr; }

    SwapFunc mSwapCallback;
    ICindLED* mLEDs[kMaxLEDs] = {};
    ICindLEDBarFrame* mFrame;
    int mLitLED = -1;
    int mFirstStep = -1;
    int mSelectedLED = -1;
    int mBlinkPhase = 0;
    int mBlinksOwed = 0;
    int mPage = 0;
    int mLEDCount;
    int mOffset;
    int mPitch;
    int mLEDSize;

private:
    // Darkens light i when it exists and marks it dirty.
    void Darken(int i);
    // Without a graphics object nothing owns the parts but the bar.
    bool mOwnsParts;
};
