// The editor builder: every control the user ever sees is made here once,
// attached to the graphics object in creation order (which is its drawing
// order and hit priority), kept in the plug-in object where the refresh and
// the layout pass reach it, and bound to the plug-in through its callbacks.
// Later the editor only switches controls on and off through the page and
// mode masks; positions come from the layout pass.
#include <memory>
#include <utility>

#include "editor/CindControlKit.h"
#include "editor/EditorBuild.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindButton.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/ICindPanel.h"
#include "editor/IGraphicsWin.h"
#include "editor/Skins.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "plugin/Cindral.h"
#include "plugin/ControlCallbacks.h"
#include "plugin/SettingsFile.h"

namespace cindral {

namespace {

// ---- Callback sets -------------------------------------------------------------
// Each a fixed combination of the control callback bodies bound to one
// plug-in object (every function object captures that object alone).

// Parameter boxes, lane bars and box rows.
struct ParamCallbackSet {
    CindSetFunc set;
    CindGetFunc get;
    CindTextFunc text;
    CindClickFunc click;
    CindClickFunc menu;
};
ParamCallbackSet ParamCallbacks(Cindral* plug) {
    return {BindToPlugin<&SetParamCallback>(plug), BindToPlugin<&GetParamCallback>(plug),
            BindToPlugin<&ParamTextCallback>(plug), BindToPlugin<&ParamClickCallback>(plug),
            BindToPlugin<&ParamMenuCallback>(plug)};
}

// Check boxes.
struct CheckBoxCallbackSet {
    CindSetFunc set;
    CindGetFunc get;
    CindClickFunc menu;
};
CheckBoxCallbackSet CheckBoxCallbacks(Cindral* plug) {
    return {BindToPlugin<&SetParamCallback>(plug), BindToPlugin<&GetParamCallback>(plug),
            BindToPlugin<&ParamMenuCallback>(plug)};
}

// Labels bound to a parameter: the program counter, the variation labels.
struct ValueLabelCallbackSet {
    CindSetFunc set;
    CindGetFunc get;
    CindClickFunc click;
};
ValueLabelCallbackSet ValueLabelCallbacks(Cindral* plug) {
    return {BindToPlugin<&SetParamCallback>(plug), BindToPlugin<&GetParamCallback>(plug),
            BindToPlugin<&LabelClickCallback>(plug)};
}

// The program-name and chain-name fields.
struct NameEditCallbackSet {
    ICindEdit::CommitFunc commit;
    ICindEdit::EnabledFunc enabled;
    ICindEdit::ClickFunc click;
};
NameEditCallbackSet NameEditCallbacks(Cindral* plug) {
    return {BindToPlugin<&NameEditCommitCallback>(plug), BindToPlugin<&NameEditEnabledCallback>(plug),
            BindToPlugin<&NameEditClickCallback>(plug)};
}

// The block selector's page choice.
ICindBlockSelector::PageFunc BlockSelectorCallback(Cindral* plug) { return BindToPlugin<&BlockPageCallback>(plug); }

// What a push button reaches: the plug-in's engine under its lock, and the
// program chooser.
CindButtonHooks ButtonHooks(Cindral* plug) {
    CindButtonHooks h;
    h.withEngine = [plug](const std::function<void(ArpEngine&)>& work) { WithEngine(plug, work); };
    h.programChooser = [plug](const IRECT& rect, int param, bool apply) {
        plug->ShowProgramChooser(rect, param, apply);
    };
    return h;
}

// A parameter box bound to the plug-in; its store code is the one the
// descriptor of operation mode `storeMode` gives.
std::unique_ptr<ICindDragBoxBt> ParamBox(Cindral* plug, IGraphics* g, int param, int links, int stride, int arrowMode,
                                         const char* caption, uint32_t pages, uint32_t modes, int colorSlot,
                                         int storeMode) {
    ParamCallbackSet cb = ParamCallbacks(plug);
    return std::make_unique<ICindDragBoxBt>(plug, g, param, links, stride, arrowMode, caption, pages, modes, colorSlot,
                                            GetParamInfoInMode(storeMode, param).store, std::move(cb.set),
                                            std::move(cb.get), std::move(cb.text), std::move(cb.click),
                                            std::move(cb.menu));
}

// A text-only label: unbound, with no callbacks.
std::unique_ptr<ICindLabel> TextLabel(Cindral* plug, IGraphics* g, int style, uint32_t pages, uint32_t modes, int align,
                                      int verticalCentre, int colorSlot, const char* text) {
    auto label = std::make_unique<ICindLabel>(plug, g, -1, style, pages, modes, align, verticalCentre, colorSlot,
                                              CindSetFunc(), CindGetFunc(), CindClickFunc());
    label->SetText(text);
    return label;
}

// What a row of the left panel makes.
enum class Row {
    kBlock,     // group title
    kBox,       // parameter box
    kCheck,     // check box
    kNotesOff,  // the momentary all-notes-off button
    kText,      // text-only label
    kNoteRow,   // the drum lane's five note boxes
    kNoteMark,  // the store mark of the note row
    kArrow,     // line-art arrow
};

// A control of the left panel. descMode names the operation mode whose
// descriptor gives a box its store code (0: the engine's current mode).
struct LeftRow {
    Row kind;
    int slot;
    const char* caption;
    int param;
    uint32_t pages;
    uint32_t modes;
    int descMode = 0;
    int arrowMode = 0;
    int links = 1;
    int stride = 0;
};

constexpr uint32_t kMain = kPageLeftMain;
constexpr uint32_t kSettings = kPageLeftSettings;
constexpr int kDrumLinks = 6;
constexpr int kDrumStride = 13;
constexpr int kOtherCcSlot = 91;

// The ARP / MAIN and SETTINGS pages, in creation order.
const LeftRow kLeftRows[] = {
    {Row::kBlock, 6, "INPUT FILTER", -1, kMain, 15},
    {Row::kBox, 7, "input range filter", 45, kMain, 15},
    {Row::kBox, 8, "", 46, kMain, 15},
    {Row::kBox, 11, "out of range keys", 16, kMain, 1},
    {Row::kBox, 12, "order algorithm", 49, kMain, 5},
    {Row::kBox, 9, "input range (wrap)", 63, kMain, 9},
    {Row::kBox, 10, "", 64, kMain, 9},
    {Row::kBox, 13, "missing keys substitution", 44, kMain, 5},
    {Row::kBox, 14, "missing keys transpose", 67, kMain, 1},
    {Row::kBox, 15, "in quantize", 52, kMain, 15},
    {Row::kBox, 17, "q. tolerance", 81, kMain, 15},
    {Row::kBox, 16, "arp. latch", 43, kMain, 15},
    {Row::kNotesOff, 23, "notes off", -1, kMain, 15},
    {Row::kBox, 18, "key 1", 86, kMain, 2, 2, 1},
    {Row::kBox, 19, "key 2", 87, kMain, 2, 2, 1},
    {Row::kBox, 20, "key 3", 88, kMain, 2, 2, 1},
    {Row::kBox, 21, "key 4", 89, kMain, 2, 2, 1},
    {Row::kBox, 22, "key 5", 90, kMain, 2, 2, 1},
    {Row::kBlock, 24, "ARP ENGINE", -1, kMain, 15},
    {Row::kBox, 25, "steps", 40, kMain, 15},
    {Row::kBox, 26, "sync", 42, kMain, 15},
    {Row::kBox, 63, "force to scale: root key", 57, kMain, 3},
    {Row::kBox, 27, "gate time", 41, kMain, 7},
    {Row::kBox, 28, "swing", 55, kMain, 15},
    {Row::kBox, 62, "force to scale: scale", 58, kMain, 3},
    {Row::kBox, 30, "restart on", 56, kMain, 15},
    {Row::kBox, 31, "fixed key", 50, kMain, 3},
    {Row::kBox, 64, "force to scale: mode", 59, kMain, 3},
    {Row::kBox, 29, "output note velocity", 17, kMain, 1},
    {Row::kBlock, 32, "DRUM LANE", -1, kMain, 4},
    {Row::kBox, 36, "drum lane", 86, kMain, 4, 3},
    {Row::kCheck, 43, "active", 99, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kCheck, 44, "velo amp.", 103, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kCheck, 45, "drum lane solo", 91, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kBox, 39, "rand. velo", 101, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kBox, 40, "rand. start", 102, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kBox, 37, "velo amp:", 87, kMain, 4, 3},
    {Row::kBox, 38, "base velo", 88, kMain, 4, 3},
    {Row::kText, 33, "drum notes (n1 .. n5)", -1, kMain, 4},
    {Row::kNoteRow, 34, nullptr, kParamDrumNote1, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kNoteMark, 35, nullptr, kParamDrumNote1, kMain, 4},
    {Row::kBox, 41, "chance", 100, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kBox, 42, "roll on n1", 104, kMain, 4, 3, 0, kDrumLinks, kDrumStride},
    {Row::kArrow, 46, nullptr, -1, kMain, 4},
    {Row::kBlock, 47, "GUITAR STRUM", -1, kMain, 8},
    {Row::kBox, 48, "chord voicing", 86, kMain, 8, 4},
    {Row::kBox, 49, "palm mute", 87, kMain, 8, 4, 1},
    {Row::kBox, 50, "p. mute ch.", 88, kMain, 8, 4, 1},
    {Row::kBox, 51, "chuck mode", 89, kMain, 8, 4},
    {Row::kBox, 52, "chuck val.", 90, kMain, 8, 4},
    {Row::kBox, 53, "strum speed", 93, kMain, 8, 4},
    {Row::kBox, 54, "speed rand.", 94, kMain, 8, 4},
    {Row::kBox, 55, "velo spread", 95, kMain, 8, 4},
    {Row::kBox, 56, "spread rand.", 96, kMain, 8, 4},
    {Row::kBox, 57, "str. hit rand.", 97, kMain, 8, 4},
    {Row::kBox, 58, "capo", 98, kMain, 8, 4},
    {Row::kBox, 59, "velo amp.", 99, kMain, 8, 4},
    {Row::kBox, 60, "base velo", 100, kMain, 8, 4},
    {Row::kBlock, 61, "OUTPUT FILTER", -1, kMain, 15},
    {Row::kBox, 65, "transp. oct", 51, kMain, 15},
    {Row::kBox, 66, "transpose", 53, kMain, 15},
    {Row::kBox, 67, "output range (wrap)", 47, kMain, 7},
    {Row::kBox, 68, "", 48, kMain, 7},
    {Row::kBox, 69, "rand. velo", 70, kMain, 11},
    {Row::kBox, 70, "rand. gate", 71, kMain, 3},
    {Row::kBox, 71, "rand. start", 72, kMain, 11},
    {Row::kBlock, 72, "CHAINS", -1, kMain, 15},
    {Row::kBox, 73, "num. of chains", 10, kMain, 15},
    {Row::kBox, 75, "send bank message", 18, kMain, 15},
    {Row::kBox, 74, "chain quantize", 12, kMain, 15},
    {Row::kCheck, 76, "restart chain on switch", 19, kMain, 15},
    {Row::kBlock, 77, "MIDI ROUTING", -1, kSettings, 15},
    {Row::kBox, 81, "midi in channel", 1, kSettings, 15},
    {Row::kBox, 82, "midi out channel", 2, kSettings, 15},
    {Row::kBox, 83, "midi thru mode", 20, kSettings, 15},
    {Row::kBlock, 78, "MIDI FILTERS", -1, kSettings, 15},
    {Row::kBox, 85, "prog.change msg", 15, kSettings, 15},
    {Row::kBox, 86, "pitch bend msg", 74, kSettings, 15},
    {Row::kBox, 87, "mod wheel msg", 75, kSettings, 15},
    {Row::kBox, 88, "aftertouch msg", 76, kSettings, 15},
    {Row::kBox, 89, "sustain msg", 78, kSettings, 15},
    {Row::kBox, 90, "sustain polarity", 79, kSettings, 15},
    {Row::kBox, kOtherCcSlot, "other CC msg", 77, kSettings, 15},
    {Row::kBlock, 79, "TIMING / CLOCK", -1, kSettings, 15},
    {Row::kBox, 92, "sample-accurate", 83, kSettings, 15},
    {Row::kBox, 93, "clock offset, ms", 84, kSettings, 15},
    {Row::kBlock, 80, "GUI", -1, kSettings, 15},
    {Row::kBox, 94, "color scheme", kParamGuiSkin, kSettings, 15},
    {Row::kBox, 95, "size / scaling", kParamGuiScale, kSettings, 15},
    {Row::kBox, 96, "octave numbering", kParamOctNumbering, kSettings, 15},
    {Row::kBox, 84, "matrix scale step range", 14, kSettings, 15},
};

// Attaches a finished control and hands it back as its own type.
template <class T>
T* Attach(IGraphics* graphics, std::unique_ptr<T> control) {
    T* raw = control.get();
    graphics->AttachControl(raw);
    control.release();
    return raw;
}

// The panels: colour slot and drawing variant, in member order.
struct PanelRow {
    int colorSlot;
    int kind;
};
constexpr PanelRow kPanelRows[Cindral::kPanelCount] = {
    {103, ICindPanel::kTitle}, {104, ICindPanel::kPlain}, {105, ICindPanel::kPlain},  {106, ICindPanel::kPlain},
    {107, ICindPanel::kPlain}, {109, ICindPanel::kPlain}, {109, ICindPanel::kCorner},
};

}  // namespace

// ---- The build -----------------------------------------------------------------

void Cindral::ScanSkinsOnce(IGraphics* graphics) {
    if (SkinsScanned()) return;
    SetSkinGraphics(graphics);
    ScanSkins();
    const int n = GetSkinCount();
    const int stored = LoadSetting(gSettings.skin_index);
    if (stored >= 0 && stored < n) {
        SelectSkin(stored);
    } else {
        SelectSkin(0);
        StoreSetting(gSettings.skin_index, 0);
        SaveSettingsFile();
    }
    SetSkinParamMax(n - 1);
}

void Cindral::CreateControls() {
    IGraphics* g = GetGUI();
    if (g == nullptr) return;

    int mode = 1;
    {
        CommitScope lock(*this);
        mode = LockedEngine().Mode();
    }
    g->mActivePages = kPagesAfterBuild;
    SetModeMask(g, ModeBit(mode));

    ScanSkinsOnce(g);

    auto* win = dynamic_cast<IGraphicsWin*>(g);
    if (win != nullptr) win->HandleMouseOver();

    BuildPanels(g);
    // What the refresh's pending areas repaint: the left panel, the lane
    // panel and the chain panel.
    if (win != nullptr)
        for (int area = kAreaLeftPanel; area < kPendingAreaCount; ++area)
            win->SetPendingAreaControl(area, mPanels[area + 1]);
    BuildHeader(g, mode);
    BuildLeftPanel(g, mode);
    BuildLaneArea(g, mode);
    BuildChainPanel(g, mode);
    BuildInfoPanel(g);
}

void Cindral::BuildPanels(IGraphics* g) {
    mBGPanel = Attach(g, std::make_unique<ICindBGPanel>(this, g));
    for (int i = 0; i < kPanelCount; ++i)
        mPanels[i] = Attach(g, std::make_unique<ICindPanel>(this, g, kPanelRows[i].kind, kPanelRows[i].colorSlot));
}

void Cindral::BuildHeader(IGraphics* g, int mode) {
    const int slot = mPanels[0]->GetColorSlot();
    auto box = [&](int param, const char* caption) {
        return Attach(
            g, ParamBox(this, g, param, 1, 0, ICindDragBoxBt::kArrowsBoth, caption, kPageAlways, 15, slot, mode));
    };
    auto button = [&](int kind, int variant) {
        return Attach(g,
                      std::make_unique<ICindButton>(this, g, "", kPageAlways, slot, kind, variant, ButtonHooks(this)));
    };

    mStateBox = box(kParamArpState, "state");
    mModeBox = box(kParamOperationMode, "operation mode");
    mControls[0] = button(kButtonProgramStep, kButtonLeft);
    mControls[1] = button(kButtonProgramChoose, kButtonDown);

    ValueLabelCallbackSet lc = ValueLabelCallbacks(this);
    auto counter =
        std::make_unique<ICindLabel>(this, g, kParamCurrentProgram, kLabelUnderline, kPageAlways, 15, kLabelCentre, 0,
                                     slot, std::move(lc.set), std::move(lc.get), std::move(lc.click));
    counter->SetText("1 / 64");
    mControls[kSlotCounter] = Attach(g, std::move(counter));

    mControls[2] = button(kButtonProgramStep, kButtonRight);

    NameEditCallbackSet ec = NameEditCallbacks(this);
    auto name = std::make_unique<ICindEdit>(this, g, kPageAlways, slot, std::move(ec.commit), std::move(ec.enabled),
                                            std::move(ec.click));
    name->mKind = kEditProgramName;
    name->SetText("Program 01");
    mControls[kSlotNameEdit] = Attach(g, std::move(name));

    mControls[kSlotBlockSelector] =
        Attach(g, std::make_unique<ICindBlockSelector>(this, g, BlockSelectorCallback(this)));
}

void Cindral::BuildLeftPanel(IGraphics* g, int mode) {
    const int slot = mPanels[1]->GetColorSlot();
    for (const LeftRow& r : kLeftRows) {
        const int descMode = r.descMode != 0 ? r.descMode : mode;
        IControl* made = nullptr;
        switch (r.kind) {
            case Row::kBlock:
                made = Attach(g, std::make_unique<ICindBlockLabel>(this, g, r.pages, r.modes, r.caption));
                break;
            case Row::kBox: {
                auto* b = Attach(g, ParamBox(this, g, r.param, r.links, r.stride, r.arrowMode, r.caption, r.pages,
                                             r.modes, slot, descMode));
                // The VST 3 module sends no other controllers through.
                if (r.slot == kOtherCcSlot && GetAPI() == kApiVst3) b->SetGreyed(true);
                made = b;
                break;
            }
            case Row::kCheck: {
                CheckBoxCallbackSet cb = CheckBoxCallbacks(this);
                made = Attach(
                    g, std::make_unique<ICindCheckBox>(this, g, r.param, r.links, r.stride, r.caption, r.pages, r.modes,
                                                       slot, std::move(cb.set), std::move(cb.get), std::move(cb.menu)));
                break;
            }
            case Row::kNotesOff:
                made = Attach(g, std::make_unique<ICindButton>(this, g, r.caption, r.pages, mPanels[0]->GetColorSlot(),
                                                               kButtonNotesOff, kButtonCaption, ButtonHooks(this)));
                break;
            case Row::kText:
                made = Attach(g, TextLabel(this, g, kLabelCaption, r.pages, r.modes, kLabelLeft, 0, slot, r.caption));
                break;
            case Row::kNoteRow: {
                // Its constructor attaches the five boxes; the row itself stays
                // with this object.
                ParamCallbackSet cb = ParamCallbacks(this);
                auto row = std::make_unique<ICindDragBoxLine>(this, g, r.pages, r.modes, r.param, 5, r.links, r.stride,
                                                              slot, cb.set, cb.get, cb.text, cb.click, cb.menu);
                made = row.get();
                mUnattachedControls.push_back(std::move(row));
                break;
            }
            case Row::kNoteMark:
                made = Attach(g, std::make_unique<ICindDragBoxMark>(this, g, GetBaseParamInfo(r.param).store, r.pages,
                                                                    r.modes, slot));
                break;
            case Row::kArrow: made = Attach(g, std::make_unique<ICindArrow>(this, g, r.pages, r.modes, slot, 2)); break;
        }
        mControls[r.slot] = made;
    }
}

// ---- Lane area, chain panel and info panel ---------------------------------------

namespace {

// The row the matrix editor shows until the refresh selects the lane.
constexpr int kFirstMatrixLane = LaneCode(2);

// An LED bar's arguments, in constructor order after the graphics object.
struct LEDBarRow {
    int count;
    bool ledFramed;
    bool frame;
    int offset, pitch, size, colorSlot;
};
constexpr LEDBarRow kStepLEDs = {16, false, true, 46, 30, 13, 80};
constexpr LEDBarRow kPageLEDs = {4, true, false, 0, 17, 12, 105};

// Chain-panel controls by their index in mChainControls.

// A box of the chain panel.
struct ChainBoxRow {
    int index;
    const char* caption;
    int param;
    uint32_t pages;
    int arrowMode;
};
// The arrows: mChainControls index, direction, page and whether it starts hidden.
struct ArrowRow {
    int index;
    int direction;
    uint32_t pages;
    bool hidden;
};
constexpr int kArrow0 = Cindral::kChainFirstArrow;
constexpr ArrowRow kChainArrows[] = {
    {kArrow0, 0, kPageChain1, false},    {kArrow0 + 1, 1, kPageChain1, true},  {kArrow0 + 2, 2, kPageChain2, true},
    {kArrow0 + 3, 2, kPageChain1, true}, {kArrow0 + 4, 3, kPageChain3, false},
};
constexpr int kChainProgramSlots = 8;

// The condition boxes [field][condition], condition 1 first, each in field order.
struct CondBoxRow {
    int field, cond;
    const char* caption;
    int param;
    int arrowMode;
};
constexpr int kArrows = ICindDragBoxBt::kArrowsBoth;
constexpr int kNoArrows = ICindDragBoxBt::kArrowsNone;
constexpr CondBoxRow kCondBoxRows[] = {
    {0, 0, "condition 1", 680, kArrows}, {1, 0, "oper.", 681, kArrows},     {2, 0, "value 1", 682, kNoArrows},
    {3, 0, "value 2", 683, kNoArrows},   {4, 0, "value 3", 684, kNoArrows}, {0, 1, "condition 2", 685, kArrows},
    {1, 1, "oper.", 686, kArrows},       {2, 1, "value 1", 687, kNoArrows}, {3, 1, "value 2", 688, kNoArrows},
    {4, 1, "value 3", 689, kNoArrows},
};

// The info panel's texts in creation order, and their alignment.
struct InfoRow {
    const char* text;
    int align;
};
constexpr InfoRow kInfoRows[] = {
    {"ExtPos:", kLabelLeft},
    {"-", kLabelLeft},
    {"IntPos:", kLabelLeft},
    {"-", kLabelLeft},
    {"Step:", kLabelLeft},
    {"-", kLabelLeft},
    {"Param [Tag: ParamName] = 0", kLabelLeft},
    {"In keys pre-filter:", kLabelRight},
    {"- , - , - , - , -", kLabelLeft},
    {"post-filter:", kLabelRight},
    {"- , - , - , - , -", kLabelLeft},
    {"Note out:", kLabelLeft},
    {"-", kLabelLeft},
    {"Chord:", kLabelLeft},
    {"-", kLabelLeft},
};
// The credit labels: mInfoLabels index, text and alignment, in creation order.
struct CreditRow {
    int index;
    const char* text;
    int align;
};
constexpr CreditRow kCreditRows[] = {
    {15, "Cindral - design and code by the Cindral team", kLabelLeft},
    {17, "", kLabelCentre},
    {16, "www.cindral.example", kLabelRight},
};

}  // namespace

void Cindral::BuildLaneArea(IGraphics* g, int mode) {
    const int slot = mPanels[2]->GetColorSlot();

    // The lane bars, created from the last step row to the first with
    // mode 1's captions (the lane layout renames them), attach their own
    // parts; the bars stay with this object.
    for (int lane = kNumRows - 1; lane >= 0; --lane) {
        ParamCallbackSet cb = ParamCallbacks(this);
        auto bar = std::make_unique<ICindDragBoxBar>(this, g, lane, LaneCaption(1, lane), LaneCode(lane), cb.set,
                                                     cb.get, cb.text, cb.click, cb.menu);
        mControls[kSlotFirstLaneBar + lane] = bar.get();
        mUnattachedControls.push_back(std::move(bar));
    }

    auto matrix = std::make_unique<ICindMatrixEditor>(
        this, g, BindToPlugin<&CurrentPageCallback>(this), BindToPlugin<&PageStepCountCallback>(this),
        BindToPlugin<&OperationModeCallback>(this), BindToPlugin<&MatrixGetParamCallback>(this),
        BindToPlugin<&MatrixParamTextCallback>(this), BindToPlugin<&FormatValueCallback>(this),
        BindToPlugin<&ParamInfoCallback>(this), BindToPlugin<&MatrixIsBitSetCallback>(this),
        BindToPlugin<&MatrixToggleBitCallback>(this), BindToPlugin<&MatrixSetParamCallback>(this),
        BindToPlugin<&GetCellCallback>(this), BindToPlugin<&SetCellCallback>(this),
        BindToPlugin<&ScreenDialogCallback>(this), BindToPlugin<&MatrixMenuCallback>(this));
    matrix->SetLaneCode(kFirstMatrixLane);
    {
        // The message line stays until replaced and asks nothing.
        CommitScope lock(*this);
        mStatus.remaining = kStatusUntilReplaced;
        mStatus.dialogArg = kDialogNothing;
    }
    matrix->mStatus = &mStatus;
    mControls[kSlotMatrix] = Attach(g, std::move(matrix));

    auto ledBar = [&](const LEDBarRow& r) {
        return std::make_unique<ICindLEDBar>(this, g, r.count, r.ledFramed, r.frame, r.offset, r.pitch, r.size,
                                             r.colorSlot, BindToPlugin<&StepSwapCallback>(this));
    };
    mControls[kSlotStepLEDs] = Attach(g, ledBar(kStepLEDs));

    mMenuButton =
        Attach(g, std::make_unique<ICindMainMenuButton>(
                      this, g, slot, [this](IGraphics* graphics, const IRECT& rect) { ShowMainMenu(graphics, rect); }));
    mMainLabel = Attach(g, TextLabel(this, g, kLabelCaption, kPageAlways, 15, kLabelLeft, 0, slot, "main"));

    mPageBox = Attach(g, ParamBox(this, g, kParamPatternPage, 1, 0, ICindDragBoxBt::kArrowsBoth, "patt. page",
                                  kPageMatrix, 15, slot, mode));

    auto editPage = ledBar(kPageLEDs);
    editPage->SetLit(0);
    mControls[kSlotEditPageLEDs] = Attach(g, std::move(editPage));

    for (int i = 0; i < kPageLabelCount; ++i) {
        const char text[2] = {static_cast<char>('1' + i), '\0'};
        auto label = TextLabel(this, g, kLabelSemiBold, kPageMatrix, 15, kLabelCentre, 0, slot, text);
        if (i == 0) SetHighlight(label.get(), true);
        mPageLabels[i] = Attach(g, std::move(label));
    }

    mControls[kSlotPlayPageLEDs] = Attach(g, ledBar(kPageLEDs));

    auto checkBox = [&](int param, const char* caption) {
        CheckBoxCallbackSet cb = CheckBoxCallbacks(this);
        return Attach(g, std::make_unique<ICindCheckBox>(this, g, param, 1, 0, caption, kPageMatrix, 15, slot,
                                                         std::move(cb.set), std::move(cb.get), std::move(cb.menu)));
    };
    mAutoScrollBox = checkBox(kParamPageScroll, "auto scroll");
    mPageLockBox = checkBox(kParamPageLock, "page lock");

    auto shift = [&](int variant) {
        return Attach(
            g, std::make_unique<ICindButton>(this, g, "", kPageMatrix, slot, kButtonShift, variant, ButtonHooks(this)));
    };
    mShiftLeftButton = shift(kButtonLeft);
    mShiftRightButton = shift(kButtonRight);
    mShiftLabel = Attach(g, TextLabel(this, g, kLabelCaption, kPageMatrix, 15, kLabelLeft, 0, slot, "patt. shift"));
}

void Cindral::BuildChainPanel(IGraphics* g, int mode) {
    const int slot = mPanels[3]->GetColorSlot();
    auto box = [&](int param, const char* caption, uint32_t pages, int arrowMode) {
        return Attach(g, ParamBox(this, g, param, 1, 0, arrowMode, caption, pages, 15, slot, mode));
    };
    auto hidden = [](auto control) {
        control->SetVisible(false, false);
        return control;
    };

    mChainControls[kChainCurrent] = box(kParamCurrentChain, "current chain", kPageChain1, ICindDragBoxBt::kArrowsBoth);
    mChainControls[kChainNext] = box(kParamNextChain, "next chain", kPageChain1, ICindDragBoxBt::kArrowsBoth);
    mChainControls[kChainVariation] = box(kParamChainVariation, "variation", kPageChain1, ICindDragBoxBt::kArrowsBoth);

    for (const ArrowRow& r : kChainArrows) {
        auto arrow = std::make_unique<ICindArrow>(this, g, r.pages, 15, slot, r.direction);
        if (r.hidden) arrow->SetVisible(false, false);
        mChainControls[r.index] = Attach(g, std::move(arrow));
    }

    // A press on circle or label v selects variation v.
    for (int v = 0; v < 3; ++v) {
        ParamCallbackSet cc = ParamCallbacks(this);
        auto circle = hidden(std::make_unique<ICindCircle>(this, g, slot, std::move(cc.set)));
        circle->SetValue(v);
        mChainControls[kChainFirstCircle + v] = Attach(g, std::move(circle));

        ValueLabelCallbackSet lc = ValueLabelCallbacks(this);
        auto label =
            std::make_unique<ICindLabel>(this, g, kParamChainVariation, kLabelSemiBold, kPageChain2, 15, kLabelCentre,
                                         0, slot, std::move(lc.set), std::move(lc.get), std::move(lc.click));
        const char text[2] = {static_cast<char>('1' + v), '\0'};
        label->SetText(text);
        label = hidden(std::move(label));
        label->SetValue(v);
        mChainControls[kChainFirstVarLabel + v] = Attach(g, std::move(label));
    }

    mChainControls[kChainCondButton] =
        Attach(g, hidden(std::make_unique<ICindButton>(this, g, ICindButton::kConditionForward, kPageChain1, slot,
                                                       kButtonCondition, kButtonCaption, ButtonHooks(this))));

    {
        // Its constructor attaches the eight boxes; the row stays with this object.
        ParamCallbackSet cb = ParamCallbacks(this);
        auto row = std::make_unique<ICindDragBoxLine>(this, g, kPageChain2, 15, kParamChainProg1, kChainProgramSlots, 1,
                                                      0, slot, cb.set, cb.get, cb.text, cb.click, cb.menu);
        mChainControls[kChainProgramRow] = row.get();
        mUnattachedControls.push_back(std::move(row));
    }

    mChainControls[kChainSequenceText] =
        Attach(g, TextLabel(this, g, kLabelCaption, kPageChain2, 15, kLabelLeft, 0, slot, "program sequence"));

    NameEditCallbackSet ec = NameEditCallbacks(this);
    auto name = std::make_unique<ICindEdit>(this, g, kPageChain2, slot, std::move(ec.commit), std::move(ec.enabled),
                                            std::move(ec.click));
    name->mModeMask = 15;
    name->mKind = kEditChainName;
    name->SetText("- no chain -");
    mChainControls[kChainNameEdit] = Attach(g, std::move(name));

    mChainControls[kChainCondText] =
        Attach(g, TextLabel(this, g, kLabelCaption, kPageChain2, 15, kLabelLeft, 0, slot, "- no condition -"));
    mChainControls[kChainFollowText] =
        Attach(g, TextLabel(this, g, kLabelCaption, kPageChain2, 15, kLabelLeft, 0, slot, "-"));

    mChainControls[kChainVolume] = box(kParamSendVolume, "volume", kPageChain2, ICindDragBoxBt::kArrowsBoth);
    mChainControls[kChainBank] = box(kParamSendBankNum, "bank", kPageChain2, ICindDragBoxBt::kArrowsNone);
    mChainControls[kChainPatch] = box(kParamSendPatchNum, "patch", kPageChain2, ICindDragBoxBt::kArrowsNone);

    for (const CondBoxRow& r : kCondBoxRows)
        mCondBoxes[r.field][r.cond] = box(r.param, r.caption, kPageChain3, r.arrowMode);
}

void Cindral::BuildInfoPanel(IGraphics* g) {
    const int infoSlot = mPanels[4]->GetColorSlot();
    int i = 0;
    for (const InfoRow& r : kInfoRows)
        mInfoLabels[i++] = Attach(g, TextLabel(this, g, kLabelInfo, kPageAlways, 15, r.align, 1, infoSlot, r.text));

    const int creditSlot = mPanels[5]->GetColorSlot();
    for (const CreditRow& r : kCreditRows)
        mInfoLabels[r.index] =
            Attach(g, TextLabel(this, g, kLabelSmall, kPageAlways, 15, r.align, 0, creditSlot, r.text));
}

}  // namespace cindral
