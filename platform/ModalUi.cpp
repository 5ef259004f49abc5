/*
 * Runs three modal interactions: a cascading popup menu, a one-button message box and a
 * single-line text entry. Each takes ModalInput values through Handle and draws with Render into
 * an overlay bitmap, first painting its box on a private BoxCanvas and then copying that box to
 * its place. ModalOverlay owns that overlay. Show erases the area the previous session covered,
 * draws the next session and records both areas as damage, which the caller collects with
 * TakeDamage. Compose then lays the overlay over the draw bitmap, where every overlay pixel with a
 * non-zero alpha byte wins. Menu and message box sizes scale with the style's Unit and TextSize.
 */
#include "platform/ModalUi.h"

#include "platform/Lice.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdlib>

namespace cindral {
namespace {

// A scrolling menu moves one row this often while the pointer rests on an
// arrow row.
constexpr int kAutoScrollMs = 60;

// Packs the colour with alpha byte 0xFF, so every pixel a canvas fills counts as covering the draw
// bitmap in ComposeSpan.
LICE_pixel Opaque(const IColor& c) {
    return 0xFF000000u | static_cast<LICE_pixel>(c.R) << 16 | static_cast<LICE_pixel>(c.G) << 8 | c.B;
}

// Truncates toward zero, so a scaled size below one pixel becomes 0; with u = 1.5, 12 * u gives 18
// and 7 * u gives 10.
int Trunc(float v) { return static_cast<int>(v); }

// Right and bottom are inclusive: a 10-wide box at x = 5 spans L = 5 to R = 14, and a zero width
// gives R below L, which Inside never matches.
IRECT BoxRect(int x, int y, int w, int h) { return IRECT(x, y, x + w - 1, y + h - 1); }

bool Inside(const IRECT& r, int x, int y) { return x >= r.L && x <= r.R && y >= r.T && y <= r.B; }

int TextWidth(IText* style, const std::string& s) {
    IRECT r;
    MeasureITextBox(style, s.c_str(), &r);
    return r.R - r.L;
}

// Measuring "Ag" counts both an ascender and a descender, so every line gets the same height
// whatever its text.
int TextHeight(IText* style) {
    IRECT r;
    MeasureITextBox(style, "Ag", &r);
    return r.B - r.T;
}

// A box drawn on its own bitmap, so that nothing it draws (long texts
// above all) reaches past its edges, then copied into the overlay.
class BoxCanvas {
public:
    // A negative size becomes an empty bitmap, on which every fill and copy does nothing.
    BoxCanvas(int w, int h) : mBitmap(std::max(w, 0), std::max(h, 0)) {}

