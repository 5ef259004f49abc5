/*
 * Builds a demo editor window from filled panels, text labels and a few working controls, all
 * sized from design rectangles scaled by the GUI scale factor. The DemoPanels constructor creates
 * every control, attaches it to the window, keeps it in mControls with the background first, and
 * registers Layout as the window's layout pass. The working controls (menu box, name field,
 * buttons, LED) write into DemoPanels state such as the menu choice, name, file and LED flag. Each
 * then calls Changed, which dirties every control so the info labels that echo that state are
 * redrawn.
 */
#include "tests/editor/kit/DemoPanels.h"

#include "editor/GUIScale.h"
#include "editor/Skins.h"
#include "platform/IPopupMenu.h"
#include "platform/Lice.h"

#include <algorithm>
#include <functional>

namespace cindral {
namespace {

// Skin slots the demo draws with.
enum Slot : int {
    kBoxLine = 1,
    kBoxFill = 3,
    kBoxFont = 5,
    kBoxLabelFont = 9,
    kEditFont = 50,
    kEditUnderline = 51,
    kButtonFill = 60,
    kButtonFillActive = 61,
    kButtonLine = 62,
    kButtonFont = 64,
    kLedBack = 70,
    kLedOnOuter = 71,
    kLedOnInner = 72,
    kLedOffOuter = 73,
    kLedOffInner = 74,
    kGuiBack = 100,
    kGuiOutline = 101,
    kGuiBlockLabel = 102,
    kTopPanel = 103,
    kLeftPanel = 104,
    kMainPanel = 105,
    kChainsPanel = 106,
    kInfoPanel = 107,
    kInfoFont = 108,
};

// The name field keeps 47 characters, as a program name does.
constexpr int kNameLimit = 48;

// With no skin loaded, every slot yields the same default-constructed colour, held in a static so
// the returned reference stays valid.
const IColor& SkinColor(int slot) {
    static const IColor kNone;
    const Skin_t* s = GetSkin();
    return s ? s->colors[slot] : kNone;
}

const GUIScale_t& Scale() { return *CreateGUIScale(nullptr); }

int LineWidth() { return std::max(1, static_cast<int>(Scale().lineWidth)); }

// Draws the text vertically centred in r, `pad` pixels in from the sides.
void DrawTextIn(IGraphics* g, const char* face, int size, const IColor& color, const std::string& text, const IRECT& r,
                int align = kAlignNear, int pad = 0) {
    // A size of zero or less is raised to 1 so the text object always gets a positive size.
    IText t(face, std::max(size, 1), color, align);
    IRECT m;
    g->MeasureIText(&t, text.c_str(), &m);
    const int h = m.B - m.T;
    // The box top is offset by half the spare height of the inclusive rect, e.g. T=10, B=29 (20
    // rows) and h=12 gives a top of 10+4=14.
    IRECT box(r.L + pad, r.T + (r.B - r.T + 1 - h) / 2, r.R - pad, r.B);
    g->DrawIText(&t, text.c_str(), &box);
}

// A filled panel with an outline; the background (no outline) covers the
// whole window whatever the layout's rounding leaves.
class DemoPanel : public DemoControl {
public:
    DemoPanel(IGraphicsWindow& g, const IRECT& design, int fill, int outline, const char* title = nullptr)
        : DemoControl(g, design), mFill(fill), mOutline(outline), mTitle(title ? title : "") {}

