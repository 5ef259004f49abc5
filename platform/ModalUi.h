// The modal user interface drawn inside the editor window: the popup menu,
// the message box and the one-line text entry. Each is a state machine fed
// with neutral input (mouse, keys, focus, time) and drawn into an overlay
// bitmap that presenting composes over the draw bitmap; the draw bitmap is
// never touched, so nothing has to be repainted when a menu closes.
//
// The window driver turns window-system events into ModalInput, runs its
// nested loop until the session is Done(), and presents what the overlay
// reports as damaged; headless tests feed the same input and write the
// composed pixels to PNG files.
//
// Coordinates are window pixels. Every call: the editor thread.
#pragma once

#include "platform/Bitmap.h"
#include "platform/IPopupMenu.h"
#include "platform/Kit.h"

#include <string>
#include <vector>

namespace cindral {

// Keys the modal UI reacts to. Printable ASCII characters (32..126) stand
// for themselves; the arrows have the values of the editor's key codes.
enum ModalKey : int {
    kModalKeyUp = 0x10001,
    kModalKeyDown,
    kModalKeyLeft,
    kModalKeyRight,
    kModalKeyEnter = 0x10201,
    kModalKeyEscape,
    kModalKeyBackspace,
    kModalKeyDelete,
    kModalKeyHome,
    kModalKeyEnd,
};

// One input event in window pixels.
struct ModalInput {
    enum Kind { kMove, kPress, kRelease, kWheel, kKey, kFocusLost, kTick };
    Kind kind = kMove;
    int x = 0, y = 0;  // the pointer (mouse kinds)
    IMouseMod mod;     // the button that went down or up, and the modifier keys
    int key = 0;       // kKey: a printable character or a ModalKey
    int notches = 0;   // kWheel: positive turns away from the user (scrolls up)
    int ms = 0;        // kTick: milliseconds since the last tick

    static ModalInput Move(int x, int y);
    static ModalInput Press(int x, int y, IMouseMod mod = IMouseMod(true, false));
    static ModalInput Release(int x, int y, IMouseMod mod = IMouseMod(true, false));
    static ModalInput Wheel(int x, int y, int notches);
    static ModalInput Key(int key);
    static ModalInput FocusLost();
    static ModalInput Tick(int ms);
};

// The colours of menus and message boxes; the window driver fills it from
// the skin. The alpha bytes are ignored: everything is drawn opaque.
struct ModalPalette {
    IColor face{255, 240, 240, 240};      // menu and box background
    IColor text{255, 0, 0, 0};            // item and message text
    IColor hotFace{255, 51, 102, 170};    // highlighted item, caption bar
    IColor hotText{255, 255, 255, 255};   // text on hotFace
    IColor greyText{255, 140, 140, 140};  // disabled items, spent scroll arrows
    IColor frame{255, 96, 96, 96};        // borders, separators, the button
};

struct ModalStyle {
    ModalPalette palette;
    float guiScale = 1.0f;         // the editor's GUI scale
    std::string face = "Verdana";  // menus and message boxes

    // Menus and boxes stay readable below 100 %: they are drawn at scale
    // max(guiScale, 1), text at 13 pixels times that.
    float Unit() const { return guiScale > 1.0f ? guiScale : 1.0f; }
    int TextSize() const { return static_cast<int>(13.0f * Unit()); }
};

// What every modal session offers its driver.
class ModalSession {
public:
    virtual ~ModalSession() = default;
    virtual void Handle(const ModalInput& input) = 0;
    // The session has ended; the driver leaves its loop.
    virtual bool Done() const = 0;
    // Draws the session into the overlay (window-sized) inside Bounds() only.
    virtual void Render(LICE_SysBitmap* overlay) = 0;
    // The area the session covers now; all-zero when it shows nothing.
    virtual IRECT Bounds() const = 0;
};

// A popup menu tree shown at an anchor rectangle: the menu opens below the
// anchor (above it when there is no room), submenus cascade to the right
// (to the left, and upward, when there is no room), and a menu taller than
// the window scrolls between arrow rows.
//
// Mouse: hovering highlights and opens a submenu; releasing a button over
// an item chooses it (after a press inside the menus or a move onto it, so
// the release of the press that opened the menu chooses nothing); the
// arrow rows scroll on a press, on the wheel and while the pointer rests
// on them; a press outside every menu dismisses the tree.
// Keys: Up and Down move in the innermost active menu (skipping separators
// and disabled items, wrapping around); Right or Enter enter a submenu;
// Left leaves it; Enter chooses; Escape closes one level, the last one
// dismissing the tree. Losing the focus dismisses it.
//
// The choice is left in the menu that holds it; every other menu of the
// tree carries -1, as after a dismissal.
class PopupMenuSession : public ModalSession {
public:
    PopupMenuSession(IPopupMenu* root, const IRECT& anchor, int windowWidth, int windowHeight, const ModalStyle& style);

    void Handle(const ModalInput& input) override;
    bool Done() const override { return mDone; }
    void Render(LICE_SysBitmap* overlay) override;
    IRECT Bounds() const override;

    // The menu holding the choice; null while open and after a dismissal.
    IPopupMenu* Chosen() const { return mChosen; }