    void Fill(int x, int y, int w, int h, const IColor& c) {
        LICE_FillRect(&mBitmap, x, y, w, h, Opaque(c), 1.0f, LICE_BLIT_MODE_COPY);
    }
    // Each of the four edge fills lies inside the w x h box, so the frame never grows the box; the
    // corners are filled twice with the same colour.
    void Frame(int x, int y, int w, int h, int thickness, const IColor& c) {
        Fill(x, y, w, thickness, c);
        Fill(x, y + h - thickness, w, thickness, c);
        Fill(x, y, thickness, h, c);
        Fill(x + w - thickness, y, thickness, h, c);
    }
    void Line(int x1, int y1, int x2, int y2, const IColor& c) {
        LICE_Line(&mBitmap, x1, y1, x2, y2, Opaque(c), 1.0f, LICE_BLIT_MODE_COPY, false);
    }
    void Triangle(int x1, int y1, int x2, int y2, int x3, int y3, const IColor& c) {
        LICE_FillTriangle(&mBitmap, x1, y1, x2, y2, x3, y3, Opaque(c), 1.0f, LICE_BLIT_MODE_COPY);
    }
    // Text from (x, top); centred between x and right when right is given.
    void Text(IText style, const std::string& s, const IColor& c, int x, int top, int right = -1) {
        style.mColor = c;
        style.mAlign = right >= 0 ? kAlignCenter : kAlignNear;
        // The target rectangle has zero height, and zero width unless right is given, so the
        // text's size does not depend on it.
        DrawITextInto(&mBitmap, &style, s.c_str(), IRECT(x, top, right >= 0 ? right : x, top));
    }
    // Pixels are copied as they are, with no blending, so the overlay takes the canvas's alpha
    // bytes too. Rows above or below the overlay are skipped, and columns are cut to the overlap.
    // For example, x = -3 with a 10-wide canvas on a 100-wide overlay gives x0 = 3 and x1 = 10, so
    // canvas columns 3 to 9 land on overlay columns 0 to 6.
    void CopyTo(LICE_SysBitmap* overlay, int x, int y) {
        for (int row = 0; row < mBitmap.Height(); ++row) {
            const int ty = y + row;
            if (ty < 0 || ty >= overlay->Height()) continue;
            const int x0 = std::max(0, -x), x1 = std::min(mBitmap.Width(), overlay->Width() - x);
            if (x0 >= x1) continue;
            std::copy(mBitmap.Bits() + static_cast<size_t>(row) * mBitmap.RowSpan() + x0,
                      mBitmap.Bits() + static_cast<size_t>(row) * mBitmap.RowSpan() + x1,
                      overlay->Bits() + static_cast<size_t>(ty) * overlay->RowSpan() + x + x0);
        }
    }

private:
    LICE_SysBitmap mBitmap;
};

// An index with no item, a separator and a disabled item all count as not highlightable, so none
// of them can become hot or open a submenu.
bool Highlightable(const IPopupMenu* menu, int index) {
    const IPopupMenu::Item* item = menu->GetItem(index);
    return item && !item->GetIsSeparator() && item->GetEnabled();
}

// UTF-8 continuation bytes have 10 as their top two bits. Caret moves, deletions and truncation
// never stop on one, so a multi-byte character always stays whole.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// ---- Input ----

ModalInput ModalInput::Move(int x, int y) {
    ModalInput in;
    in.kind = kMove;
    in.x = x;
    in.y = y;
    return in;
}

// Builds on Move for the position; Release builds on Press, so it carries the modifiers too.
ModalInput ModalInput::Press(int x, int y, IMouseMod mod) {
    ModalInput in = Move(x, y);
    in.kind = kPress;
    in.mod = mod;
    return in;
}

ModalInput ModalInput::Release(int x, int y, IMouseMod mod) {
    ModalInput in = Press(x, y, mod);
    in.kind = kRelease;
    return in;
}

ModalInput ModalInput::Wheel(int x, int y, int notches) {
    ModalInput in = Move(x, y);
    in.kind = kWheel;
    in.notches = notches;
    return in;
}

ModalInput ModalInput::Key(int key) {
    ModalInput in;
    in.kind = kKey;
    in.key = key;
    return in;
}

ModalInput ModalInput::FocusLost() {
    ModalInput in;
    in.kind = kFocusLost;
    return in;
}

ModalInput ModalInput::Tick(int ms) {
    ModalInput in;
    in.kind = kTick;
    in.ms = ms;
    return in;
}

// ---- Popup menu ----

PopupMenuSession::PopupMenuSession(IPopupMenu* root, const IRECT& anchor, int windowWidth, int windowHeight,
                                   const ModalStyle& style)
    : mRoot(root), mWidth(std::max(windowWidth, 1)), mHeight(std::max(windowHeight, 1)), mStyle(style) {
    // Every size scales with Unit. With u = 1.5 this gives a border of 1, a row height of text
    // height + 6, separators of 10, arrow rows of 18, a check column of 30, an arrow column of 27
    // and a text pad of 12.
    const float u = mStyle.Unit();
    IText text(mStyle.face.c_str(), mStyle.TextSize(), mStyle.palette.text, kAlignNear);
    mBorder = std::max(1, Trunc(u));
    mTextSize = mStyle.TextSize();
    mTextHeight = TextHeight(&text);
    mRowHeight = mTextHeight + 2 * Trunc(2 * u);
    mSeparatorHeight = std::max(3, Trunc(7 * u));
    mArrowRowHeight = Trunc(12 * u);
    mCheckWidth = Trunc(20 * u);
    mArrowWidth = Trunc(18 * u);
    mTextPad = Trunc(8 * u);

    // A null or empty root ends the session at once with nothing chosen. mLevels then stays empty,
    // so Bounds is empty and Render draws nothing.
    if (!mRoot || mRoot->GetNItems() == 0) {
        Dismiss();
        return;
    }
    // Any earlier choice in the tree is cleared, so only a Choose in this session leaves one set.
    // The root always becomes level 0.
    mRoot->ClearChosenInTree();
    Level level = Measure(mRoot);
    PlaceRoot(&level, anchor);
    mLevels.push_back(level);
}

// For a level that is not open, the accessors give nullptr, an empty rectangle, -1, 0 or false.
const IPopupMenu* PopupMenuSession::LevelMenu(int level) const {
    return level >= 0 && level < OpenLevels() ? mLevels[static_cast<size_t>(level)].menu : nullptr;
}

IRECT PopupMenuSession::LevelBox(int level) const {
    if (level < 0 || level >= OpenLevels()) return IRECT();
    const Level& l = mLevels[static_cast<size_t>(level)];
    return BoxRect(l.x, l.y, l.w, l.h);
}

int PopupMenuSession::LevelHot(int level) const {
    return level >= 0 && level < OpenLevels() ? mLevels[static_cast<size_t>(level)].hot : -1;
}

int PopupMenuSession::LevelFirst(int level) const {
    return level >= 0 && level < OpenLevels() ? mLevels[static_cast<size_t>(level)].first : 0;
}

bool PopupMenuSession::LevelScrolls(int level) const {
    return level >= 0 && level < OpenLevels() && mLevels[static_cast<size_t>(level)].scrolls;
}

// The union of all open boxes, which can include window area between boxes that no box draws on;
// Show erases and damages all of it.
IRECT PopupMenuSession::Bounds() const {
    if (mLevels.empty()) return IRECT();
    IRECT r = LevelBox(0);
    for (int i = 1; i < OpenLevels(); ++i) r = Union(r, LevelBox(i));
    return r;
}

// Separator rows get mSeparatorHeight and other rows get mRowHeight. The width allows for the
// borders, the check column, the widest text, the pad and the arrow column. When the content is
// taller than the window, the level scrolls and takes the full window height: 30 rows of 18 plus 2
// for the borders is 542, so in a 400-high window h becomes 400.
PopupMenuSession::Level PopupMenuSession::Measure(IPopupMenu* menu) const {
    Level l;
    l.menu = menu;
    IText text(mStyle.face.c_str(), mTextSize, mStyle.palette.text, kAlignNear);
    int widest = 0, content = 0;
    for (int i = 0; i < menu->GetNItems(); ++i) {
        const bool separator = menu->GetItem(i)->GetIsSeparator();
        l.rowHeights.push_back(separator ? mSeparatorHeight : mRowHeight);
        content += l.rowHeights.back();
        if (!separator) widest = std::max(widest, TextWidth(&text, menu->GetItemText(i)));
    }
    // The min sits outside the max, so the window width wins over the 80-unit minimum.
    l.w = std::min(mWidth,
                   std::max(Trunc(80 * mStyle.Unit()), 2 * mBorder + mCheckWidth + widest + mTextPad + mArrowWidth));
    l.h = content + 2 * mBorder;
    if (l.h > mHeight) {
        l.scrolls = true;
        l.h = mHeight;
    }
    return l;
}

// The box opens below the anchor when it fits, else above it when that fits, else against the
// window bottom. Example: in a 400-high window a box with h = 150 and an anchor from T = 280 to B
// = 300 does not fit below (301 + 150 > 400), so y = 130 and the box ends at 279, just above the
// anchor. The final clamps pin a box larger than the window at 0.
void PopupMenuSession::PlaceRoot(Level* l, const IRECT& anchor) const {
    l->x = anchor.L + l->w > mWidth ? mWidth - l->w : anchor.L;
    const int below = anchor.B + 1, above = anchor.T - l->h;
    l->y = below + l->h <= mHeight ? below : above >= 0 ? above : mHeight - l->h;
    l->x = std::clamp(l->x, 0, std::max(0, mWidth - l->w));
    l->y = std::clamp(l->y, 0, std::max(0, mHeight - l->h));
}

void PopupMenuSession::PlaceSubmenu(Level* l, const Level& parent, int entry) const {
    const int right = parent.x + parent.w, left = parent.x - l->w;
    if (right + l->w <= mWidth) {
        l->x = right;
    } else if (left >= 0) {
        l->x = left;
    } else {
        // Room on neither side: the side with more of it, inside the window.
        l->x = mWidth - right >= parent.x ? mWidth - l->w : 0;
    }
    // Adds up the heights of the visible rows above the entry to find where the entry sits on
    // screen. The entry is taken to be at or after parent.first; an entry above parent.first adds
    // nothing and lines up with the view's top.
    int rowTop = ViewTop(parent);
    for (int i = parent.first; i < entry; ++i) rowTop += parent.rowHeights[static_cast<size_t>(i)];
    const int rowBottom = rowTop + parent.rowHeights[static_cast<size_t>(entry)];
    // The first row lines up with the entry; when that runs past the bottom,
    // the last row lines up with it instead.
    l->y = rowTop - mBorder;
    // Example: with rowTop = 350, a row height of 18 and h = 100 in a 400-high window, y = 349
    // would end at 449. So y = 368 + 1 - 100 = 269, which puts the submenu's last row level with
    // the entry.
    if (l->y + l->h > mHeight) l->y = rowBottom + mBorder - l->h;
    l->x = std::clamp(l->x, 0, std::max(0, mWidth - l->w));
    l->y = std::clamp(l->y, 0, std::max(0, mHeight - l->h));
}

// The view lies inside the borders, less one arrow row at each end when the level scrolls; rows
// appear only in the view.
int PopupMenuSession::ViewTop(const Level& l) const { return l.y + mBorder + (l.scrolls ? mArrowRowHeight : 0); }

int PopupMenuSession::ViewBottom(const Level& l) const {
    return l.y + l.h - mBorder - (l.scrolls ? mArrowRowHeight : 0);
}

// Walks back from the last row while the rows still fit, which gives the smallest first that shows
// the end of the menu. With a 100-pixel view and 18-pixel rows at the end, five rows fit (90) and
// a sixth would not (108), so first = n - 5. If even the last row alone is taller than the view,
// the loop stops at n and the min gives n - 1.
int PopupMenuSession::MaxFirst(const Level& l) const {
    if (!l.scrolls) return 0;
    const int view = ViewBottom(l) - ViewTop(l);
    int first = static_cast<int>(l.rowHeights.size()), used = 0;
    while (first > 0 && used + l.rowHeights[static_cast<size_t>(first - 1)] <= view)
        used += l.rowHeights[static_cast<size_t>(--first)];
    return std::min(first, static_cast<int>(l.rowHeights.size()) - 1);
}

// Rows above first, and a row that does not fit completely in the view, get an empty rectangle. A
// partly shown row is therefore never hit, and RenderLevel stops before it.
IRECT PopupMenuSession::ItemRect(int level, int index) const {
    if (level < 0 || level >= OpenLevels()) return IRECT();
    const Level& l = mLevels[static_cast<size_t>(level)];
    if (index < l.first || index >= static_cast<int>(l.rowHeights.size())) return IRECT();
    int top = ViewTop(l);
    for (int i = l.first; i < index; ++i) top += l.rowHeights[static_cast<size_t>(i)];
    const int bottom = top + l.rowHeights[static_cast<size_t>(index)];
    if (bottom > ViewBottom(l)) return IRECT();
    return IRECT(l.x + mBorder, top, l.x + l.w - mBorder - 1, bottom - 1);
}

// The up arrow row sits just inside the top border and the down arrow row begins at ViewBottom, so
// neither overlaps a row.
IRECT PopupMenuSession::ArrowRect(int level, bool down) const {
    if (!LevelScrolls(level)) return IRECT();
    const Level& l = mLevels[static_cast<size_t>(level)];
    const int top = down ? ViewBottom(l) : l.y + mBorder;
    return IRECT(l.x + mBorder, top, l.x + l.w - mBorder - 1, top + mArrowRowHeight - 1);
}

// The level must be open. The new first is clamped to 0..MaxFirst, and when it does not change the
// open submenus stay as they are.
void PopupMenuSession::ScrollBy(int level, int rows) {
    Level& l = mLevels[static_cast<size_t>(level)];
    const int first = std::clamp(l.first + rows, 0, MaxFirst(l));
    if (first == l.first) return;
    l.first = first;
    // A submenu stays beside its entry, so it closes when the entry moves.
    CloseBelow(level);
}

// An index above first becomes the new first. Otherwise first moves down until the rows from first
// to index fit, stopping at index itself even when that row alone is taller than the view.
void PopupMenuSession::ScrollIntoView(Level* l, int index) {
    if (!l->scrolls) return;
    if (index < l->first) {
        l->first = index;
        return;
    }
    const int view = ViewBottom(*l) - ViewTop(*l);
    int used = 0;
    for (int i = l->first; i <= index; ++i) used += l->rowHeights[static_cast<size_t>(i)];
    while (used > view && l->first < index) used -= l->rowHeights[static_cast<size_t>(l->first++)];
}

// Levels are searched from the deepest, which Render draws last and so on top. A point on a border
// or beside a partly shown row gives the level with no item or arrow; a point on a separator gives
// the separator's index.
PopupMenuSession::Hit PopupMenuSession::HitTest(int x, int y) const {
    Hit hit;
    for (int level = OpenLevels() - 1; level >= 0; --level) {
        if (!Inside(LevelBox(level), x, y)) continue;
        hit.level = level;
        if (Inside(ArrowRect(level, false), x, y)) {
            hit.arrow = -1;
        } else if (Inside(ArrowRect(level, true), x, y)) {
            hit.arrow = 1;
        } else {
            const Level& l = mLevels[static_cast<size_t>(level)];
            for (int i = l.first; i < static_cast<int>(l.rowHeights.size()) && hit.item < 0; ++i) {
                const IRECT row = ItemRect(level, i);
                if (row.Empty()) break;
                if (Inside(row, x, y)) hit.item = i;
            }
        }
        return hit;
    }
    return hit;
}

bool PopupMenuSession::CanOpen(int level, int index) const {
    const IPopupMenu* menu = mLevels[static_cast<size_t>(level)].menu;
    const IPopupMenu::Item* item = menu->GetItem(index);
    if (!Highlightable(menu, index) || !item->GetSubmenu() || item->GetSubmenu()->GetNItems() == 0) return false;
    // A menu that holds itself, directly or further down, opens once.
    for (int i = 0; i <= level; ++i)
        if (mLevels[static_cast<size_t>(i)].menu == item->GetSubmenu()) return false;
    return true;
}

// Closes the deeper levels first, so the new level goes in at level + 1. Its entry records the row
// it hangs from, which Hover and OnKey use to tell whether that submenu is already open.
void PopupMenuSession::OpenSubmenu(int level, int index) {
    CloseBelow(level);
    Level sub = Measure(mLevels[static_cast<size_t>(level)].menu->GetItem(index)->GetSubmenu());
    sub.entry = index;
    PlaceSubmenu(&sub, mLevels[static_cast<size_t>(level)], index);
    mLevels.push_back(std::move(sub));
}

// Keeps levels 0..level and pulls mActive back to at most level, so mActive never names a closed
// level.
void PopupMenuSession::CloseBelow(int level) {
    if (OpenLevels() > level + 1) mLevels.resize(static_cast<size_t>(level + 1));
    mActive = std::min(mActive, level);
}

// The hovered level becomes active, but a submenu opened here does not. If the hot row's submenu
// is already open, it stays open and only the levels under it close; otherwise any deeper level
// closes, and a new one opens when CanOpen allows.
void PopupMenuSession::Hover(int level, int index) {
    mActive = level;
    Level& l = mLevels[static_cast<size_t>(level)];
    if (!Highlightable(l.menu, index)) {
        l.hot = -1;
        CloseBelow(level);
        return;
    }
    l.hot = index;
    if (OpenLevels() > level + 1 && mLevels[static_cast<size_t>(level + 1)].entry == index) {
        CloseBelow(level + 1);
        mActive = level;
        return;
    }
    CloseBelow(level);
    if (CanOpen(level, index)) OpenSubmenu(level, index);
}

// Wraps around in both directions: with n = 5, stepping down from 4 gives 0, and the double modulo
// turns -1 into 4. With no hot row, the first step lands on row 0 or row n - 1. Each index is
// tried once, so when none is highlightable hot stays as it was.
void PopupMenuSession::MoveHot(Level* l, int step) {
    const int n = l->menu->GetNItems();
    int i = l->hot >= 0 ? l->hot : (step > 0 ? -1 : n);
    for (int k = 0; k < n; ++k) {
        i = ((i + step) % n + n) % n;
        if (Highlightable(l->menu, i)) {
            l->hot = i;
            ScrollIntoView(l, i);
            return;
        }
    }
}

// mLevels is never empty here, because a session without levels is already done and Handle ignores
// it. Keys act on the active level.
void PopupMenuSession::OnKey(int key) {
    const int level = mActive;
    const int hot = mLevels[static_cast<size_t>(level)].hot;
    switch (key) {
        case kModalKeyUp:
        case kModalKeyDown:
            CloseBelow(level);
            MoveHot(&mLevels[static_cast<size_t>(level)], key == kModalKeyDown ? 1 : -1);
            break;
        case kModalKeyRight:
        case kModalKeyEnter:
            // With no hot row, Right and Enter do nothing; Right on a row without a submenu does
            // nothing either.
            if (hot < 0) break;
            if (CanOpen(level, hot)) {
                // The wheel may have scrolled the entry away; its submenu opens beside it.
                ScrollIntoView(&mLevels[static_cast<size_t>(level)], hot);
                // Opens the submenu only when no submenu is open or the open one belongs to
                // another entry. The new level then becomes active with its first highlightable
                // row made hot.
                if (OpenLevels() <= level + 1 || mLevels[static_cast<size_t>(level + 1)].entry != hot)
                    OpenSubmenu(level, hot);
                mActive = level + 1;
                Level& sub = mLevels[static_cast<size_t>(level + 1)];
                if (sub.hot < 0) MoveHot(&sub, 1);
            } else if (key == kModalKeyEnter && mLevels[static_cast<size_t>(level)].menu->IsItemChoosable(hot)) {
                Choose(level, hot);
            }
            break;
        case kModalKeyLeft:
            // CloseBelow also makes the parent level active.
            if (level > 0) CloseBelow(level - 1);
            break;
        case kModalKeyEscape:
            // Escape closes the deepest open level and dismisses the menu only when the root is
            // the only level left.
            if (OpenLevels() > 1)
                CloseBelow(OpenLevels() - 2);
            else
                Dismiss();
            break;
        default: break;
    }
}

void PopupMenuSession::Handle(const ModalInput& in) {
    if (mDone) return;
    switch (in.kind) {
        case ModalInput::kMove: {
            const Hit hit = HitTest(in.x, in.y);
            // An arrow hit is kept for Tick auto-scroll; any other position clears it and stops
            // the scrolling.
            mArrowHover = hit.arrow != 0 ? hit : Hit();
            if (hit.level >= 0 && hit.item >= 0) {
                // A release chooses only once mArmed is set, either by a press inside a box or by
                // a move onto a row other than the hot one. A release that follows neither does
                // nothing.
                if (hit.item != mLevels[static_cast<size_t>(hit.level)].hot) mArmed = true;
                Hover(hit.level, hit.item);
            }
            break;
        }
        case ModalInput::kPress: {
            const Hit hit = HitTest(in.x, in.y);
            // A press outside every box dismisses the menu.
            if (hit.level < 0) {
                Dismiss();
                break;
            }
            mArmed = true;
            if (hit.arrow != 0) {
                ScrollBy(hit.level, hit.arrow);
                // Resets the wait, so auto-scroll starts counting again from the click.
                mScrollWait = 0;
            } else if (hit.item >= 0) {
                Hover(hit.level, hit.item);
            }
            break;
        }
        case ModalInput::kRelease: {
            const Hit hit = HitTest(in.x, in.y);
            if (mArmed && hit.level >= 0 && hit.item >= 0 &&
                mLevels[static_cast<size_t>(hit.level)].menu->IsItemChoosable(hit.item))
                Choose(hit.level, hit.item);
            break;
        }
        case ModalInput::kWheel: {
            const Hit hit = HitTest(in.x, in.y);
            // Positive notches lower first, which scrolls toward the top; a wheel turned outside
            // every box does nothing.
            if (hit.level >= 0) ScrollBy(hit.level, -in.notches);
            break;
        }
        case ModalInput::kKey: OnKey(in.key); break;
        case ModalInput::kFocusLost: Dismiss(); break;
        case ModalInput::kTick: {
            const int level = mArrowHover.level;
            // The level check covers a hover whose level has since closed.
            if (level < 0 || level >= OpenLevels() || !LevelScrolls(level) || in.ms <= 0) break;
            mScrollWait += in.ms;
            // Example: a 50 ms wait plus an 80 ms tick makes 130, which scrolls 2 rows and keeps
            // 10 ms. The cap means a long pause scrolls at most as many rows as the level has.
            const int rows = std::min(mScrollWait / kAutoScrollMs,
                                      static_cast<int>(mLevels[static_cast<size_t>(level)].rowHeights.size()));
            mScrollWait %= kAutoScrollMs;
            if (rows > 0) ScrollBy(level, rows * mArrowHover.arrow);
            break;
        }
    }
}

// The choice is set through the root, and mChosen is the menu that holds the item, which may be a
// submenu.
void PopupMenuSession::Choose(int level, int index) {
    IPopupMenu* holder = mLevels[static_cast<size_t>(level)].menu;
    mRoot->SetChoiceInTree(holder, index);
    mChosen = holder;
    mDone = true;
}

void PopupMenuSession::Dismiss() {
    if (mRoot) mRoot->ClearChosenInTree();
    mChosen = nullptr;
    mDone = true;
}

void PopupMenuSession::Render(LICE_SysBitmap* overlay) {
    if (!overlay) return;
    // Levels are drawn in order, so each submenu covers its parent where they overlap.
    for (const Level& l : mLevels) RenderLevel(l, overlay);
}

void PopupMenuSession::RenderLevel(const Level& l, LICE_SysBitmap* overlay) {
    const ModalPalette& p = mStyle.palette;
    BoxCanvas c(l.w, l.h);
    c.Fill(0, 0, l.w, l.h, p.face);
    c.Frame(0, 0, l.w, l.h, mBorder, p.frame);
    IText text(mStyle.face.c_str(), mTextSize, p.text, kAlignNear);
    // The check mark and the arrow scale with text size; 13-point text gives a mark of 2 and an
    // arrow of 4.
    const int mark = std::max(1, 2 * mTextSize / 13), arrow = std::max(2, 4 * mTextSize / 13);
    const int view = ViewBottom(l) - l.y;
    int top = ViewTop(l) - l.y;
    for (int i = l.first; i < static_cast<int>(l.rowHeights.size()); ++i) {
        const int h = l.rowHeights[static_cast<size_t>(i)];
        // Drawing stops at the first row that does not fit completely, the same rule ItemRect
        // uses.
        if (top + h > view) break;
        const IPopupMenu::Item* item = l.menu->GetItem(i);
        if (item->GetIsSeparator()) {
            const int inset = mBorder + Trunc(4 * mStyle.Unit());
            // The separator line is mBorder thick, centred in its row and inset by 4 units plus
            // the border on each side.
            c.Fill(inset, top + (h - mBorder) / 2, l.w - 2 * inset, mBorder, p.frame);
            top += h;
            continue;
        }
        const bool hot = i == l.hot && item->GetEnabled();
        if (hot) c.Fill(mBorder, top, l.w - 2 * mBorder, h, p.hotFace);
        const IColor& ink = !item->GetEnabled() ? p.greyText : hot ? p.hotText : p.text;
        const int cy = top + h / 2;
        if (item->GetChecked()) {
            const int cx = mBorder + mCheckWidth / 2;
            // Two strokes make the tick: a short one down to (cx - mark, cy + mark) and a long one
            // rising to the right. The strokes are drawn max(2, mark) times, each one pixel lower,
            // to thicken them.
            for (int t = 0; t < std::max(2, mark); ++t) {
                c.Line(cx - 3 * mark, cy + t - mark, cx - mark, cy + t + mark, ink);
                c.Line(cx - mark, cy + t + mark, cx + 3 * mark, cy + t - 3 * mark, ink);
            }
        }
        c.Text(text, l.menu->GetItemText(i), ink, mBorder + mCheckWidth, top + (h - mTextHeight) / 2);
        if (item->GetSubmenu()) {
            const int ax = l.w - mBorder - mArrowWidth + (mArrowWidth - arrow) / 2;
            c.Triangle(ax, cy - arrow, ax, cy + arrow, ax + arrow, cy, ink);
        }
        top += h;
    }
    if (l.scrolls) {
        const int cx = l.w / 2, up = mBorder + mArrowRowHeight / 2, down = l.h - mBorder - mArrowRowHeight / 2 - 1;
        const int a = std::max(2, mArrowRowHeight / 3);
        // Each scroll arrow is grey once the level cannot scroll further that way.
        c.Triangle(cx - a, up + a / 2, cx + a, up + a / 2, cx, up - a / 2, l.first > 0 ? p.text : p.greyText);
        c.Triangle(cx - a, down - a / 2, cx + a, down - a / 2, cx, down + a / 2,
                   l.first < MaxFirst(l) ? p.text : p.greyText);
    }
    c.CopyTo(overlay, l.x, l.y);
}

// ---- Message box ----

MessageBoxSession::MessageBoxSession(const std::string& text, const std::string& caption, int windowWidth,
                                     int windowHeight, const ModalStyle& style)
    : mCaption(caption), mStyle(style) {
    // Lines break at "\r\n"; a lone "\n" breaks too, a lone "\r" is dropped.
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            mLines.push_back(line);
            line.clear();
        } else if (ch != '\r') {
            line += ch;
        }
    }
    // The last line is always kept, so empty text gives one empty line and text ending in "\n"
    // gives a trailing empty line.
    mLines.push_back(line);

