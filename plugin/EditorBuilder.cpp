// The editor builder: every control the user ever sees is made here once,
// attached to the graphics object in creation order (which is its drawing
// order and hit priority), kept in the editor view's slot table where the
// refresh and the layout pass reach it, and bound to the plug-in through its
// callbacks.
// Later the editor only switches controls on and off through the page and
// mode masks; positions come from the layout pass.
#include <memory>
#include <utility>

#include "editor/CindControlKit.h"
#include "editor/EditorBuild.h"
#include "editor/ICindArrow.h"
#include "editor/ICindBlockLabel.h"
#include "editor/ICindBlockSelector.h"
#include "editor/ICindButton.h"
#include "editor/ICindCheckBox.h"
#include "editor/ICindCircle.h"
#include "editor/ICindDragBox.h"
#include "editor/ICindDragBoxBar.h"
#include "editor/ICindDragBoxLine.h"
#include "editor/ICindEdit.h"
#include "editor/ICindLEDBar.h"
#include "editor/ICindLabel.h"
#include "editor/ICindMatrixEditor.h"
#include "editor/ICindPanel.h"
#include "editor/IGraphicsWindow.h"
#include "editor/SkinColors.h"
#include "editor/Skins.h"
#include "engine/EngineEnums.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "plugin/Cindral.h"
#include "plugin/ControlCallbacks.h"
#include "plugin/EditorView.h"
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
// Called once per control, so each control gets its own five function objects to move from; all
// five capture the same plug-in pointer.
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
// Same set and get bodies as a parameter box, with no text or click; the check box's context menu
// reuses ParamMenuCallback.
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
// Set and get are the parameter bodies, so a label given a parameter index reads and writes that
// parameter; only the click goes to LabelClickCallback instead of ParamClickCallback.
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
// The header's program-name field and the chain panel's chain-name field share these three bodies;
// SetKind on each edit tells them apart.
NameEditCallbackSet NameEditCallbacks(Cindral* plug) {
    return {BindToPlugin<&NameEditCommitCallback>(plug), BindToPlugin<&NameEditEnabledCallback>(plug),
            BindToPlugin<&NameEditClickCallback>(plug)};
}

// The block selector's page choice.
ICindBlockSelector::PageFunc BlockSelectorCallback(Cindral* plug) { return BindToPlugin<&BlockPageCallback>(plug); }

// What a push button reaches: the plug-in's engine under its lock, and the
// program chooser.
CindButtonHooks ButtonHooks(Cindral* plug) {
    // Both hooks capture only the raw plug-in pointer, so a button holding them must not outlive
    // the plug-in object.
    CindButtonHooks h;
    // The button never reaches the engine itself: it hands its work to WithEngine, which runs it
    // on the engine.
    h.withEngine = [plug](const std::function<void(ArpEngine&)>& work) { WithEngine(plug, work); };
    // rect, param and apply pass unchanged to the plug-in's command object.
    h.programChooser = [plug](const IRECT& rect, int param, bool apply) {
        plug->Commands().ShowProgramChooser(rect, param, apply);
    };
    return h;
}

// A parameter box bound to the plug-in; its store code is the one the
// descriptor of operation mode `storeMode` gives.
std::unique_ptr<ICindDragBoxBt> ParamBox(Cindral* plug, IGraphics* g, int param, int links, int stride, int arrowMode,
                                         const char* caption, uint32_t pages, uint32_t modes, int colorSlot,
                                         int storeMode) {
    // The store code comes from the descriptor of storeMode, which may differ from the modes the
    // control is shown in; cb's members are moved into the control, leaving cb empty.
    ParamCallbackSet cb = ParamCallbacks(plug);
    return std::make_unique<ICindDragBoxBt>(g, param, links, stride, arrowMode, caption, pages, modes, colorSlot,
                                            GetParamInfoInMode(storeMode, param).store, std::move(cb.set),
                                            std::move(cb.get), std::move(cb.text), std::move(cb.click),
                                            std::move(cb.menu));
}