    // The open menus, the root first: what the driver and tests inspect.
    int OpenLevels() const { return static_cast<int>(mLevels.size()); }
    const IPopupMenu* LevelMenu(int level) const;
    IRECT LevelBox(int level) const;
    int LevelHot(int level) const;    // the highlighted position, -1 for none
    int LevelFirst(int level) const;  // the first position in view
    bool LevelScrolls(int level) const;
    int ActiveLevel() const { return mActive; }
    // The row of an item as drawn now; all-zero when it is out of view.
    IRECT ItemRect(int level, int index) const;
    // The arrow rows of a scrolling menu; all-zero otherwise.
    IRECT ArrowRect(int level, bool down) const;

private:
    struct Level {
        IPopupMenu* menu = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        bool scrolls = false;
        int first = 0;
        int hot = -1;
        int entry = -1;  // its entry's position in the level above
        std::vector<int> rowHeights;
    };
    struct Hit {
        int level = -1;
        int item = -1;
        int arrow = 0;  // -1 the up row, +1 the down row
    };

    Level Measure(IPopupMenu* menu) const;
    void PlaceRoot(Level* level, const IRECT& anchor) const;
    void PlaceSubmenu(Level* level, const Level& parent, int entry) const;
    int ViewTop(const Level& l) const;
    int ViewBottom(const Level& l) const;  // one past the last row in view
    int MaxFirst(const Level& l) const;
    void ScrollBy(int level, int rows);
    void ScrollIntoView(Level* l, int index);
    Hit HitTest(int x, int y) const;
    bool CanOpen(int level, int index) const;
    void OpenSubmenu(int level, int index);
    void CloseBelow(int level);
    void Hover(int level, int index);
    void MoveHot(Level* l, int step);
    void OnKey(int key);
    void Choose(int level, int index);
    void Dismiss();
    void RenderLevel(const Level& l, LICE_SysBitmap* overlay);

    IPopupMenu* mRoot;
    int mWidth, mHeight;
    ModalStyle mStyle;
    // Sizes in pixels at the style's unit.
    int mBorder, mTextSize, mTextHeight, mRowHeight, mSeparatorHeight, mArrowRowHeight;
    int mCheckWidth, mArrowWidth, mTextPad;
    std::vector<Level> mLevels;
    int mActive = 0;
    bool mArmed = false;
    Hit mArrowHover;
    int mScrollWait = 0;
    bool mDone = false;
    IPopupMenu* mChosen = nullptr;
};

// A message box in the middle of the window: a caption bar, the text with
// its "\r\n" line breaks, and an OK button. Enter, Escape and a click on OK
// close it; presses elsewhere do nothing.
class MessageBoxSession : public ModalSession {
public:
    MessageBoxSession(const std::string& text, const std::string& caption, int windowWidth, int windowHeight,
                      const ModalStyle& style);

    void Handle(const ModalInput& input) override;
    bool Done() const override { return mDone; }
    void Render(LICE_SysBitmap* overlay) override;
    IRECT Bounds() const override { return mBox; }

    const std::vector<std::string>& Lines() const { return mLines; }
    IRECT ButtonRect() const { return mButton; }

private:
    bool OnButton(int x, int y) const;

    std::vector<std::string> mLines;
    std::string mCaption;
    ModalStyle mStyle;
    IRECT mBox, mButton;
    int mBorder, mTextHeight, mCaptionHeight, mLineHeight, mPad;
    bool mHover = false, mPressed = false, mDone = false;
};

// The one-line text entry over a control's rectangle, in the control's
// text style with its entry colours, without anti-aliasing. Printable ASCII
// is typed at the caret, up to maxLen characters (no limit when 0 or less);
// Backspace, Delete, Left, Right, Home and End edit. Enter or the loss of
// the focus commits; Escape or a press outside the rectangle cancels; a
// press inside moves the caret.
class TextEntrySession : public ModalSession {
public:
    // The states the window reads, as its text-entry state numbers.
    static constexpr int kEditing = 1;
    static constexpr int kCancel = 3;
    static constexpr int kCommit = 4;

    TextEntrySession(const IRECT& area, const IText& style, const std::string& initial, int maxLen);

    void Handle(const ModalInput& input) override;
    bool Done() const override { return mState != kEditing; }
    void Render(LICE_SysBitmap* overlay) override;
    IRECT Bounds() const override { return mArea; }

    int State() const { return mState; }
    const std::string& Text() const { return mText; }
    int Caret() const { return mCaret; }  // a byte position in Text()
    // The caret's column in window pixels.
    int CaretX() const;

private:
    int Advance(size_t bytes) const;  // width of the first bytes of the text
    int TextLeft() const;             // window x where the text starts
    void KeepCaretInView();
    void CaretToPoint(int x);

    IRECT mArea;
    mutable IText mStyle;
    std::string mText;
    int mCaret = 0;
    int mMaxLen;
    int mScroll = 0;
    int mState = kEditing;
};

// The overlay: a window-sized bitmap, transparent (all zero) where no modal
// session draws, and the record of which screen area changed.
class ModalOverlay {
public:
    // New window size: the overlay is cleared and all of it is damage.
    bool Resize(int width, int height);
    // Draws the session in place of what the overlay showed (null: nothing);
    // the old and the new area become damage.
    void Show(ModalSession* session);
    void Hide() { Show(nullptr); }
    // The area whose composed pixels changed since the last call; false when
    // none did.
    bool TakeDamage(IRECT* area);

    const LICE_SysBitmap& Bitmap() const { return mBitmap; }
    // out = the overlay over the draw bitmap inside area (clipped to all
    // three bitmaps); out must not be the draw bitmap.
    void Compose(const LICE_SysBitmap& draw, LICE_SysBitmap* out, const IRECT& area) const;
    // One row of n pixels: an overlay pixel with a non-zero alpha byte wins.
    static void ComposeSpan(const LICE_pixel* draw, const LICE_pixel* overlay, LICE_pixel* out, int n);

private:
    void AddDamage(const IRECT& r);

    LICE_SysBitmap mBitmap;
    IRECT mShown;
    bool mHasShown = false;
    IRECT mDamage;
    bool mHasDamage = false;
};

}  // namespace cindral