    const float u = mStyle.Unit();
    IText font(mStyle.face.c_str(), mStyle.TextSize(), mStyle.palette.text, kAlignNear);
    mBorder = std::max(1, Trunc(u));
    mTextHeight = TextHeight(&font);
    mPad = Trunc(12 * u);
    mCaptionHeight = mTextHeight + 2 * Trunc(5 * u);
    mLineHeight = mTextHeight + Trunc(3 * u);
    // The button is as wide as "OK" plus 32 units, but at least 72 units.
    const int buttonW = std::max(TextWidth(&font, "OK") + Trunc(32 * u), Trunc(72 * u));
    const int buttonH = mTextHeight + 2 * Trunc(5 * u);
    int widest = std::max(TextWidth(&font, mCaption), buttonW);
    for (const std::string& l : mLines) widest = std::max(widest, TextWidth(&font, l));
    const int width = std::max(1, windowWidth), height = std::max(1, windowHeight);
    // The box is at least 200 units wide and never wider or taller than the window. Example with u
    // = 1, a text height of 14 and 3 lines: 2 + 24 + 36 + 51 + 24 = 137 pixels high.
    const int w = std::min(width, std::max(widest, Trunc(200 * u)) + 2 * (mPad + mBorder));
    const int h = std::min(
        height, 2 * mBorder + mCaptionHeight + 3 * mPad + static_cast<int>(mLines.size()) * mLineHeight + buttonH);
    // The box is centred in the window; the max keeps it at 0 when it fills the whole window.
    const int x = std::max(0, (width - w) / 2), y = std::max(0, (height - h) / 2);
    mBox = BoxRect(x, y, w, h);
    // The button is centred across the box and sits one pad above the bottom border.
    mButton = BoxRect(x + (w - buttonW) / 2, y + h - mBorder - mPad - buttonH, buttonW, buttonH);
}