// A text-only label: unbound, with no callbacks.
std::unique_ptr<ICindLabel> TextLabel(IGraphics* g, int style, uint32_t pages, uint32_t modes, int align,
                                      int verticalCentre, int colorSlot, const char* text) {
    // The -1 parameter and the three empty function objects are what leave the label unbound; its
    // text is set only after construction.
    auto label = std::make_unique<ICindLabel>(g, -1, style, pages, modes, align, verticalCentre, colorSlot,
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
    // Unlike every other kind, a note row is not attached by the builder; BuildLeftPanel keeps it
    // in mUnattached.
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
    // links and stride go straight to the control; the drum-lane rows set them to the lane count
    // and the per-lane parameter count, and every other row keeps 1 and 0.
    int links = 1;
    int stride = 0;
};

constexpr uint32_t kMain = kPageLeftMain;
constexpr uint32_t kSettings = kPageLeftSettings;
// The links and stride of every left-panel control that follows the selected drum lane.
constexpr int kDrumLinks = prog::drum::kNumLanes;
constexpr int kDrumStride = kDrumLaneParams;

// Mode masks of the build: the four operation modes' bits and their groups
// (kAllModes, a control's default, has every bit).
constexpr uint32_t kArp = ModeBit(kModeArp);
constexpr uint32_t kFixed = ModeBit(kModeFixedKeys);
constexpr uint32_t kDrum = ModeBit(kModeDrum);
constexpr uint32_t kGuitar = ModeBit(kModeGuitar);
constexpr uint32_t kArpModes = kArp | kFixed;
// The union of the four bits built here; rows name it explicitly instead of relying on a control
// default.
constexpr uint32_t kEveryMode = kArpModes | kDrum | kGuitar;

// The ARP / MAIN and SETTINGS pages, in creation order.
constexpr LeftRow kLeftRows[] = {
    {Row::kBlock, kSlotInputFilterTitle, "INPUT FILTER", -1, kMain, kEveryMode},
    {Row::kBox, kSlotInputRangeLow, "input range filter", kParamInputRangeLow, kMain, kEveryMode},
    {Row::kBox, kSlotInputRangeHigh, "", kParamInputRangeHigh, kMain, kEveryMode},
    {Row::kBox, kSlotOutOfRangeKeys, "out of range keys", kParamOutOfRangeKeys, kMain, kArp},
    {Row::kBox, kSlotOrderAlgorithm, "order algorithm", kParamOrderAlgorithm, kMain, kArp | kDrum},
    {Row::kBox, kSlotInputWrapLow, "input range (wrap)", kParamInputWrapLow, kMain, kArp | kGuitar},
    {Row::kBox, kSlotInputWrapHigh, "", kParamInputWrapHigh, kMain, kArp | kGuitar},
    {Row::kBox, kSlotMissingKeySubst, "missing keys substitution", kParamMissingKeySubst, kMain, kArp | kDrum},
    {Row::kBox, kSlotMissingKeyTransp, "missing keys transpose", kParamMissingKeyTransp, kMain, kArp},
    {Row::kBox, kSlotInputQuantize, "in quantize", kParamInputQuantize, kMain, kEveryMode},
    {Row::kBox, kSlotQuantTolerance, "q. tolerance", kParamQuantTolerance, kMain, kEveryMode},
    {Row::kBox, kSlotLatch, "arp. latch", kParamLatch, kMain, kEveryMode},
    {Row::kNotesOff, kSlotNotesOff, "notes off", -1, kMain, kEveryMode},
    {Row::kBox, kSlotFixedInputKey1, "key 1", kParamFixedInputKey1, kMain, kFixed, kModeFixedKeys, 1},
    {Row::kBox, kSlotFixedInputKey1 + 1, "key 2", kParamFixedInputKey1 + 1, kMain, kFixed, kModeFixedKeys, 1},
    {Row::kBox, kSlotFixedInputKey1 + 2, "key 3", kParamFixedInputKey1 + 2, kMain, kFixed, kModeFixedKeys, 1},
    {Row::kBox, kSlotFixedInputKey1 + 3, "key 4", kParamFixedInputKey1 + 3, kMain, kFixed, kModeFixedKeys, 1},
    {Row::kBox, kSlotFixedInputKey1 + 4, "key 5", kParamFixedInputKey1 + 4, kMain, kFixed, kModeFixedKeys, 1},
    {Row::kBlock, kSlotArpEngineTitle, "ARP ENGINE", -1, kMain, kEveryMode},
    {Row::kBox, kSlotSteps, "steps", kParamSteps, kMain, kEveryMode},
    {Row::kBox, kSlotSync, "sync", kParamSync, kMain, kEveryMode},
    {Row::kBox, kSlotScaleKey, "force to scale: root key", kParamScaleKey, kMain, kArpModes},
    {Row::kBox, kSlotGate, "gate time", kParamGate, kMain, kArpModes | kDrum},
    {Row::kBox, kSlotSwing, "swing", kParamSwing, kMain, kEveryMode},
    {Row::kBox, kSlotScale, "force to scale: scale", kParamScale, kMain, kArpModes},
    {Row::kBox, kSlotRestartOn, "restart on", kParamRestartOn, kMain, kEveryMode},
    {Row::kBox, kSlotFixedKey, "fixed key", kParamFixedKey, kMain, kArpModes},
    {Row::kBox, kSlotScaleMode, "force to scale: mode", kParamScaleMode, kMain, kArpModes},
    {Row::kBox, kSlotOutputVeloMode, "output note velocity", kParamOutputVeloMode, kMain, kArp},
    {Row::kBlock, kSlotDrumLaneTitle, "DRUM LANE", -1, kMain, kDrum},
    {Row::kBox, kSlotDrumSelectedLane, "drum lane", kParamDrumSelectedLane, kMain, kDrum, kModeDrum},
    {Row::kCheck, kSlotDrumActive, "active", kParamDrumActive, kMain, kDrum, kModeDrum, 0, kDrumLinks, kDrumStride},
    {Row::kCheck, kSlotDrumDynamics, "velo amp.", kParamDrumDynamics, kMain, kDrum, kModeDrum, 0, kDrumLinks,
     kDrumStride},
    {Row::kCheck, kSlotDrumLaneSolo, "drum lane solo", kParamDrumLaneSolo, kMain, kDrum, kModeDrum, 0, kDrumLinks,
     kDrumStride},
    {Row::kBox, kSlotDrumRandVelocity, "rand. velo", kParamDrumRandVelocity, kMain, kDrum, kModeDrum, 0, kDrumLinks,
     kDrumStride},
    {Row::kBox, kSlotDrumRandStart, "rand. start", kParamDrumRandStart, kMain, kDrum, kModeDrum, 0, kDrumLinks,
     kDrumStride},
    {Row::kBox, kSlotDrumVeloAmp, "velo amp:", kParamDrumVeloAmp, kMain, kDrum, kModeDrum},
    {Row::kBox, kSlotDrumVeloBase, "base velo", kParamDrumVeloBase, kMain, kDrum, kModeDrum},
    {Row::kText, kSlotDrumNotesText, "drum notes (n1 .. n5)", -1, kMain, kDrum},
    {Row::kNoteRow, kSlotDrumNotes, nullptr, kParamDrumNote1, kMain, kDrum, kModeDrum, 0, kDrumLinks, kDrumStride},
    {Row::kNoteMark, kSlotDrumNotesMark, nullptr, kParamDrumNote1, kMain, kDrum},
    {Row::kBox, kSlotDrumChance, "chance", kParamDrumChance, kMain, kDrum, kModeDrum, 0, kDrumLinks, kDrumStride},
    {Row::kBox, kSlotDrumRoll, "roll on n1", kParamDrumRoll, kMain, kDrum, kModeDrum, 0, kDrumLinks, kDrumStride},
    {Row::kArrow, kSlotDrumNotesArrow, nullptr, -1, kMain, kDrum},
    {Row::kBlock, kSlotGuitarTitle, "GUITAR STRUM", -1, kMain, kGuitar},
    {Row::kBox, kSlotGuitarVoicing, "chord voicing", kParamGuitarVoicing, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarPalmNote, "palm mute", kParamGuitarPalmNote, kMain, kGuitar, kModeGuitar, 1},
    {Row::kBox, kSlotGuitarPalmChannel, "p. mute ch.", kParamGuitarPalmChannel, kMain, kGuitar, kModeGuitar, 1},
    {Row::kBox, kSlotGuitarChuckMode, "chuck mode", kParamGuitarChuckMode, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarChuckValue, "chuck val.", kParamGuitarChuckValue, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarSpeed, "strum speed", kParamGuitarSpeed, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarSpeedRand, "speed rand.", kParamGuitarSpeedRand, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarSpread, "velo spread", kParamGuitarSpread, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarSpreadRand, "spread rand.", kParamGuitarSpreadRand, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarHitsRand, "str. hit rand.", kParamGuitarHitsRand, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarCapo, "capo", kParamGuitarCapo, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarVeloAmp, "velo amp.", kParamGuitarVeloAmp, kMain, kGuitar, kModeGuitar},
    {Row::kBox, kSlotGuitarVeloBase, "base velo", kParamGuitarVeloBase, kMain, kGuitar, kModeGuitar},
    {Row::kBlock, kSlotOutputFilterTitle, "OUTPUT FILTER", -1, kMain, kEveryMode},
    {Row::kBox, kSlotTranspOct, "transp. oct", kParamTranspOct, kMain, kEveryMode},
    {Row::kBox, kSlotTranspSemi, "transpose", kParamTranspSemi, kMain, kEveryMode},
    {Row::kBox, kSlotOutputWrapLow, "output range (wrap)", kParamOutputWrapLow, kMain, kArpModes | kDrum},
    {Row::kBox, kSlotOutputWrapHigh, "", kParamOutputWrapHigh, kMain, kArpModes | kDrum},
    {Row::kBox, kSlotRandVelocity, "rand. velo", kParamRandVelocity, kMain, kArpModes | kGuitar},
    {Row::kBox, kSlotRandGate, "rand. gate", kParamRandGate, kMain, kArpModes},
    {Row::kBox, kSlotRandStart, "rand. start", kParamRandStart, kMain, kArpModes | kGuitar},
    {Row::kBlock, kSlotChainsTitle, "CHAINS", -1, kMain, kEveryMode},
    {Row::kBox, kSlotNumChains, "num. of chains", kParamNumChains, kMain, kEveryMode},
    {Row::kBox, kSlotSendBankMsgFormat, "send bank message", kParamSendBankMsgFormat, kMain, kEveryMode},
    {Row::kBox, kSlotChainQuantize, "chain quantize", kParamChainQuantize, kMain, kEveryMode},
    {Row::kCheck, kSlotChainRestart, "restart chain on switch", kParamChainRestart, kMain, kEveryMode},
    {Row::kBlock, kSlotMidiRoutingTitle, "MIDI ROUTING", -1, kSettings, kEveryMode},
    {Row::kBox, kSlotMidiInChannel, "midi in channel", kParamMidiInChannel, kSettings, kEveryMode},
    {Row::kBox, kSlotMidiOutChannel, "midi out channel", kParamMidiOutChannel, kSettings, kEveryMode},
    {Row::kBox, kSlotMidiThruMode, "midi thru mode", kParamMidiThruMode, kSettings, kEveryMode},
    {Row::kBlock, kSlotMidiFiltersTitle, "MIDI FILTERS", -1, kSettings, kEveryMode},
    {Row::kBox, kSlotFltProgChange, "prog.change msg", kParamFltProgChange, kSettings, kEveryMode},
    {Row::kBox, kSlotFltPitchBend, "pitch bend msg", kParamFltPitchBend, kSettings, kEveryMode},
    {Row::kBox, kSlotFltModWheel, "mod wheel msg", kParamFltModWheel, kSettings, kEveryMode},
    {Row::kBox, kSlotFltAftertouch, "aftertouch msg", kParamFltAftertouch, kSettings, kEveryMode},
    {Row::kBox, kSlotFltSustain, "sustain msg", kParamFltSustain, kSettings, kEveryMode},
    {Row::kBox, kSlotSustainPolarity, "sustain polarity", kParamSustainPolarity, kSettings, kEveryMode},
    {Row::kBox, kSlotFltOtherCC, "other CC msg", kParamFltOtherCC, kSettings, kEveryMode},
    {Row::kBlock, kSlotTimingTitle, "TIMING / CLOCK", -1, kSettings, kEveryMode},
    {Row::kBox, kSlotSampleAccurate, "sample-accurate", kParamSampleAccurate, kSettings, kEveryMode},
    {Row::kBox, kSlotClockOffset, "clock offset, ms", kParamClockOffset, kSettings, kEveryMode},
    {Row::kBlock, kSlotGuiTitle, "GUI", -1, kSettings, kEveryMode},
    {Row::kBox, kSlotGuiSkin, "color scheme", kParamGuiSkin, kSettings, kEveryMode},
    {Row::kBox, kSlotGuiScale, "size / scaling", kParamGuiScale, kSettings, kEveryMode},
    {Row::kBox, kSlotOctNumbering, "octave numbering", kParamOctNumbering, kSettings, kEveryMode},
    {Row::kBox, kSlotSemitoneRange, "matrix scale step range", kParamSemitoneRange, kSettings, kEveryMode},
};

// The slots the header and the lane area fill by name.
constexpr int kNamedSlots[] = {
    kSlotProgramPrev,      kSlotProgramChooser,   kSlotProgramNext,      kSlotCounter,
    kSlotNameEdit,         kSlotBlockSelector,    kSlotFirstLaneBar,     kSlotFirstLaneBar + 1,
    kSlotFirstLaneBar + 2, kSlotFirstLaneBar + 3, kSlotFirstLaneBar + 4, kSlotFirstLaneBar + 5,
    kSlotStepLEDs,         kSlotEditPageLEDs,     kSlotPlayPageLEDs,     kSlotMatrix,
};
// kNumRows lane bars fill consecutive slots from kSlotFirstLaneBar and LaneBar() indexes that run,
// so the step LEDs must take the very next slot; the named list below spells those bar slots out
// one by one.
static_assert(kSlotFirstLaneBar + kNumRows == kSlotStepLEDs, "one slot for each lane bar");

// Every mControls slot is filled by exactly one row of the left panel or
// one named slot: a slot taken twice or left empty stops the build.
constexpr bool EverySlotFilledOnce() {
    // Counting rather than marking lets one pass catch both cases: a count of 2 is a slot taken
    // twice, a count of 0 a slot no row or named slot fills.
    int uses[kControlSlots] = {};
    for (const LeftRow& r : kLeftRows) {
        // An out-of-range row slot returns false before uses is indexed, so the compile-time
        // evaluation never reads past the array.
        if (r.slot < 0 || r.slot >= kControlSlots) return false;
        ++uses[r.slot];
    }
    for (int s : kNamedSlots) ++uses[s];
    // For example, a left row and the header both taking kSlotCounter leave 2 in that entry, and
    // the static_assert below stops the build.
    for (int u : uses)
        if (u != 1) return false;
    return true;
}
// Checked while compiling, so a bad slot table never reaches a running editor.
static_assert(EverySlotFilledOnce(), "each mControls slot has one maker");

// The drum lane's controls that follow the selected lane.
constexpr int kDrumLaneBoxSlots[kDrumLaneBoxCount] = {kSlotDrumRandVelocity, kSlotDrumRandStart, kSlotDrumChance,
                                                      kSlotDrumRoll};
// Index order here is the order DrumLaneBox(i) and DrumLaneCheck(i) return: box 0 is the rand.
// velo box, box 2 the chance box, check 1 the velo amp. check box.
constexpr int kDrumLaneCheckSlots[kDrumLaneCheckCount] = {kSlotDrumActive, kSlotDrumDynamics};

// Attaches a finished control and hands it back as its own type.
template <class T>
T* Attach(IGraphics* graphics, std::unique_ptr<T> control) {
    // The raw pointer is read first so it stays usable after ownership leaves the unique_ptr.
    T* raw = control.get();
    graphics->AttachControl(raw);
    // Released only after AttachControl returns: if attaching throws, the unique_ptr still deletes
    // the control; afterwards nothing here deletes it and the returned pointer does not own it.
    control.release();
    return raw;
}

// The panels: colour slot and drawing variant, in panel order.
struct PanelRow {
    int colorSlot;
    int kind;
};
// Entry i is Panel(i): 0 top (title variant), 1 left, 2 lane area, 3 chains, 4 info, 5 and 6 both
// take the author colour, 6 drawn as a corner. The builders read their colour slots through these
// indices.
constexpr PanelRow kPanelRows[EditorView::kPanelCount] = {
    {kColorTopPanel, ICindPanel::kTitle},     {kColorLeftPanel, ICindPanel::kPlain},
    {kColorMainPanel, ICindPanel::kPlain},    {kColorChainsPanel, ICindPanel::kPlain},
    {kColorInfoPanel, ICindPanel::kPlain},    {kColorAuthorPanel, ICindPanel::kPlain},
    {kColorAuthorPanel, ICindPanel::kCorner},
};

}  // namespace

