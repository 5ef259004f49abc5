// The control base: rectangles, the bond to parameters, visibility, greying,
// the dirty flag and the page and operation-mode masks that decide whether a
// control exists at all on the current editor page and in the current mode.
// Controls live on the editor thread; other threads post to the editor's
// mailbox instead of touching them.
#pragma once

#include "platform/Kit.h"

#include <cstdint>

class IGraphics;

// How a control's drawing mixes its colours.
struct IBlend {
    int method = 0;
    float weight = 1.0f;
};

// Blend methods of the drawing primitives: 0 copy honouring the colour's
// alpha, 1 plain copy, 2 add, 3 colour dodge; anything else as 0.
enum IBlendMethod { kBlendAlphaCopy = 0, kBlendCopy = 1, kBlendAdd = 2, kBlendDodge = 3 };

// The drawing mode of a blend method. Any thread.
int LiceModeOfBlend(int method);

// Editor pages: bits of a control's page mask and of the graphics object's.
enum EditorPage : uint32_t {
    kPageAlways = 1,
    kPageLeftMain = 2,
    kPageLeftSettings = 4,
    kPageChain1 = 16,
    kPageChain2 = 32,
    kPageChain3 = 64,
    kPageMatrix = 256,
};
constexpr uint32_t kPagesAfterBuild = kPageAlways | kPageLeftMain | kPageChain1 | kPageChain2 | kPageMatrix;
constexpr uint32_t kAllModes = 255;

// The mode-mask bit of operation mode m (1-based). Any thread.
constexpr uint32_t ModeBit(int mode) { return 1u << (mode - 1); }

// Keys a control can receive, with their codes: space 0, up, down, left,
// right 1..4, digits 5..14, letters (either case) 15..40.
enum IKey : int {
    kKeySpace = ' ',
    kKeyUp = 0x10001,
    kKeyDown,
    kKeyLeft,
    kKeyRight,
    kKeyF1 = 0x10101,  // F1..F12 follow; they have no code
};

// The code of a key (a character or an IKey), -1 for a key without one.
// Any thread.
int KeyCodeOf(int key);

class IControl {
public:
    // Editor thread.
    IControl(const IRECT& rect, IGraphics* graphics, int paramIdx = -1, int linkCount = 1, int linkStride = 0,
             IBlend blend = IBlend());
    virtual ~IControl() = default;

    // Mouse and key handlers, called by the window procedure. Editor thread.
    virtual void OnMouseDown(int x, int y, IMouseMod* mod);
    virtual void OnMouseUp(int x, int y, IMouseMod* mod);
    virtual void OnMouseDrag(int x, int y, int dX, int dY, IMouseMod* mod);
    virtual void OnMouseDblClick(int x, int y, IMouseMod* mod);
    virtual void OnMouseWheel(int x, int y, IMouseMod* mod, int delta);
    virtual bool OnKeyDown(int x, int y, int keyCode);
    virtual void OnMouseOver(int x, int y, IMouseMod* mod);
    virtual void OnMouseOut();

    // Draws the control into the graphics object's draw bitmap. Editor thread.
    virtual bool Draw(IGraphics* graphics) = 0;
    // The part of the draw rectangle (edges included) whose every pixel Draw
    // writes with a value that does not depend on what lay there before; the
    // draw pass lets the fills of controls drawn earlier skip it. Empty, the
    // default, when Draw promises no such part. No Draw cleans or hides
    // another control, so a control the pass plans to draw is drawn. Editor
    // thread.
    virtual IRECT OpaqueRect() const;
    // The rectangle Draw writes: the draw rectangle, or more where a text
    // runs past it. The window repaints this much of a dirty control and
    // redraws the later controls its overhang meets. Editor thread.
    virtual IRECT PaintedRect() const { return mDrawRect; }

    // The committed text of the window's text entry. Editor thread.
    virtual void TextFromTextEntry(const char* text);

    // Shows or hides; a change, or force, marks the control dirty. Editor thread.
    virtual void SetVisible(bool visible, bool force);
    // Greys (weight 0.25) or restores (1.0) and marks dirty. Editor thread.
    virtual void GrayOut(bool grey);
    // left <= x < right and top <= y < bottom of the target rectangle; the
    // right and bottom edges are drawn but do not answer. Editor thread.
    virtual bool IsHit(int x, int y);
    // Composites override SetDirty to mark their children too. Editor thread.
    virtual void SetDirty();
    virtual void SetClean();
    virtual bool IsDirty();
    // After the layout pass has set the rectangles. Editor thread.
    virtual void OnResize();
    // The operation modes in which the control exists (ModeBit bits). Editor thread.
    void SetModes(uint32_t modeMask) { mModeMask = modeMask; }
    // Binds the control to link `link` of the parameters it was made over
    // (base + link x stride) and marks it dirty. Editor thread.
    void SelectLink(int link);

    bool mMouseEnabled = true;
    IGraphics* mGraphics = nullptr;
    int32_t mTextEntryMaxLen = 7;
    IText mText;
    IRECT mDrawRect;
    IRECT mTargetRect;
    int32_t mParamIdx = -1;
    int32_t mBaseParamIdx = -1;
    int32_t mLinkCount = 1;
    int32_t mLinkStride = 0;
    uint32_t mPageMask = kPageAlways;
    uint32_t mModeMask = kAllModes;
    int32_t mColorSlot = 0;
    int32_t mTag = -1;
    bool mDirty = false;
    bool mVisible = true;
    bool mGreyed = false;
    bool mHighlight = false;
    bool mDblClickAsDown = true;
    bool mHoverWhenGreyed = false;
    IBlend mBlend;

protected:
    // Catches a setter called from another thread than the editor's, in debug builds.
    void AssertEditorThread() const;
};