bool MessageBoxSession::OnButton(int x, int y) const { return Inside(mButton, x, y); }

void MessageBoxSession::Handle(const ModalInput& in) {
    if (mDone) return;
    switch (in.kind) {
        case ModalInput::kKey:
            // Enter and Escape both close the box; nothing else does except a click on the button.
            if (in.key == kModalKeyEnter || in.key == kModalKeyEscape) mDone = true;
            break;
        case ModalInput::kMove: mHover = OnButton(in.x, in.y); break;
        case ModalInput::kPress: mPressed = OnButton(in.x, in.y); break;
        case ModalInput::kRelease:
            // A click counts only when both the press and the release land on the button; any
            // release clears the press.
            if (mPressed && OnButton(in.x, in.y)) mDone = true;
            mPressed = false;
            break;
        default: break;
    }
}

void MessageBoxSession::Render(LICE_SysBitmap* overlay) {
    if (!overlay) return;
    const ModalPalette& p = mStyle.palette;
    const int w = mBox.R - mBox.L + 1, h = mBox.B - mBox.T + 1;
    BoxCanvas c(w, h);
    IText font(mStyle.face.c_str(), mStyle.TextSize(), p.text, kAlignNear);
    c.Fill(0, 0, w, h, p.face);
    // The caption band is filled before the frame, so the frame draws over its edges.
    c.Fill(0, 0, w, mBorder + mCaptionHeight, p.hotFace);
    c.Frame(0, 0, w, h, mBorder, p.frame);
    c.Text(font, mCaption, p.hotText, mBorder + mPad, mBorder + (mCaptionHeight - mTextHeight) / 2);
    int top = mBorder + mCaptionHeight + mPad;
    for (const std::string& line : mLines) {
        // Lines that run past the box are cut off by the canvas.
        c.Text(font, line, p.text, mBorder + mPad, top + (mLineHeight - mTextHeight) / 2);
        top += mLineHeight;
    }
    const int bx = mButton.L - mBox.L, by = mButton.T - mBox.T;
    const int bw = mButton.R - mButton.L + 1, bh = mButton.B - mButton.T + 1;
    const bool lit = mHover || mPressed;
    c.Fill(bx, by, bw, bh, lit ? p.hotFace : p.face);
    c.Frame(bx, by, bw, bh, mBorder, p.frame);
    c.Text(font, "OK", lit ? p.hotText : p.text, bx, by + (bh - mTextHeight) / 2, bx + bw);
    c.CopyTo(overlay, mBox.L, mBox.T);
}