// ---- The view and its slots --------------------------------------------------

EditorView::EditorView(Cindral& plug, StatusMessage_t& status) : mPlug(plug), mStatus(status) {}

// Destroying the view destroys mUnattached and with it the lane bars and box rows it owns.
EditorView::~EditorView() = default;

namespace {

// A control of the table as the class the builder made it at its slot.
template <class T>
T* As(IControl* control) {
    // No runtime check: each accessor is right only while the builder makes exactly that class at
    // that slot, so changing a maker's type means changing its accessor too.
    return static_cast<T*>(control);
}

}  // namespace

// The index is relative to the info block; At receives the block's first slot and its size.
ICindLabel* EditorView::InfoLabel(int index) const { return As<ICindLabel>(At(kInfoFirst, index, kInfoLabelCount)); }
// These single-slot accessors read mSlots directly and return whatever Keep stored there.
ICindBGPanel* EditorView::Background() const { return As<ICindBGPanel>(mSlots[kBackground]); }
ICindPanel* EditorView::Panel(int index) const { return As<ICindPanel>(At(kFirstPanel, index, kPanelCount)); }
ICindDragBoxBt* EditorView::StateBox() const { return As<ICindDragBoxBt>(mSlots[kStateBox]); }
ICindDragBoxBt* EditorView::ModeBox() const { return As<ICindDragBoxBt>(mSlots[kModeBox]); }
ICindMainMenuButton* EditorView::MenuButton() const { return As<ICindMainMenuButton>(mSlots[kMenuButton]); }
ICindLabel* EditorView::MainLabel() const { return As<ICindLabel>(mSlots[kMainLabel]); }
ICindDragBoxBt* EditorView::PageBox() const { return As<ICindDragBoxBt>(mSlots[kPageBox]); }
ICindLabel* EditorView::PageLabel(int index) const {
    return As<ICindLabel>(At(kFirstPageLabel, index, kPageLabelCount));
}
ICindLabel* EditorView::ShiftLabel() const { return As<ICindLabel>(mSlots[kShiftLabel]); }
ICindCheckBox* EditorView::AutoScrollBox() const { return As<ICindCheckBox>(mSlots[kAutoScrollBox]); }
ICindCheckBox* EditorView::PageLockBox() const { return As<ICindCheckBox>(mSlots[kPageLockBox]); }
ICindButton* EditorView::ShiftLeftButton() const { return As<ICindButton>(mSlots[kShiftLeft]); }
ICindButton* EditorView::ShiftRightButton() const { return As<ICindButton>(mSlots[kShiftRight]); }
// Only cond is checked here; the flat index is field-major, matching BuildChainPanel's Keep, so
// field 2 of condition 2 is kFirstCondBox + 2 * kCondCount + 1.
ICindDragBoxBt* EditorView::CondBox(int field, int cond) const {
    if (cond < 0 || cond >= kCondCount) return nullptr;
    return As<ICindDragBoxBt>(At(kFirstCondBox, field * kCondCount + cond, kCondFields * kCondCount));
}

