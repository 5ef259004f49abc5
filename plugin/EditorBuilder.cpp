// The editor builder: every control the user ever sees is made here once,
// attached to the graphics object in creation order (which is its drawing
// order and hit priority), kept in the plug-in object where the refresh and
// the layout pass reach it, and bound to the plug-in through its callbacks.
// Later the editor only switches controls on and off through the page and
// mode masks; positions come from the layout pass.
#include "plugin/EditorBuilder.h"

#include <memory>
#include <utility>

#include "editor/EditorBuild.h"
#include "editor/ICindButton.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindLabel.h"
#include "editor/ICindPanel.h"
#include "editor/IGraphicsWin.h"
#include "editor/Skins.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "plugin/ControlCallbacks.h"
#include "plugin/SettingsFile.h"

namespace cindral {

// ---- Callback sets -------------------------------------------------------------

ParamCallbackSet ParamCallbacks(Cindral* plug) {
    return {BindToPlugin<&SetParamCallback>(plug), BindToPlugin<&GetParamCallback>(plug),
            BindToPlugin<&ParamTextCallback>(plug), BindToPlugin<&ParamClickCallback>(plug),
            BindToPlugin<&ParamMenuCallback>(plug)};
}

CheckBoxCallbackSet CheckBoxCallbacks(Cindral* plug) {
    return {BindToPlugin<&SetParamCallback>(plug), BindToPlugin<&GetParamCallback>(plug),
            BindToPlugin<&ParamMenuCallback>(plug)};
}

ValueLabelCallbackSet ValueLabelCallbacks(Cindral* plug) {
    return {BindToPlugin<&SetParamCallback>(plug), BindToPlugin<&GetParamCallback>(plug),
            BindToPlugin<&LabelClickCallback>(plug)};
}

NameEditCallbackSet NameEditCallbacks(Cindral* plug) {
    return {BindToPlugin<&NameEditCommitCallback>(plug), BindToPlugin<&NameEditEnabledCallback>(plug),
            BindToPlugin<&NameEditClickCallback>(plug)};
}

ICindBlockSelector::PageFunc BlockSelectorCallback(Cindral* plug) { return BindToPlugin<&BlockPageCallback>(plug); }

CindButtonHooks ButtonHooks(Cindral* plug) {
    CindButtonHooks h;
    h.withEngine = [plug](const std::function<void(ArpEngine&)>& work) {
        Cindral::CommitScope lock(*plug);
        work(plug->CurrentEngine());
    };
    h.programChooser = [plug](const IRECT& rect, int param, bool apply) {
        plug->ShowProgramChooser(rect, param, apply);
    };
    return h;
}

int StoreCodeInMode(int mode, int param) { return GetParamInfoInMode(mode, param).store; }

namespace {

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

void Cindral::CreateControls() {
    IGraphics* g = GetGUI();
    if (g == nullptr) return;

    int mode = 1;
    {
        CommitScope lock(*this);
        mode = mCurEngine->Mode();
    }
    g->mActivePages = kPagesAfterBuild;
    SetModeMask(g, ModeBit(mode));

    // The first editor of the process scans the skins; a stored choice that
    // no longer exists falls back to the built-in skin and is saved so.
    if (!SkinsScanned()) {
        SetSkinGraphics(g);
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

    auto* win = dynamic_cast<IGraphicsWin*>(g);
    if (win != nullptr) win->HandleMouseOver();

    BuildPanels(g);
    // What the refresh's pending areas repaint: the left panel, the lane
    // panel and the chain panel.
    if (win != nullptr)
        for (int area = 0; area < 3; ++area) win->SetPendingAreaControl(area, mPanels[area + 1]);
    BuildHeader(g, mode);
    BuildLeftPanel(g, mode);
    BuildLaneArea(g);
    BuildChainPanel(g);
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
        ParamCallbackSet cb = ParamCallbacks(this);
        return Attach(g, std::make_unique<ICindDragBoxBt>(this, g, param, 1, 0, ICindDragBoxBt::kArrowsBoth, caption,
                                                          kPageAlways, 15, slot, StoreCodeInMode(mode, param),
                                                          std::move(cb.set), std::move(cb.get), std::move(cb.text),
                                                          std::move(cb.click), std::move(cb.menu)));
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
    mControls[3] = Attach(g, std::move(counter));

    mControls[2] = button(kButtonProgramStep, kButtonRight);

    NameEditCallbackSet ec = NameEditCallbacks(this);
    auto name = std::make_unique<ICindEdit>(this, g, kPageAlways, slot, std::move(ec.commit), std::move(ec.enabled),
                                            std::move(ec.click));
    name->mKind = kEditProgramName;
    name->SetText("Program 01");
    mControls[4] = Attach(g, std::move(name));

    mControls[5] = Attach(g, std::make_unique<ICindBlockSelector>(this, g, BlockSelectorCallback(this)));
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
                ParamCallbackSet cb = ParamCallbacks(this);
                auto* b = Attach(g, std::make_unique<ICindDragBoxBt>(
                                        this, g, r.param, r.links, r.stride, r.arrowMode, r.caption, r.pages, r.modes,
                                        slot, StoreCodeInMode(descMode, r.param), std::move(cb.set), std::move(cb.get),
                                        std::move(cb.text), std::move(cb.click), std::move(cb.menu)));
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
            case Row::kText: {
                auto label = std::make_unique<ICindLabel>(this, g, -1, kLabelCaption, r.pages, r.modes, kLabelLeft, 0,
                                                          slot, CindSetFunc(), CindGetFunc(), CindClickFunc());
                label->SetText(r.caption);
                made = Attach(g, std::move(label));
                break;
            }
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

// The six lane bars, the matrix editor, the LED bars and the pattern-page row
// go here, in their creation order.
void Cindral::BuildLaneArea(IGraphics*) {}

// The chain panel's controls and condition boxes go here, in creation order.
void Cindral::BuildChainPanel(IGraphics*) {}

// The info panel's texts and the three credit labels go here.
void Cindral::BuildInfoPanel(IGraphics*) {}

}  // namespace cindral