// ---- Text entry ----

namespace {
constexpr int kEntryPad = 2;  // pixels between the box's edge and the text
}

TextEntrySession::TextEntrySession(const IRECT& area, const IText& style, const std::string& initial, int maxLen)
    : mArea(area), mStyle(style), mText(initial), mMaxLen(maxLen) {
    mStyle.mQuality = kQualityNonAntiAliased;
    mStyle.mCached = nullptr;  // cached for another quality
    // Truncates to mMaxLen bytes, backing up to the start of a character. For a 4-byte text whose
    // last two bytes form one character, mMaxLen = 3 lands on a continuation byte, so end backs up
    // to 2.
    if (mMaxLen > 0 && mText.size() > static_cast<size_t>(mMaxLen)) {
        size_t end = static_cast<size_t>(mMaxLen);
        while (end > 0 && IsContinuation(mText[end])) --end;
        mText.resize(end);
    }
    // The caret starts at the end of the text.
    mCaret = static_cast<int>(mText.size());
    KeepCaretInView();
}

// The pixel width of the first bytes of the text; zero bytes gives 0 without measuring.
int TextEntrySession::Advance(size_t bytes) const {
    return bytes == 0 ? 0 : TextWidth(&mStyle, mText.substr(0, bytes));
}

// Text as wide as the inner area or wider is placed from the left and shifted by mScroll. Shorter
// text follows the style's alignment and ignores mScroll. Example: a 100-wide area has an inner
// width of 96, so 40-pixel centred text starts at L + 2 + 28.
int TextEntrySession::TextLeft() const {
    const int inner = mArea.R - mArea.L + 1 - 2 * kEntryPad;
    const int width = Advance(mText.size());
    if (width >= inner) return mArea.L + kEntryPad - mScroll;
    switch (mStyle.mAlign) {
        case kAlignCenter: return mArea.L + kEntryPad + (inner - width) / 2;
        case kAlignFar: return mArea.R + 1 - kEntryPad - width;
        default: return mArea.L + kEntryPad;
    }
}