// The slots named in kNamedSlots and by the left-panel rows are read through the same mSlots table
// as the view's own slots.
ICindLabel* EditorView::Counter() const { return As<ICindLabel>(mSlots[kSlotCounter]); }
ICindEdit* EditorView::NameEdit() const { return As<ICindEdit>(mSlots[kSlotNameEdit]); }
ICindBlockSelector* EditorView::BlockSelector() const { return As<ICindBlockSelector>(mSlots[kSlotBlockSelector]); }
ICindDragBoxLine* EditorView::DrumNotes() const { return As<ICindDragBoxLine>(mSlots[kSlotDrumNotes]); }
// An index outside 0..kDrumLaneBoxCount-1 gives nullptr without touching the table; inside, it
// maps through kDrumLaneBoxSlots, so 3 gives the roll box.
ICindDragBoxBt* EditorView::DrumLaneBox(int index) const {
    return index >= 0 && index < kDrumLaneBoxCount ? As<ICindDragBoxBt>(mSlots[kDrumLaneBoxSlots[index]]) : nullptr;
}
// Same rule as DrumLaneBox: out-of-range gives nullptr, otherwise the index maps through
// kDrumLaneCheckSlots.
ICindCheckBox* EditorView::DrumLaneCheck(int index) const {
    return index >= 0 && index < kDrumLaneCheckCount ? As<ICindCheckBox>(mSlots[kDrumLaneCheckSlots[index]]) : nullptr;
}
ICindDragBoxBar* EditorView::LaneBar(int lane) const {
    // lane runs from 0 to kNumRows - 1 over the consecutive bar slots; the bar itself lives in
    // mUnattached, not in the graphics object.
    return As<ICindDragBoxBar>(At(kSlotFirstLaneBar, lane, kNumRows));
}
ICindLEDBar* EditorView::StepLEDs() const { return As<ICindLEDBar>(mSlots[kSlotStepLEDs]); }
ICindLEDBar* EditorView::EditPageLEDs() const { return As<ICindLEDBar>(mSlots[kSlotEditPageLEDs]); }
ICindLEDBar* EditorView::PlayPageLEDs() const { return As<ICindLEDBar>(mSlots[kSlotPlayPageLEDs]); }
ICindMatrixEditor* EditorView::Matrix() const { return As<ICindMatrixEditor>(mSlots[kSlotMatrix]); }
// The chain panel's eight program boxes as one row object, also held in mUnattached.
ICindDragBoxLine* EditorView::ProgramRow() const {
    return As<ICindDragBoxLine>(mSlots[kChainFirst + kChainProgramRow]);
}