    // Rects are inclusive, so widths are R-L+1; panels without an outline are filled by a plain
    // copy blit.
    bool Draw(IGraphics* g) override {
        const IRECT& r = mDrawRect;
        if (mOutline)
            g->FillRectBordered(&SkinColor(mOutline), &SkinColor(mFill), &r, LineWidth());
        else
            LICE_FillRect(g->GetDrawBitmap(), r.L, r.T, r.R - r.L + 1, r.B - r.T + 1, SkinColor(mFill).Pixel(), 1.0f,
                          LICE_BLIT_MODE_COPY);
        if (!mTitle.empty()) {
            // The title sits in a band boxHeight tall just below the top outline, indented by half
            // a box height.
            const int h = Scale().boxHeight;
            DrawTextIn(g, "Oxanium Bold", Scale().boldFontSize, SkinColor(kGuiBlockLabel), mTitle,
                       IRECT(r.L, r.T + LineWidth(), r.R, r.T + LineWidth() + h), kAlignNear, Scale().boxHeight / 2);
        }
        if (mGrip) DrawGrip(g);
        return true;
    }
    bool mGrip = false;

private:
    // Three short diagonals in the corner the window is dragged by.
    void DrawGrip(IGraphics* g) {
        // The grip is placed from the window's size, not this panel's rect, so it always lands in
        // the window's bottom-right corner; at scale 1 the three diagonals are 4, 8 and 12 pixels
        // from the corner.
        const int side = static_cast<int>(g->mGuiScale * 16.0f);
        const int x1 = g->mWidth - 1, y1 = g->mHeight - 1;
        for (int k = 1; k <= 3; ++k) {
            const int d = side * k / 4;
            LICE_Line(g->GetDrawBitmap(), x1 - d, y1, x1, y1 - d, SkinColor(kGuiOutline).Pixel(), 1.0f,
                      LICE_BLIT_MODE_COPY, false);
        }
    }