int TextEntrySession::CaretX() const { return TextLeft() + Advance(static_cast<size_t>(mCaret)); }

void TextEntrySession::KeepCaretInView() {
    const int inner = mArea.R - mArea.L + 1 - 2 * kEntryPad;
    const int width = Advance(mText.size());
    if (width < inner) {
        mScroll = 0;
        return;
    }
    // The caret takes a column of its own after the last character.
    const int caret = Advance(static_cast<size_t>(mCaret));
    // Example: with an inner width of 96, a 150-pixel text and the caret at the end, caret -
    // mScroll exceeds 95, so mScroll = 55 and the caret is drawn in the last inner column. The
    // clamp's + 1 leaves room for that caret column.
    if (caret - mScroll < 0) mScroll = caret;
    if (caret - mScroll > inner - 1) mScroll = caret - inner + 1;
    mScroll = std::clamp(mScroll, 0, width - inner + 1);
}

// Measures the position before each character and keeps the one nearest x. Only a strictly smaller
// distance replaces the best one, so a tie goes to the earlier position.
void TextEntrySession::CaretToPoint(int x) {
    const int left = TextLeft();
    int best = 0, bestDistance = std::abs(left - x);
    for (size_t p = 1; p <= mText.size(); ++p) {
        if (p < mText.size() && IsContinuation(mText[p])) continue;
        const int distance = std::abs(left + Advance(p) - x);
        if (distance < bestDistance) {
            best = static_cast<int>(p);
            bestDistance = distance;
        }
    }
    mCaret = best;
    KeepCaretInView();
}

