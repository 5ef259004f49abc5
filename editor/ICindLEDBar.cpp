/*
 * Places a frame and a row of lights that are separate controls, and holds the state they show:
 * the lit index, a pending swap selection and blink counters. SetLit moves the one burning light.
 * SelectStep runs the two-click swap and calls the swap callback. BlinkSelected, called once per
 * timer tick, toggles the selected light and counts down the blinks owed after a swap.
 */
#include "editor/ICindLEDBar.h"

#include "editor/CindControlKit.h"
#include "editor/ICindLED.h"
#include "editor/ICindLEDBarFrame.h"
#include "editor/IGraphics.h"

#include <algorithm>

ICindLEDBar::ICindLEDBar(IGraphics* graphics, int count, bool ledFramed, bool frame, int offset, int pitch, int size,
                         int colorSlot, SwapFunc swapCallback)
    : IControl(IRECT(), graphics, -1, 1, 0),
      mSwapCallback(std::move(swapCallback)),
      mLEDCount(std::clamp(count, 0, kMaxLEDs)),
      mOffset(offset),
      mPitch(pitch),
      mLEDSize(size),
      mOwnsParts(!graphics) {
    mPageMask = kPageMatrix;
    mFrame = new ICindLEDBarFrame(graphics, kPageMatrix);
    mFrame->mShown = frame;
    if (graphics) graphics->AttachControl(mFrame);
    for (int i = 0; i < mLEDCount; ++i) {
        mLEDs[i] = new ICindLED(graphics, kPageMatrix, ledFramed, colorSlot);
        if (graphics) graphics->AttachControl(mLEDs[i]);
    }
}

ICindLEDBar::~ICindLEDBar() {
    // Attached parts belong to the graphics object, which may have freed
    // them already.
    if (!mOwnsParts) return;
    delete mFrame;
    for (int i = 0; i < mLEDCount; ++i) delete mLEDs[i];
}

void ICindLEDBar::OnResize() {
    const int lw = ControlScale().lineWidth;
    const IRECT& r = mDrawRect;
    FitPart(mFrame, r);
    // Centres the lights inside the frame's line width: T=0, B=19, lw=1 and size 8 give 0 + (20 -
    // 2 - 8)/2 + 1 = 6.
    const int top = r.T + (r.B - r.T + 1 - 2 * lw - mLEDSize) / 2 + lw;
    // A positive offset adds half the spare space of one pitch: L=0, offset 10, pitch 12, size 8
    // give 10 + (12 - 8 - 1)/2 = 11.
    const int first = mOffset <= 0 ? r.L : r.L + mOffset + (mPitch - mLEDSize - 1) / 2;
    for (int i = 0; i < mLEDCount; ++i) {
        const int left = first + i * mPitch;
        FitPart(mLEDs[i], IRECT(left, top, left + mLEDSize - 1, top + mLEDSize - 1));
    }
}

void ICindLEDBar::Darken(int i) {
    if (ICindLED* led = LED(i)) {
        led->mLit = false;
        led->SetDirty();
    }
}

void ICindLEDBar::ClearSelection() {
    if (mSelectedLED < 0) return;
    // The lit light keeps burning, because it shows the playing step.
    if (ICindLED* led = LED(mSelectedLED); led && led != LED(mLitLED)) {
        led->mLit = false;
        led->SetDirty();
    }
    mFirstStep = mSelectedLED = -1;
    mBlinksOwed = 0;
}

void ICindLEDBar::BlinkSelected() {
    ICindLED* led = LED(mSelectedLED);
    if (led == nullptr) return;
    // A selected light toggles every second tick; after a swap the target
    // light toggles on each tick it still owes, then goes dark.
    if (mBlinkPhase == 0 || mBlinksOwed > 0) {
        led->mLit = !led->mLit;
        led->SetDirty();
        mBlinkPhase = 2;
        // The tick that brings the count to zero forces the light dark and ends the selection.
        if (mBlinksOwed > 0 && --mBlinksOwed == 0) {
            led->mLit = false;
            led->SetDirty();
            mFirstStep = mSelectedLED = -1;
        }
    }
    --mBlinkPhase;
}

void ICindLEDBar::SetLit(int n) {
    // An n outside the row still darkens the old light and becomes the lit index.
    if (n == mLitLED) return;
    Darken(mLitLED);
    if (ICindLED* led = LED(n)) {
        led->mLit = true;
        led->SetDirty();
    }
    mLitLED = n;
}

void ICindLEDBar::OnMouseDown(int x, int, IMouseMod* mod) {
    // Only x is tested, so a click anywhere in a light's column picks it.
    if (mLEDCount != kStepLEDs || !mod || !mod->L) return;
    for (int i = 0; i < mLEDCount; ++i) {
        const IRECT& r = mLEDs[i]->mDrawRect;
        // Light 3 on page 2 is step 3 + 16 x 2 = 35.
        if (r.L <= x && x <= r.R) SelectStep(i + kStepLEDs * mPage);
    }
}

void ICindLEDBar::SelectStep(int step) {
    // Any step below 0 cancels like -1: a negative step has no light to
    // select and nothing to swap with.
    if (step == mFirstStep || step < 0) {
        Darken(mSelectedLED);
        mFirstStep = mSelectedLED = -1;
        return;
    }
    // The light is the step within its page: step 35 gives light 3.
    const int led = step % kStepLEDs;
    // A step whose light this bar does not have cannot be picked.
    if (led >= mLEDCount) return;
    if (mSelectedLED >= 0) {
        Darken(mSelectedLED);
        // The callback gets the first step and the new one. The newly clicked light then owes
        // kSwapBlinks fast blinks.
        if (mFirstStep >= 0 && mSwapCallback) mSwapCallback(mFirstStep, step);
        mSelectedLED = led;
        mBlinksOwed = kSwapBlinks;
        mFirstStep = -1;
        return;
    }
    mSelectedLED = led;
    mLEDs[led]->mLit = true;
    mLEDs[led]->SetDirty();
    mFirstStep = step;
}