    int mFill, mOutline;
    std::string mTitle;
};

// A text in one face; its text may change.
class DemoLabel : public DemoControl {
public:
    // size points to a GUIScale_t field rather than holding a number, so each draw reads the size
    // for the current scale.
    DemoLabel(IGraphicsWindow& g, const IRECT& design, const char* face, int32_t GUIScale_t::*size, int color,
              std::function<std::string()> text)
        : DemoControl(g, design), mFace(face), mSize(size), mColor(color), mText(std::move(text)) {
        // The label takes no mouse input.
        mMouseEnabled = false;
    }
    bool Draw(IGraphics* g) override {
        // The text function runs on every draw, so a label shows the state current at that moment.
        DrawTextIn(g, mFace, Scale().*mSize, SkinColor(mColor), mText(), mDrawRect);
        return true;
    }

private:
    const char* mFace;
    int32_t GUIScale_t::*mSize;
    int mColor;
    std::function<std::string()> mText;
};

// Draws a box as the editor's value boxes are: outline, fill and a text.
void DrawBox(IGraphics* g, const IRECT& r, int line, int fill, int font, const std::string& text, bool greyed) {
    g->FillRectBordered(&SkinColor(line), &SkinColor(fill), &r, LineWidth());
    IColor c = SkinColor(font);
    // A greyed box blends its font colour with the fill colour through Mix at 0.25 instead of
    // drawing the plain font colour.
    if (greyed) c = IGraphics::Mix(SkinColor(fill), c, 0.25f);
    DrawTextIn(g, "Oxanium SemiBold", Scale().valueFontSize, c, text, r, kAlignNear, Scale().boxHeight / 3);
}

}  // namespace

// ---- The controls that act ----

class DemoMenuBox : public DemoControl {
public:
    DemoMenuBox(IGraphicsWindow& g, DemoPanels& panels) : DemoControl(g, kDemoMenuBox), mPanels(panels) {}
    bool Draw(IGraphics* g) override {
        DrawBox(g, mDrawRect, kBoxLine, kBoxFill, kBoxFont, "menu: " + mPanels.MenuChoice(), mGreyed);
        return true;
    }
    // ShowMenu reads the chosen item after ShowPopupMenu returns, so the whole choice is handled
    // within this press.
    void OnMouseDown(int, int, IMouseMod*) override { mPanels.ShowMenu(*this); }

private:
    DemoPanels& mPanels;
};

class DemoNameField : public DemoControl {
public:
    DemoNameField(IGraphicsWindow& g, DemoPanels& panels) : DemoControl(g, kDemoNameField), mPanels(panels) {
        // The entry allows kNameLimit characters, and TextFromTextEntry still trims the result to
        // kNameLimit-1.
        mTextEntryMaxLen = kNameLimit;
    }
    bool Draw(IGraphics* g) override {
        const IRECT& r = mDrawRect;
        LICE_FillRect(g->GetDrawBitmap(), r.L, r.T, r.R - r.L + 1, r.B - r.T + 1, SkinColor(kLeftPanel).Pixel(), 1.0f,
                      LICE_BLIT_MODE_COPY);
        // The underline is LineWidth rows tall and ends on the rect's last row r.B.
        LICE_FillRect(g->GetDrawBitmap(), r.L, r.B - LineWidth() + 1, r.R - r.L + 1, LineWidth(),
                      SkinColor(kEditUnderline).Pixel(), 1.0f, LICE_BLIT_MODE_COPY);
        DrawTextIn(g, "Oxanium Medium", Scale().captionFontSize, SkinColor(kEditFont), mPanels.Name(), r);
        return true;
    }
    void OnMouseDown(int, int, IMouseMod*) override {
        // The text style is rebuilt on each press so the entry uses the current scale and skin; it
        // is a member because OpenTextEntry is given its address.
        mText = IText("Oxanium Medium", Scale().captionFontSize, SkinColor(kEditFont), kAlignNear);
        mText.mTextEntryBGColor = SkinColor(kBoxFill);
        mText.mTextEntryFGColor = SkinColor(kEditFont);
        mGraphics->OpenTextEntry(this, &mText, &mDrawRect, mPanels.Name().c_str());
    }
    void TextFromTextEntry(const char* text) override {
        // A null text clears the name; longer text is cut to 47 characters.
        mPanels.mName = text ? text : "";
        if (mPanels.mName.size() > kNameLimit - 1) mPanels.mName.resize(kNameLimit - 1);
        mPanels.Changed();
    }

private:
    DemoPanels& mPanels;
};

class DemoButton : public DemoControl {
public:
    DemoButton(IGraphicsWindow& g, const IRECT& design, const char* label, std::function<void()> action)
        : DemoControl(g, design), mLabel(label), mAction(std::move(action)) {}
    bool Draw(IGraphics* g) override {
        const IRECT& r = mDrawRect;
        g->FillRectBordered(&SkinColor(kButtonLine), &SkinColor(mDown ? kButtonFillActive : kButtonFill), &r,
                            LineWidth());
        DrawTextIn(g, "Oxanium SemiBold", Scale().buttonFontSize, SkinColor(kButtonFont), mLabel, r, kAlignCenter);
        return true;
    }
    // The action runs on the press, not the release; mDown is set and dirtied first so the active
    // fill is requested before an action such as a dialog runs.
    void OnMouseDown(int, int, IMouseMod*) override {
        mDown = true;
        SetDirty();
        mAction();
    }
    void OnMouseUp(int, int, IMouseMod*) override {
        mDown = false;
        SetDirty();
    }

private:
    std::string mLabel;
    std::function<void()> mAction;
    bool mDown = false;
};

class DemoLed : public DemoControl {
public:
    DemoLed(IGraphicsWindow& g, DemoPanels& panels) : DemoControl(g, kDemoLed), mPanels(panels) {}
    bool Draw(IGraphics* g) override {
        const IRECT& r = mDrawRect;
        LICE_FillRect(g->GetDrawBitmap(), r.L, r.T, r.R - r.L + 1, r.B - r.T + 1, SkinColor(kLeftPanel).Pixel(), 1.0f,
                      LICE_BLIT_MODE_COPY);
        const float cx = (r.L + r.R) / 2.0f, cy = (r.T + r.B) / 2.0f;
        // Sizes come from the rect's width, e.g. a width of 18 gives R=9, an outer ring 3 wide and
        // an inner disc of radius 5; both are kept at least 1.
        const float R = (r.R - r.L) / 2.0f;
        const bool on = mPanels.LedOn();
        const IColor& back = SkinColor(kLedBack);
        g->FillCircleBordered(&SkinColor(on ? kLedOnOuter : kLedOffOuter), &SkinColor(kLeftPanel), cx, cy, R,
                              std::max(1.0f, R / 3));
        g->FillCircleAA(&SkinColor(on ? kLedOnInner : kLedOffInner), &back, cx, cy, std::max(1.0f, R * 2 / 3 - 1));
        return true;
    }
    void OnMouseDown(int, int, IMouseMod*) override {
        // The LED only flips the shared flag; Changed redraws the LED and the LED info label
        // together.
        mPanels.mLedOn = !mPanels.mLedOn;
        mPanels.Changed();
    }

private:
    DemoPanels& mPanels;
};

// ---- DemoControl ----

DemoControl::DemoControl(IGraphicsWindow& g, const IRECT& design) : IControl(design, &g), mDesign(design) {}

// Design coordinates are multiplied by f and truncated, e.g. (4,56,300,586) at 1.5 becomes
// (6,84,450,879); draw and target rects match, and OnResize follows.
void DemoControl::Place(float f) {
    const IRECT r(static_cast<int>(mDesign.L * f), static_cast<int>(mDesign.T * f), static_cast<int>(mDesign.R * f),
                  static_cast<int>(mDesign.B * f));
    mDrawRect = mTargetRect = r;
    OnResize();
}

// ---- DemoPanels ----

DemoPanels::DemoPanels(IGraphicsWindow& g) : mGraphics(g) {
    // Every control goes both into mControls, which Layout, ControlAt and Changed walk, and into
    // the window.
    auto add = [&](DemoControl* c) {
        mControls.push_back(c);
        g.AttachControl(c);
        return c;
    };
    // The background takes the presses nothing else takes, the corner grip's
    // included, so that a drag there has a control to capture.
    auto* back = static_cast<DemoPanel*>(add(new DemoPanel(g, IRECT(0, 0, 963, 590), kGuiBack, 0)));
    back->mGrip = true;
    add(new DemoPanel(g, IRECT(4, 4, 959, 52), kTopPanel, kGuiOutline));
    auto* left = add(new DemoPanel(g, IRECT(4, 56, 300, 586), kLeftPanel, kGuiOutline, "DEMO CONTROLS"));
    auto* main = add(new DemoPanel(g, IRECT(304, 56, 959, 440), kMainPanel, kGuiOutline, "FACES"));
    auto* chains = add(new DemoPanel(g, IRECT(304, 444, 700, 586), kChainsPanel, kGuiOutline, "CHOICES"));
    add(new DemoPanel(g, IRECT(704, 444, 959, 586), kInfoPanel, kGuiOutline, "INFO"));
    // The left, main and choices panels are handed to the window as pending-area controls 0, 1 and
    // 2.
    g.SetPendingAreaControl(0, left);
    g.SetPendingAreaControl(1, main);
    g.SetPendingAreaControl(2, chains);

    add(new DemoLabel(g, IRECT(16, 12, 400, 46), "Oxanium Bold", &GUIScale_t::titleFontSize, kGuiBlockLabel,
                      [] { return std::string("CINDRAL"); }));
    // One label in each of the editor's faces.
    for (int i = 0; i < 5; ++i) {
        const char* face = kEditorFonts[i].name;
        add(new DemoLabel(g, IRECT(320, 96 + 40 * i, 940, 126 + 40 * i), face, &GUIScale_t::valueFontSize,
                          kBoxLabelFont, [face] { return std::string(face) + " 0123456789 KEY SELECT"; }));
    }
    add(new DemoLabel(g, IRECT(320, 300, 940, 330), "Verdana", &GUIScale_t::captionFontSize, kBoxFont,
                      [] { return std::string("Verdana (fallback face) Chord: Cmaj7"); }));
    add(new DemoLabel(g, IRECT(24, 76, 290, 96), "Oxanium Medium", &GUIScale_t::captionFontSize, kBoxLabelFont,
                      [] { return std::string("caption"); }));
    add(new DemoLabel(g, IRECT(24, 226, 290, 246), "Oxanium Medium", &GUIScale_t::smallFontSize, kBoxLabelFont,
                      [] { return std::string("popup menu with a submenu"); }));

    add(new DemoMenuBox(g, *this));
    add(new DemoNameField(g, *this));
    add(new DemoButton(g, kDemoFileButton, "Load...", [this] { AskForFile(); }));
    add(new DemoButton(g, kDemoMessageButton, "Message", [this] { ShowMessage(); }));
    add(new DemoLed(g, *this));

    add(new DemoLabel(g, IRECT(316, 480, 690, 504), "Oxanium Medium", &GUIScale_t::captionFontSize, kInfoFont,
                      [this] { return "menu: " + mMenuChoice; }));
    add(new DemoLabel(g, IRECT(316, 510, 690, 534), "Oxanium Medium", &GUIScale_t::captionFontSize, kInfoFont,
                      [this] { return "name: " + mName; }));
    add(new DemoLabel(g, IRECT(716, 480, 950, 504), "Oxanium Medium", &GUIScale_t::smallFontSize, kInfoFont, [this] {
        // Only the part after the last slash is shown, so a path "a/b/demo.fxb" shows "demo.fxb";
        // a path with no slash is shown whole and an empty one shows "-".
        const size_t slash = mFile.rfind('/');
        return "file: " + (mFile.empty() ? std::string("-") : mFile.substr(slash == std::string::npos ? 0 : slash + 1));
    }));
    add(new DemoLabel(g, IRECT(716, 510, 950, 534), "Oxanium Medium", &GUIScale_t::smallFontSize, kInfoFont,
                      [this] { return std::string("LED: ") + (mLedOn ? "on" : "off"); }));

    // The pass captures this, so each layout of the window places these controls through Layout.
    g.SetLayoutPass([this] { Layout(); });
}

void DemoPanels::Layout() {
    const float f = Scale().factor;
    for (DemoControl* c : mControls) c->Place(f);
    // The background covers the whole window, whatever the rounding of its
    // size and of the layout.
    DemoControl* back = mControls.front();
    // Coordinates are inclusive, so the background spans 0 to width-1 and 0 to height-1 rather
    // than its scaled design rect.
    back->mDrawRect = back->mTargetRect = IRECT(0, 0, mGraphics.mWidth - 1, mGraphics.mHeight - 1);
}

// Controls are matched by unscaled design rect; the first match wins and nullptr means none.
IControl* DemoPanels::ControlAt(const IRECT& design) const {
    for (DemoControl* c : mControls)
        if (c->Design() == design) return c;
    return nullptr;
}

void DemoPanels::ShowMenu(IControl& box) {
    // Both menus are rebuilt on every call, so the checks reflect the choice at the time of
    // opening.
    IPopupMenu top, more;
    more.AddItem("One");
    more.AddItem("Two");
    more.AddItem("Three", IPopupMenu::kDisabled);
    top.AddItem("Alpha");
    top.AddItem("Beta");
    top.AddSeparator();
    top.AddItem("More", &more);
    top.AddItem("Gamma", IPopupMenu::kDisabled);
    // The current choice is checked, and so is the submenu that holds it.
    const std::string inMore = "More > ";
    for (int i = 0; i < top.GetNItems(); ++i)
        if (mMenuChoice == top.GetItemText(i)) top.CheckItem(i, true);
    if (mMenuChoice.compare(0, inMore.size(), inMore) == 0) {
        // Index 3 is the More entry here, counting Alpha, Beta and the separator before it.
        top.CheckItem(3, true);
        for (int i = 0; i < more.GetNItems(); ++i)
            if (mMenuChoice.substr(inMore.size()) == more.GetItemText(i)) more.CheckItem(i, true);
    }
    IRECT anchor = box.mDrawRect;
    IPopupMenu* chosen = mGraphics.ShowPopupMenu(&top, &anchor);
    // The chosen indices of both menus are recorded even when the menu closes without a choice.
    mTopChosen = top.GetChosenItemIdx();
    mSubChosen = more.GetChosenItemIdx();
    // A menu closed without a choice changes nothing.
    if (chosen) {
        const int idx = chosen->GetChosenItemIdx();
        // A submenu pick is stored with the prefix, e.g. choosing Two yields "More > Two", which
        // the check loop above matches on the next opening.
        mMenuChoice = (chosen == &more ? inMore : std::string()) + chosen->GetItemText(idx);
    }
    // Changed runs whether or not a choice was made.
    Changed();
}

void DemoPanels::AskForFile() {
    IStrBuf folder;
    mGraphics.PluginPath(&folder);
    IStrBuf file = "demo";
    // The dialog starts in the Presets folder under the plugin path, with "demo" as the default
    // name and the fxb extension.
    mGraphics.ChooseFile(&file, 0, (folder + "Presets").c_str(), "fxb");
    // mFile takes whatever the buffer holds once the dialog returns.
    mFile = file;
    Changed();
}

void DemoPanels::Changed() {
    // The info labels repeat what the controls hold; the panels under them
    // are redrawn with them.
    for (DemoControl* c : mControls) c->SetDirty();
}

void DemoPanels::ShowMessage() {
    // The text's \r\n splits the message over two lines.
    mGraphics.ShowMessageBox("This is the demo's message box.\r\nIt has two lines.", "Cindral", 0);
}

}  // namespace cindral