void TextEntrySession::Handle(const ModalInput& in) {
    if (Done()) return;
    const size_t caret = static_cast<size_t>(mCaret);
    // Both lambdas step by whole characters. next stops at the end because mText[mText.size()] is
    // the terminating null byte, which is not a continuation byte.
    auto previous = [&] {
        size_t p = caret;
        while (p > 0 && IsContinuation(mText[--p])) {
        }
        return p;
    };
    auto next = [&] {
        size_t p = caret;
        while (p < mText.size() && IsContinuation(mText[++p])) {
        }
        return std::min(p, mText.size());
    };
    switch (in.kind) {
        case ModalInput::kKey:
            if (in.key == kModalKeyEnter) {
                mState = kCommit;
            } else if (in.key == kModalKeyEscape) {
                mState = kCancel;
            } else if (in.key == kModalKeyBackspace && caret > 0) {
                const size_t p = previous();
                mText.erase(p, caret - p);
                mCaret = static_cast<int>(p);
            } else if (in.key == kModalKeyDelete && caret < mText.size()) {
                mText.erase(caret, next() - caret);
            } else if (in.key == kModalKeyLeft) {
                mCaret = static_cast<int>(previous());
            } else if (in.key == kModalKeyRight) {
                mCaret = static_cast<int>(next());
            } else if (in.key == kModalKeyHome) {
                mCaret = 0;
            } else if (in.key == kModalKeyEnd) {
                mCaret = static_cast<int>(mText.size());
            } else if (in.key >= 32 && in.key <= 126 && (mMaxLen <= 0 || mText.size() < static_cast<size_t>(mMaxLen))) {
                mText.insert(caret, 1, static_cast<char>(in.key));
                ++mCaret;
            }
            // Runs after every key, including the ones that end the session.
            KeepCaretInView();
            break;
        case ModalInput::kPress:
            if (Inside(mArea, in.x, in.y))
                CaretToPoint(in.x);
            else
                mState = kCancel;
            break;
        case ModalInput::kFocusLost: mState = kCommit; break;
        default: break;
    }
}

