/*
 * Base control behaviour. It keeps the draw and target rectangles, the parameter index with its
 * link offsets, visibility, grey-out and a dirty flag, and it gives empty input handlers for
 * subclasses to override. State changes assert the editor thread whenever a graphics object is
 * set. Two free helpers map blend methods to LICE modes and keys to a dense code.
 */
#include "editor/IControl.h"

#include "editor/IGraphics.h"

#include <cassert>

int LiceModeOfBlend(int method) {
    switch (method) {
        case kBlendCopy: return 0;
        case kBlendAdd: return 0x10001;
        case kBlendDodge: return 0x10002;
        default: return 0x10000;
    }
}

// Space gives 0, the arrows from kKeyUp to kKeyRight count up from 1, digits give 5..14 and
// letters 15..40. Upper and lower case share a code, so 'c' and 'C' both give 17; anything else
// gives -1.
int KeyCodeOf(int key) {
    if (key == kKeySpace) return 0;
    if (key >= kKeyUp && key <= kKeyRight) return 1 + (key - kKeyUp);
    if (key >= '0' && key <= '9') return 5 + (key - '0');
    if (key >= 'A' && key <= 'Z') return 15 + (key - 'A');
    if (key >= 'a' && key <= 'z') return 15 + (key - 'a');
    return -1;
}

IControl::IControl(const IRECT& rect, IGraphics* graphics, int paramIdx, int linkCount, int linkStride, IBlend blend)
    : mGraphics(graphics),
      mDrawRect(rect),
      mTargetRect(rect),
      mParamIdx(paramIdx),
      mBaseParamIdx(paramIdx),
      mLinkCount(linkCount),
      mLinkStride(linkStride),
      mBlend(blend) {}

void IControl::SelectLink(int link) {
    // Link n addresses the parameter n * mLinkStride after the base, so base 200, stride 8, link 2
    // gives 216, and link 0 restores the base.
    mParamIdx = mBaseParamIdx + link * mLinkStride;
    SetDirty();
}

void IControl::OnMouseDown(int, int, IMouseMod*) {}
void IControl::OnMouseUp(int, int, IMouseMod*) {}
void IControl::OnMouseDrag(int, int, int, int, IMouseMod*) {}
void IControl::OnMouseDblClick(int, int, IMouseMod*) {}
void IControl::OnMouseWheel(int, int, IMouseMod*, int) {}
bool IControl::OnKeyDown(int, int, int) { return false; }
void IControl::OnMouseOver(int, int, IMouseMod*) {}
void IControl::OnMouseOut() {}
void IControl::TextFromTextEntry(const char*) {}
void IControl::OnResize() {}

// A control without graphics has no thread to check, so the assert passes.
void IControl::AssertEditorThread() const { assert(!mGraphics || mGraphics->OnEditorThread()); }

void IControl::SetVisible(bool visible, bool force) {
    AssertEditorThread();
    // force marks the control dirty even when the visibility is unchanged.
    if (mVisible != visible) {
        mVisible = visible;
        SetDirty();
    } else if (force) {
        SetDirty();
    }
}

void IControl::GrayOut(bool grey) {
    AssertEditorThread();
    mGreyed = grey;
    // Greying shows as a blend weight of a quarter.
    mBlend.weight = grey ? 0.25f : 1.0f;
    SetDirty();
}

bool IControl::IsHit(int x, int y) {
    const IRECT& r = mTargetRect;
    // An empty target rectangle is never hit, and the right and bottom edges lie outside.
    if (r.Empty()) return false;
    return x >= r.L && x < r.R && y >= r.T && y < r.B;
}

void IControl::SetDirty() {
    AssertEditorThread();
    mDirty = true;
}

void IControl::SetClean() { mDirty = false; }

bool IControl::IsDirty() { return mDirty; }

IRECT IControl::OpaqueRect() const { return IRECT(); }