void EditorView::SelectFirstBlockPage() {
    // Selects block page 2 with the second argument false; the null test skips the call when the
    // slot holds no selector.
    if (ICindBlockSelector* selector = BlockSelector()) selector->SelectBlockPage(2, false);
}

// ---- The build -----------------------------------------------------------------

void Cindral::ScanSkinsOnce(IGraphics* graphics) {
    // Returns at once once SkinsScanned reports a finished scan, so reopening the editor does not
    // scan again.
    if (SkinsScanned()) return;
    // The skin graphics is set before the scan, and the count is read after it, so n is the fresh
    // scan's count.
    SetSkinGraphics(graphics);
    ScanSkins();
    const int n = GetSkinCount();
    const int stored = LoadSetting(gSettings.skin_index);
    // The stored index is kept only if it still names a scanned skin: with 3 skins, 0 to 2 pass; 5
    // or -1 fall back to skin 0, and that 0 is written back and saved so the next load agrees.
    if (stored >= 0 && stored < n) {
        SelectSkin(stored);
    } else {
        SelectSkin(0);
        StoreSetting(gSettings.skin_index, 0);
        SaveSettingsFile();
    }
    // The skin parameter's top value is the last index: 3 skins give a maximum of 2.
    SetSkinParamMax(n - 1);
}

void EditorView::CreateControls() {
    IGraphics* g = mPlug.GetGUI();
    // Without a graphics object nothing is built and no slot is written.
    if (g == nullptr) return;

    // The 1 is only a starting value; the locked read below replaces it before any use.
    int mode = 1;
    {
        // The engine's mode is read while CommitScope holds the plug-in, and the scope closes
        // before any control is made.
        Cindral::CommitScope lock(mPlug);
        mode = mPlug.LockedEngine().Mode();
    }
    // Active pages and the mode mask are set before the first control is built, from the mode just
    // read.
    g->mActivePages = kPagesAfterBuild;
    SetModeMask(g, ModeBit(mode));

    // Skins are scanned and one selected before the first control is made.
    mPlug.ScanSkinsOnce(g);

    // The editor window, when the graphics object is the one AttachEditorWindow took.
    IGraphicsWindow* win = g == mPlug.EditorWindow() ? mPlug.EditorWindow() : nullptr;
    // Only when g is the window AttachEditorWindow took; for any other graphics object win stays
    // null and every window-only step below is skipped.
    if (win != nullptr) win->HandleMouseOver();

    // Panels come first: creation order is drawing order, so they lie beneath every later control,
    // and each Build step below reads its colour slot through Panel().
    BuildPanels(g);
    // What the refresh's pending areas repaint: the left panel, the lane
    // panel and the chain panel.
    if (win != nullptr)
        for (int area = kAreaLeftPanel; area < kPendingAreaCount; ++area)
            win->SetPendingAreaControl(area, Panel(area + 1));
    // Header, left panel, lane area, chain panel, info panel: this order is the controls' drawing
    // order and hit priority across the editor.
    BuildHeader(g, mode);
    BuildLeftPanel(g, mode);
    BuildLaneArea(g, mode);
    BuildChainPanel(g, mode);
    BuildInfoPanel(g);
}

void EditorView::BuildPanels(IGraphics* g) {
    // The background is attached before the panels, so it is drawn first of all.
    Keep(kBackground, Attach(g, std::make_unique<ICindBGPanel>(g)));
    // Panel i goes to slot kFirstPanel + i with kPanelRows[i]'s variant and colour, so Panel(i)
    // returns it.
    for (int i = 0; i < kPanelCount; ++i)
        Keep(kFirstPanel + i, Attach(g, std::make_unique<ICindPanel>(g, kPanelRows[i].kind, kPanelRows[i].colorSlot)));
}

void EditorView::BuildHeader(IGraphics* g, int mode) {
    // Every header control takes the top panel's colour slot.
    const int slot = Panel(0)->GetColorSlot();
    // Header boxes have one link, stride 0, both arrows, every page and every mode; their store
    // code comes from the engine's current mode.
    auto box = [&](int param, const char* caption) {
        return Attach(g, ParamBox(&mPlug, g, param, 1, 0, ICindDragBoxBt::kArrowsBoth, caption, kPageAlways, kEveryMode,
                                  slot, mode));
    };
    auto button = [&](int kind, int variant) {
        // Header buttons have no caption; kind and variant choose what they do and how they are
        // drawn.
        return Attach(g, std::make_unique<ICindButton>(g, "", kPageAlways, slot, kind, variant, ButtonHooks(&mPlug)));
    };

    // Created in this order: state, mode, previous program, chooser, counter, next program, name
    // field, block selector, which is also their hit priority.
    Keep(kStateBox, box(kParamArpState, "state"));
    Keep(kModeBox, box(kParamOperationMode, "operation mode"));
    Keep(kSlotProgramPrev, button(kButtonProgramStep, kButtonLeft));
    Keep(kSlotProgramChooser, button(kButtonProgramChoose, kButtonDown));

    ValueLabelCallbackSet lc = ValueLabelCallbacks(&mPlug);
    auto counter =
        std::make_unique<ICindLabel>(g, kParamCurrentProgram, kLabelUnderline, kPageAlways, kEveryMode, kLabelCentre, 0,
                                     slot, std::move(lc.set), std::move(lc.get), std::move(lc.click));
    // Initial text, set before the label is attached.
    counter->SetText("1 / 64");
    Keep(kSlotCounter, Attach(g, std::move(counter)));

    Keep(kSlotProgramNext, button(kButtonProgramStep, kButtonRight));

    NameEditCallbackSet ec = NameEditCallbacks(&mPlug);
    auto name = std::make_unique<ICindEdit>(g, kPageAlways, slot, std::move(ec.commit), std::move(ec.enabled),
                                            std::move(ec.click));
    // Both name fields share the same callback bodies; this kind marks the header one as the
    // program-name field.
    name->SetKind(kEditProgramName);
    name->SetText("Program 01");
    Keep(kSlotNameEdit, Attach(g, std::move(name)));

    // The selector's only binding is the page callback.
    Keep(kSlotBlockSelector, Attach(g, std::make_unique<ICindBlockSelector>(g, BlockSelectorCallback(&mPlug))));
}