void TextEntrySession::Render(LICE_SysBitmap* overlay) {
    const int w = mArea.R - mArea.L + 1, h = mArea.B - mArea.T + 1;
    if (!overlay || w <= 0 || h <= 0) return;
    BoxCanvas c(w, h);
    const IColor fg = mStyle.mTextEntryFGColor;
    c.Fill(0, 0, w, h, mStyle.mTextEntryBGColor);
    const int textHeight = TextHeight(&mStyle);
    const int top = (h - textHeight) / 2;
    // Scrolled text starts left of the canvas, which cuts off the part outside the field.
    c.Text(mStyle, mText, fg, TextLeft() - mArea.L, top);
    // The caret is one pixel wide, as tall as the text, and drawn in the text colour.
    c.Fill(CaretX() - mArea.L, top, 1, textHeight, fg);
    c.CopyTo(overlay, mArea.L, mArea.T);
}

// ---- Overlay ----

bool ModalOverlay::Resize(int width, int height) {
    // The overlay is cleared to 0 even when the resize fails. A zero alpha byte lets the draw
    // bitmap show through in Compose, and the whole bitmap becomes damage.
    const bool ok = mBitmap.Resize(width, height);
    mBitmap.Clear(0);
    mHasShown = false;
    mHasDamage = false;
    if (mBitmap.Width() > 0 && mBitmap.Height() > 0) AddDamage(BoxRect(0, 0, mBitmap.Width(), mBitmap.Height()));
    return ok;
}

void ModalOverlay::AddDamage(const IRECT& r) {
    // Damage keeps growing as a union of rectangles until TakeDamage takes it.
    mDamage = mHasDamage ? Union(mDamage, r) : r;
    mHasDamage = true;
}

void ModalOverlay::Show(ModalSession* session) {
    // Clears the area the last session covered to 0 and damages it, so a null session only erases.
    if (mHasShown) {
        LICE_FillRect(&mBitmap, mShown.L, mShown.T, mShown.R - mShown.L + 1, mShown.B - mShown.T + 1, 0, 1.0f,
                      LICE_BLIT_MODE_COPY);
        AddDamage(mShown);
        mHasShown = false;
    }
    if (!session || mBitmap.Width() <= 0 || mBitmap.Height() <= 0) return;
    const IRECT b = session->Bounds();
    if (b.Empty()) return;
    // Only the part of the session's bounds that lies on the overlay is recorded, so it is also
    // the only area the next Show erases.
    const IRECT clipped(std::max(0, b.L), std::max(0, b.T), std::min(mBitmap.Width() - 1, b.R),
                        std::min(mBitmap.Height() - 1, b.B));
    if (clipped.L > clipped.R || clipped.T > clipped.B) return;
    session->Render(&mBitmap);
    mShown = clipped;
    mHasShown = true;
    AddDamage(mShown);
}

bool ModalOverlay::TakeDamage(IRECT* area) {
    if (!mHasDamage) return false;
    // area may be null, which drops the damage without reporting it.
    if (area) *area = mDamage;
    mHasDamage = false;
    return true;
}

void ModalOverlay::ComposeSpan(const LICE_pixel* draw, const LICE_pixel* overlay, LICE_pixel* out, int n) {
    // Any non-zero alpha byte takes the overlay pixel whole, with no blending; a zero alpha byte
    // shows the draw pixel.
    for (int i = 0; i < n; ++i) out[i] = overlay[i] >> 24 ? overlay[i] : draw[i];
}

void ModalOverlay::Compose(const LICE_SysBitmap& draw, LICE_SysBitmap* out, const IRECT& area) const {
    // Works in place only between two separate bitmaps. The inclusive area is cut to the smallest
    // of the three bitmaps.
    if (!out || out == &draw) return;
    const int w = std::min({draw.Width(), mBitmap.Width(), out->Width()});
    const int h = std::min({draw.Height(), mBitmap.Height(), out->Height()});
    const int x0 = std::max(0, area.L), x1 = std::min(w - 1, area.R);
    const int y0 = std::max(0, area.T), y1 = std::min(h - 1, area.B);
    for (int y = y0; y <= y1 && x0 <= x1; ++y)
        ComposeSpan(draw.Bits() + static_cast<size_t>(y) * draw.RowSpan() + x0,
                    mBitmap.Bits() + static_cast<size_t>(y) * mBitmap.RowSpan() + x0,
                    out->Bits() + static_cast<size_t>(y) * out->RowSpan() + x0, x1 - x0 + 1);
}

}  // namespace cindral