void EditorView::BuildLeftPanel(IGraphics* g, int mode) {
    // Every left-panel control but the notes-off button takes the left panel's colour slot.
    const int slot = Panel(1)->GetColorSlot();
    for (const LeftRow& r : kLeftRows) {
        // Rows with descMode 0 take the current mode: the latch box uses the current mode's
        // descriptor, while the five key boxes always use kModeFixedKeys'.
        const int descMode = r.descMode != 0 ? r.descMode : mode;
        // Every Row value has a case below, so made is set on each pass.
        IControl* made = nullptr;
        switch (r.kind) {
            case Row::kBlock:
                made = Attach(g, std::make_unique<ICindBlockLabel>(g, r.pages, r.modes, r.caption));
                break;
            case Row::kBox: {
                auto* b = Attach(g, ParamBox(&mPlug, g, r.param, r.links, r.stride, r.arrowMode, r.caption, r.pages,
                                             r.modes, slot, descMode));
                // The VST 3 module sends no other controllers through.
                if (r.slot == kSlotFltOtherCC && mPlug.GetAPI() == kApiVst3) b->SetGreyed(true);
                made = b;
                break;
            }
            case Row::kCheck: {
                // A fresh callback set for each check box, moved into it.
                CheckBoxCallbackSet cb = CheckBoxCallbacks(&mPlug);
                auto* box = Attach(
                    g, std::make_unique<ICindCheckBox>(g, r.param, r.links, r.stride, r.caption, r.pages, r.modes, slot,
                                                       std::move(cb.set), std::move(cb.get), std::move(cb.menu)));
                made = box;
                break;
            }
            case Row::kNotesOff:
                // The notes-off button takes the top panel's colour, not the left panel's, and is
                // given no mode mask.
                made = Attach(g, std::make_unique<ICindButton>(g, r.caption, r.pages, Panel(0)->GetColorSlot(),
                                                               kButtonNotesOff, kButtonCaption, ButtonHooks(&mPlug)));
                break;
            case Row::kText:
                // Text rows are unbound labels carrying only the row's caption.
                made = Attach(g, TextLabel(g, kLabelCaption, r.pages, r.modes, kLabelLeft, 0, slot, r.caption));
                break;
            case Row::kNoteRow: {
                // Its constructor attaches the five boxes; the row itself stays
                // with this object.
                ParamCallbackSet cb = ParamCallbacks(&mPlug);
                // Five boxes starting at r.param, n1 to n5, each following the selected lane
                // through links and stride.
                auto row = std::make_unique<ICindDragBoxLine>(g, r.pages, r.modes, r.param, 5, r.links, r.stride, slot,
                                                              cb.set, cb.get, cb.text, cb.click, cb.menu);
                // made is taken before the move into mUnattached, so Keep stores a pointer the
                // view's own vector owns.
                made = row.get();
                mUnattached.push_back(std::move(row));
                break;
            }
            case Row::kNoteMark:
                made = Attach(
                    g, std::make_unique<ICindDragBoxMark>(g, GetBaseParamInfo(r.param).store, r.pages, r.modes, slot));
                break;
            // The 2 is the arrow's direction, the same argument kChainArrows' direction field
            // fills.
            case Row::kArrow: made = Attach(g, std::make_unique<ICindArrow>(g, r.pages, r.modes, slot, 2)); break;
        }
        // One Keep per row, at the row's slot, in table order.
        Keep(r.slot, made);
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
// Step LEDs: 16 LEDs, unframed LEDs inside a frame, offset 46, pitch 30, size 13, on the screen
// background colour.
constexpr LEDBarRow kStepLEDs = {16, false, true, 46, 30, 13, kColorScrBack};
// Both page LED bars are made from this row: 4 framed LEDs with no outer frame.
constexpr LEDBarRow kPageLEDs = {4, true, false, 0, 17, 12, kColorMainPanel};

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
constexpr int kArrow0 = kChainFirstArrow;
// Five arrows at kArrow0 to kArrow0 + 4; two share direction 2, one on each of two chain pages,
// and only the first and last start shown.
constexpr ArrowRow kChainArrows[] = {
    {kArrow0, 0, kPageChain1, false},    {kArrow0 + 1, 1, kPageChain1, true},  {kArrow0 + 2, 2, kPageChain2, true},
    {kArrow0 + 3, 2, kPageChain1, true}, {kArrow0 + 4, 3, kPageChain3, false},
};
// The number of program boxes in the chain panel's program row.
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
// Ten rows, five fields for each of two conditions; the three value fields take no arrows.
constexpr CondBoxRow kCondBoxRows[] = {
    {0, 0, "condition 1", kParamCondInput1, kArrows},  {1, 0, "oper.", kParamCondOperator1, kArrows},
    {2, 0, "value 1", kParamCondValueLo1, kNoArrows},  {3, 0, "value 2", kParamCondValueMid1, kNoArrows},
    {4, 0, "value 3", kParamCondValueHi1, kNoArrows},  {0, 1, "condition 2", kParamCondInput2, kArrows},
    {1, 1, "oper.", kParamCondOperator2, kArrows},     {2, 1, "value 1", kParamCondValueLo2, kNoArrows},
    {3, 1, "value 2", kParamCondValueMid2, kNoArrows}, {4, 1, "value 3", kParamCondValueHi2, kNoArrows},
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
// Credit labels take mInfoLabels indices right after the info texts, so kCreditAuthor must equal
// the 15 texts above.
static_assert(std::size(kInfoRows) == kCreditAuthor, "the credits follow the info panel's texts");
// The credit labels: mInfoLabels index, text and alignment, in creation order.
struct CreditRow {
    int index;
    const char* text;
    int align;
};
// Index, text and alignment of each credit; the middle one starts empty.
constexpr CreditRow kCreditRows[] = {
    {kCreditAuthor, "Cindral - design and code by the Cindral team", kLabelLeft},
    {kCreditMiddle, "", kLabelCentre},
    {kCreditWeb, "www.cindral.example", kLabelRight},
};

}  // namespace

void EditorView::BuildLaneArea(IGraphics* g, int mode) {
    // Every lane-area control takes the lane panel's colour slot.
    const int slot = Panel(2)->GetColorSlot();

    // The lane bars, created from the last step row to the first with
    // mode 1's captions (the lane layout renames them), attach their own
    // parts; the bars stay with this object.
    for (int lane = kNumRows - 1; lane >= 0; --lane) {
        // A fresh callback set for each bar, since the bar constructor takes all five.
        ParamCallbackSet cb = ParamCallbacks(&mPlug);
        // LaneCaption(1, lane) uses mode 1's captions whatever the current mode is.
        auto bar = std::make_unique<ICindDragBoxBar>(g, lane, LaneCaption(1, lane), LaneCode(lane), cb.set, cb.get,
                                                     cb.text, cb.click, cb.menu);
        // The slot is filled before the move, which leaves bar empty.
        Keep(kSlotFirstLaneBar + lane, bar.get());
        mUnattached.push_back(std::move(bar));
    }

    // The matrix editor reaches the plug-in only through these fourteen bound bodies.
    auto matrix = std::make_unique<ICindMatrixEditor>(
        g, BindToPlugin<&CurrentPageCallback>(&mPlug), BindToPlugin<&PageStepCountCallback>(&mPlug),
        BindToPlugin<&OperationModeCallback>(&mPlug), BindToPlugin<&MatrixGetParamCallback>(&mPlug),
        BindToPlugin<&MatrixParamTextCallback>(&mPlug), BindToPlugin<&FormatValueCallback>(&mPlug),
        BindToPlugin<&ParamInfoCallback>(&mPlug), BindToPlugin<&MatrixIsBitSetCallback>(&mPlug),
        BindToPlugin<&MatrixToggleBitCallback>(&mPlug), BindToPlugin<&MatrixSetParamCallback>(&mPlug),
        BindToPlugin<&GetCellCallback>(&mPlug), BindToPlugin<&SetCellCallback>(&mPlug),
        BindToPlugin<&ScreenDialogCallback>(&mPlug), BindToPlugin<&MatrixMenuCallback>(&mPlug));
    // Until the refresh selects a lane, the matrix shows kFirstMatrixLane.
    matrix->SetLaneCode(kFirstMatrixLane);
    {
        // The message line stays until replaced and asks nothing.
        Cindral::CommitScope lock(mPlug);
        // Written under CommitScope, the same scope the mode read in CreateControls takes.
        mStatus.remaining = kStatusUntilReplaced;
        mStatus.dialogArg = kDialogNothing;
    }
    // The matrix keeps the address of the status object the view was built with, so that object
    // must outlive the matrix.
    matrix->SetStatus(&mStatus);
    Keep(kSlotMatrix, Attach(g, std::move(matrix)));

    // Each call builds a new bar from one row; every bar's swap goes to StepSwapCallback.
    auto ledBar = [&](const LEDBarRow& r) {
        return std::make_unique<ICindLEDBar>(g, r.count, r.ledFramed, r.frame, r.offset, r.pitch, r.size, r.colorSlot,
                                             BindToPlugin<&StepSwapCallback>(&mPlug));
    };
    // Step LEDs are created right after the matrix, so they are drawn over it.
    Keep(kSlotStepLEDs, Attach(g, ledBar(kStepLEDs)));

    // The menu lambda captures only the plug-in pointer and passes graphics and rect through to
    // the main menu.
    Keep(kMenuButton, Attach(g, std::make_unique<ICindMainMenuButton>(
                                    g, slot, [plug = &mPlug](IGraphics* graphics, const IRECT& rect) {
                                        plug->Commands().ShowMainMenu(graphics, rect);
                                    })));
    Keep(kMainLabel, Attach(g, TextLabel(g, kLabelCaption, kPageAlways, kEveryMode, kLabelLeft, 0, slot, "main")));

    // The pattern-page box is shown only on the matrix page, in every mode.
    Keep(kPageBox, Attach(g, ParamBox(&mPlug, g, kParamPatternPage, 1, 0, ICindDragBoxBt::kArrowsBoth, "patt. page",
                                      kPageMatrix, kEveryMode, slot, mode)));

    auto editPage = ledBar(kPageLEDs);
    // The edit-page bar starts with LED 0 lit; the play-page bar made from the same row below gets
    // no SetLit call.
    editPage->SetLit(0);
    Keep(kSlotEditPageLEDs, Attach(g, std::move(editPage)));

    // Page labels read "1", "2" and on: i = 0 gives "1", i = 3 gives "4"; each text is one
    // character.
    for (int i = 0; i < kPageLabelCount; ++i) {
        const char text[2] = {static_cast<char>('1' + i), '\0'};
        auto label = TextLabel(g, kLabelSemiBold, kPageMatrix, kEveryMode, kLabelCentre, 0, slot, text);
        // Only the first label starts highlighted, matching LED 0 lit on the edit-page bar.
        if (i == 0) SetHighlight(label.get(), true);
        Keep(kFirstPageLabel + i, Attach(g, std::move(label)));
    }

    // The play-page bar is created after the page labels, so it sits above them in drawing order.
    Keep(kSlotPlayPageLEDs, Attach(g, ledBar(kPageLEDs)));

    // Matrix-page check boxes: one link, stride 0, every mode, each with its own callback set.
    auto checkBox = [&](int param, const char* caption) {
        CheckBoxCallbackSet cb = CheckBoxCallbacks(&mPlug);
        return Attach(g, std::make_unique<ICindCheckBox>(g, param, 1, 0, caption, kPageMatrix, kEveryMode, slot,
                                                         std::move(cb.set), std::move(cb.get), std::move(cb.menu)));
    };
    Keep(kAutoScrollBox, checkBox(kParamPageScroll, "auto scroll"));
    Keep(kPageLockBox, checkBox(kParamPageLock, "page lock"));

    // The two shift buttons differ only in their left or right variant.
    auto shift = [&](int variant) {
        return Attach(
            g, std::make_unique<ICindButton>(g, "", kPageMatrix, slot, kButtonShift, variant, ButtonHooks(&mPlug)));
    };
    Keep(kShiftLeft, shift(kButtonLeft));
    Keep(kShiftRight, shift(kButtonRight));
    // The caption label beside the shift buttons, shown only on the matrix page.
    Keep(kShiftLabel,
         Attach(g, TextLabel(g, kLabelCaption, kPageMatrix, kEveryMode, kLabelLeft, 0, slot, "patt. shift")));
}

void EditorView::BuildChainPanel(IGraphics* g, int mode) {
    // Every chain-panel control takes the chains panel's colour slot.
    const int slot = Panel(3)->GetColorSlot();
    auto box = [&](int param, const char* caption, uint32_t pages, int arrowMode) {
        return Attach(g, ParamBox(&mPlug, g, param, 1, 0, arrowMode, caption, pages, kEveryMode, slot, mode));
    };
    // Generic so the control comes back as its own unique_ptr type; it is hidden before attach and
    // so enters the graphics object hidden.
    auto hidden = [](auto control) {
        control->SetVisible(false, false);
        return control;
    };

    // Current chain, next chain and variation boxes appear on the first chain page, with both
    // arrows.
    Keep(kChainFirst + kChainCurrent,
         box(kParamCurrentChain, "current chain", kPageChain1, ICindDragBoxBt::kArrowsBoth));
    Keep(kChainFirst + kChainNext, box(kParamNextChain, "next chain", kPageChain1, ICindDragBoxBt::kArrowsBoth));
    Keep(kChainFirst + kChainVariation,
         box(kParamChainVariation, "variation", kPageChain1, ICindDragBoxBt::kArrowsBoth));

    // Arrows, circles and variation labels are created between the variation box and the condition
    // button, which fixes their drawing order.
    BuildChainSelectors(g, slot);

    // Starts hidden; its caption is ICindButton::kConditionForward.
    Keep(kChainFirst + kChainCondButton,
         Attach(g, hidden(std::make_unique<ICindButton>(g, ICindButton::kConditionForward, kPageChain1, slot,
                                                        kButtonCondition, kButtonCaption, ButtonHooks(&mPlug)))));

    {
        // Its constructor attaches the eight boxes; the row stays with this object.
        ParamCallbackSet cb = ParamCallbacks(&mPlug);
        // kChainProgramSlots boxes from kParamChainProg1, one link and stride 0, on the second
        // chain page.
        auto row = std::make_unique<ICindDragBoxLine>(g, kPageChain2, kEveryMode, kParamChainProg1, kChainProgramSlots,
                                                      1, 0, slot, cb.set, cb.get, cb.text, cb.click, cb.menu);
        // Kept before the move into mUnattached, like the lane bars.
        Keep(kChainFirst + kChainProgramRow, row.get());
        mUnattached.push_back(std::move(row));
    }

    Keep(kChainFirst + kChainSequenceText,
         Attach(g, TextLabel(g, kLabelCaption, kPageChain2, kEveryMode, kLabelLeft, 0, slot, "program sequence")));

    NameEditCallbackSet ec = NameEditCallbacks(&mPlug);
    auto name = std::make_unique<ICindEdit>(g, kPageChain2, slot, std::move(ec.commit), std::move(ec.enabled),
                                            std::move(ec.click));
    // The edit constructor takes no mode mask, so every mode is set afterwards; the header's name
    // field gets no such call.
    name->SetModes(kEveryMode);
    // The kind marks this field as the chain-name field sharing the name-edit bodies.
    name->SetKind(kEditChainName);
    name->SetText("- no chain -");
    Keep(kChainFirst + kChainNameEdit, Attach(g, std::move(name)));

    // Both texts are unbound labels starting with placeholder text.
    Keep(kChainFirst + kChainCondText,
         Attach(g, TextLabel(g, kLabelCaption, kPageChain2, kEveryMode, kLabelLeft, 0, slot, "- no condition -")));
    Keep(kChainFirst + kChainFollowText,
         Attach(g, TextLabel(g, kLabelCaption, kPageChain2, kEveryMode, kLabelLeft, 0, slot, "-")));

    // Volume keeps both arrows; bank and patch get none.
    Keep(kChainFirst + kChainVolume, box(kParamSendVolume, "volume", kPageChain2, ICindDragBoxBt::kArrowsBoth));
    Keep(kChainFirst + kChainBank, box(kParamSendBankNum, "bank", kPageChain2, ICindDragBoxBt::kArrowsNone));
    Keep(kChainFirst + kChainPatch, box(kParamSendPatchNum, "patch", kPageChain2, ICindDragBoxBt::kArrowsNone));

    // Field-major index: condition 2's operator box lands at kFirstCondBox + kCondCount + 1, the
    // slot CondBox(1, 1) reads.
    for (const CondBoxRow& r : kCondBoxRows)
        Keep(kFirstCondBox + r.field * kCondCount + r.cond, box(r.param, r.caption, kPageChain3, r.arrowMode));
}

void EditorView::BuildChainSelectors(IGraphics* g, int slot) {
    // Each arrow is hidden before attach when its row says so.
    for (const ArrowRow& r : kChainArrows) {
        auto arrow = std::make_unique<ICindArrow>(g, r.pages, kEveryMode, slot, r.direction);
        if (r.hidden) arrow->SetVisible(false, false);
        Keep(kChainFirst + r.index, Attach(g, std::move(arrow)));
    }

    // A press on circle or label v selects variation v.
    for (int v = 0; v < kChainVarSelectors; ++v) {
        // A circle takes only the set body; the other four members of cc go unused.
        ParamCallbackSet cc = ParamCallbacks(&mPlug);
        auto circle = std::make_unique<ICindCircle>(g, slot, std::move(cc.set));
        circle->SetVisible(false, false);
        // Circles start hidden; the value is the variation the circle stands for.
        circle->SetValue(v);
        Keep(kChainFirst + kChainFirstCircle + v, Attach(g, std::move(circle)));

        ValueLabelCallbackSet lc = ValueLabelCallbacks(&mPlug);
        auto label =
            std::make_unique<ICindLabel>(g, kParamChainVariation, kLabelSemiBold, kPageChain2, kEveryMode, kLabelCentre,
                                         0, slot, std::move(lc.set), std::move(lc.get), std::move(lc.click));
        // Label text is the variation number counted from one: v = 0 gives "1".
        const char text[2] = {static_cast<char>('1' + v), '\0'};
        label->SetText(text);
        label->SetVisible(false, false);
        // Hidden at first, carrying v as its value like the circle beside it.
        label->SetValue(v);
        Keep(kChainFirst + kChainFirstVarLabel + v, Attach(g, std::move(label)));
    }
}

void EditorView::BuildInfoPanel(IGraphics* g) {
    // All info texts take the info panel's colour slot.
    const int infoSlot = Panel(4)->GetColorSlot();
    // i counts the rows, so the first text lands at kInfoFirst and the last at kInfoFirst + 14.
    int i = 0;
    // Info texts are vertically centred (1); credits below pass 0.
    for (const InfoRow& r : kInfoRows)
        Keep(kInfoFirst + i++,
             Attach(g, TextLabel(g, kLabelInfo, kPageAlways, kEveryMode, r.align, 1, infoSlot, r.text)));

    // Credits take Panel(5)'s colour, the author colour that Panel(6) shares.
    const int creditSlot = Panel(5)->GetColorSlot();
    // Each credit lands at its own index, after the info texts the static_assert above counts.
    for (const CreditRow& r : kCreditRows)
        Keep(kInfoFirst + r.index,
             Attach(g, TextLabel(g, kLabelSmall, kPageAlways, kEveryMode, r.align, 0, creditSlot, r.text)));
}

}  // namespace cindral
