// Step-row and drum-note commands: the step matrix editor's row menu (set,
// reset, quantise, shift and mute all 64 steps of a row, flip the key bits,
// the drum velocities), the drum lanes' solo and mute menu, and the drum
// notes menu that selects a lane and copies, pastes and resets lane notes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/BankLayout.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
#include "plugin/CommandMenus.h"
#include "plugin/EditCommands.h"

namespace cindral {

namespace {

// What an item of the step-row menu does.
enum class RowAction {
    // kSetAll also fills the separator rows, whose null text keeps them from ever being
    // dispatched. The menu's own "Set all" item is code 0 and is handled before any list item.
    kSetAll,
    kResetRow,     // the row descriptor's default in every step
    kQuantizeRow,  // a grid of 16, or 10 for chances
    kMute,
    // Only in the key-select list; MirrorKeyRowCommand checks that row again itself.
    kFlipKeys,
    kShiftUp,
    kShiftDown,
    // The four kDrum actions work on the velocity inside each drum cell, not on the cell's value.
    kDrumQuantizeVelocity,
    kDrumResetVelocity,
    kDrumVelocityUp,
    kDrumVelocityDown,
};

struct RowItem {
    const char* text;  // null: a separator
    RowAction action;
};

// The velocity "Reset velocity" writes into every drum cell of the row.
constexpr int kDrumResetVelocity = 64;
// The velocity added or removed by "Velocity up" and "Velocity down".
constexpr int kDrumVelocityStep = 8;
// The ceiling that "Velocity up" stops at.
constexpr int kMaxVelocity = 127;
constexpr int kNumLanes = prog::drum::kNumLanes;
// Marks a copy of every lane. It fits the clip's uint8_t drumLane and lies outside 0 .. kNumLanes
// - 1.
constexpr int kAllLanes = 255;
constexpr int kLaneNamesList = 5;  // "1. KICK" .. "6. PERC"

// Drum notes menu codes.
enum DrumNotesCommand : int {
    // DoDrumNotesCommand compares these codes with GetChosenItemIdx, so each must match its row's
    // position in the built menu; no row here uses 2 or 6.
    kDrumNotesReset = 0,
    kDrumNotesSelectLane = 1,
    kDrumNotesCopyLane = 3,
    kDrumNotesCopyAll = 4,
    kDrumNotesPaste = 5,
    kDrumNotesResetAll = 7,
};

constexpr MenuRow kDrumNotesRows[] = {
    {"Reset", kDrumNotesReset},
    {"Select lane", kDrumNotesSelectLane},
    {"Copy drum notes / lane ...", kDrumNotesCopyLane},
    {"Copy drum notes / all lanes ...", kDrumNotesCopyAll},
    {"Paste drum notes", kDrumNotesPaste},
    {"Reset drum notes / all lanes", kDrumNotesResetAll},
};
// Rows must be listed with their codes in ascending order.
static_assert(CodesAscend(kDrumNotesRows));

// Drum solo menu positions.
enum DrumSoloCommand : int { kSoloToggle = 0, kSoloMuted = 2, kSoloUnmuted = 3 };

// Row operations take only a row's first cell as their base: a step parameter whose step is 0.
bool IsLaneCode(int rowBase) { return IsStepParam(rowBase) && StepOf(rowBase) == 0; }

// Lists are chosen in this order: drum mode, then the velocity row, the step-type row, guitar
// mode, and last the row itself. They are function-local statics, so the pointer ShowStepRowMenu
// keeps stays valid after its lock is released.
const std::vector<RowItem>& RowItems(int mode, int rowBase, int gateLaneMode) {
    using A = RowAction;
    // For rows with no extra actions; their menu offers only "Set all steps".
    static const std::vector<RowItem> none;
    static const std::vector<RowItem> shift = {{"Shift values up", A::kShiftUp}, {"Shift values down", A::kShiftDown}};
    static const std::vector<RowItem> keys = {{"Shift values up", A::kShiftUp},
                                              {"Shift values down", A::kShiftDown},
                                              {nullptr, A::kSetAll},
                                              {"Flip keys k1 .. k5", A::kFlipKeys}};
    static const std::vector<RowItem> mute = {{"Mute all steps", A::kMute}};
    static const std::vector<RowItem> gate = {{"Reset gate/step", A::kResetRow},
                                              {"Quantize gate/step", A::kQuantizeRow},
                                              {nullptr, A::kSetAll},
                                              {"Shift values up", A::kShiftUp},
                                              {"Shift values down", A::kShiftDown}};
    static const std::vector<RowItem> chance = {{"Reset chance/step", A::kResetRow},
                                                {"Quantize chance/step", A::kQuantizeRow},
                                                {nullptr, A::kSetAll},
                                                {"Shift values up", A::kShiftUp},
                                                {"Shift values down", A::kShiftDown}};
    static const std::vector<RowItem> velocity = {{"Reset velocity", A::kResetRow},
                                                  {"Quantize velocity", A::kQuantizeRow},
                                                  {nullptr, A::kSetAll},
                                                  {"Shift values up", A::kShiftUp},
                                                  {"Shift values down", A::kShiftDown}};
    static const std::vector<RowItem> drum = {{"Quantize velocity", A::kDrumQuantizeVelocity},
                                              {"Reset velocity", A::kDrumResetVelocity},
                                              {nullptr, A::kSetAll},
                                              {"Velocity up", A::kDrumVelocityUp},
                                              {"Velocity down", A::kDrumVelocityDown},
                                              {nullptr, A::kSetAll},
                                              {"Mute all steps", A::kMute}};
    if (mode == kModeDrum) return drum;
    if (rowBase == kRowVelocity) return velocity;
    if (rowBase == kRowStepType) return mute;
    if (mode == kModeGuitar) return shift;
    switch (rowBase) {
        case kRowScaleStep:
        case kRowOctave: return shift;
        case kRowKeySelect: return keys;
        case kRowGateStep:
            // The gate row's list depends on the program's gate lane mode. Any mode not named here
            // offers no extra actions.
            if (gateLaneMode == kGateLaneGate) return gate;
            if (gateLaneMode == kGateLaneChannel) return shift;
            if (gateLaneMode == kGateLaneChance) return chance;
            return none;
        default: return none;
    }
}

// One program's drum notes as a paste reads them from its source.
struct DrumNotesCopy {
    int program = kNone;
    // A single lane, or kAllLanes when the clip holds every lane.
    int lane = kAllLanes;
    ProgramParams_t params{};
};

// A lane's notes are kNotesPerLane bytes from kNote1 + lane * kLaneStride in the program record.
// The pastes copy whole lanes from here.
int8_t* LaneNotes(ProgramParams_t& record, int lane) {
    return &record.b[prog::drum::kNote1 + prog::drum::kLaneStride * lane];
}

}  // namespace

// ---- The step-row menu --------------------------------------------------------------

void EditCommands::ShowStepRowMenu(const IRECT& rect, int param, bool velocityArea, int value) {
    mPlug.AssertEditorThread();
    if (!IsStepParam(param)) return;
    // Clearing the step bits gives the row's first cell. This needs kNumSteps to be a power of two
    // and every row base to be a multiple of it: base + 37 maps to base.
    const int rowBase = param & ~(kNumSteps - 1);
    IPopupMenu menu;
    int mode = kModeArp;
    const std::vector<RowItem>* items = nullptr;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        mode = e.Mode();
        // The gate lane mode read here decides which of the gate row's lists is shown.
        items = &RowItems(mode, rowBase, e.GetParam(kParamGateLaneMode, e.mProgram, false));
        std::string shown;
        // A drum velocity area shows the raw velocity. Other rows format the value, passed counted
        // from the row's minimum.
        if (mode == kModeDrum && velocityArea) {
            shown = std::to_string(value);
        } else {
            const ParamInfo_t info = e.GetParamInfo(param);
            char text[64];
            e.FormatParamValueAs(info, param, text, sizeof text, value - info.min, false);
            shown = text;
        }
        // "Set all" is item 0 and a separator is item 1, so the list's items start at index 2.
        menu.AddItem(StatusText("Set all steps to '%s'", shown.c_str()).c_str());
        menu.AddSeparator();
        for (const RowItem& item : *items) {
            if (item.text != nullptr)
                menu.AddItem(item.text);
            else
                menu.AddSeparator();
        }
    }
    if (mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect)) != &menu) return;
    const int code = menu.GetChosenItemIdx();

    // Program, engine and default are read again under the lock, because the popup ran without it.
    // The row operations look the engine up again by its index.
    int program = 0, engineIndex = 0, rowDefault = 0;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        program = e.mProgram;
        engineIndex = e.mIndex;
        rowDefault = e.GetParamInfo(rowBase).def;
    }
    if (code == 0) {
        if (mode == kModeDrum && velocityArea)
            SetRowVelocity(rowBase, program, engineIndex, value);
        else
            SetAllStepsInRow(rowBase, program, engineIndex, value);
        return;
    }
    // Index into the list: in the gate list, code 3 is k = 1, "Quantize gate/step", and code 4 is
    // the separator, which is rejected.
    const int k = code - 2;
    if (k < 0 || k >= static_cast<int>(items->size()) || (*items)[static_cast<size_t>(k)].text == nullptr) return;
    switch ((*items)[static_cast<size_t>(k)].action) {
        case RowAction::kSetAll: break;
        case RowAction::kResetRow: SetAllStepsInRow(rowBase, program, engineIndex, rowDefault); break;
        case RowAction::kQuantizeRow: QuantizeRow(rowBase, program, engineIndex); break;
        // In the drum sequencer 0 is the row's default; the velocities stay.
        case RowAction::kMute: SetAllStepsInRow(rowBase, program, engineIndex, 0); break;
        case RowAction::kFlipKeys: MirrorKeyRowCommand(rowBase, program, engineIndex); break;
        case RowAction::kShiftUp: ShiftRowValues(rowBase, program, engineIndex, true); break;
        case RowAction::kShiftDown: ShiftRowValues(rowBase, program, engineIndex, false); break;
        case RowAction::kDrumQuantizeVelocity: QuantizeRowVelocity(rowBase, program, engineIndex); break;
        case RowAction::kDrumResetVelocity: SetRowVelocity(rowBase, program, engineIndex, kDrumResetVelocity); break;
        case RowAction::kDrumVelocityUp: ShiftRowVelocity(rowBase, program, engineIndex, kDrumVelocityStep); break;
        case RowAction::kDrumVelocityDown: ShiftRowVelocity(rowBase, program, engineIndex, -kDrumVelocityStep); break;
    }
}

// ---- Row operations ----------------------------------------------------------------
// Each works on the 64 cells of one row of one program and refreshes the
// program view when the engine is the one the editor shows.

void EditCommands::SetAllStepsInRow(int rowBase, int program, int engineIndex, int value) {
    // The engine index may no longer name an engine, and the base and program are checked before
    // any cell is written.
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    if (e == nullptr || !IsLaneCode(rowBase) || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    for (int s = 0; s < kNumSteps; ++s) e->SetParam(rowBase + s, program, value, true);
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

void EditCommands::QuantizeRow(int rowBase, int program, int engineIndex) {
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    if (e == nullptr || !IsLaneCode(rowBase) || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    // The grid follows 'Gate lane mode' alone, whatever the row: chances
    // go by tens.
    const bool tens = e->GetParam(kParamGateLaneMode, program, false) == kGateLaneChance;
    // grid and round give rounding to the nearest multiple, with the half rounding toward zero.
    // Grid 16: 8 becomes 0, 9 becomes 16 and -9 becomes -16. Grid 10: 5 becomes 0 and 6 becomes
    // 10.
    const int grid = tens ? 10 : 16;
    const int round = tens ? 4 : 7;
    for (int s = 0; s < kNumSteps; ++s) {
        const int cell = rowBase + s;
        const ParamInfo_t info = e->GetParamInfo(cell);
        const int v = e->GetParam(cell, program, true);
        int q = v >= 0 ? grid * ((v + round) / grid) : grid * ((v - round) / grid);
        // The rounded value is held to the cell's own range. With a max of 127, the value 127
        // rounds to 128 and is held at 127.
        q = std::max<int>(std::min<int>(q, info.max), info.min);
        e->SetParam(cell, program, q, true);
    }
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

void EditCommands::SetRowVelocity(int rowBase, int program, int engineIndex, int velocity) {
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    if (e == nullptr || !IsLaneCode(rowBase) || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    // Only drum cells change; any other row is left as it was and the view is refreshed all the
    // same.
    if (e->GetParamInfo(rowBase).kind == kKindDrumCell) {
        for (int8_t& cell : e->mSteps[program].rows[StepRowOf(rowBase)]) cell = WithDrumCellVelocity(cell, velocity);
    }
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

void EditCommands::QuantizeRowVelocity(int rowBase, int program, int engineIndex) {
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    if (e == nullptr || !IsLaneCode(rowBase) || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    if (e->GetParamInfo(rowBase).kind == kKindDrumCell) {
        int8_t* cells = e->mSteps[program].rows[StepRowOf(rowBase)];
        for (int s = 0; s < kNumSteps; ++s) {
            // Rounds to the nearest 16 with the half going up: 100 becomes 96 and 104 becomes 112.
            const int q = (e->GetDrumCellVelocity(rowBase + s, program) + 8) / 16 * 16;
            cells[s] = WithDrumCellVelocity(cells[s], q);
        }
    }
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

void EditCommands::ShiftRowVelocity(int rowBase, int program, int engineIndex, int amount) {
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    if (e == nullptr || !IsLaneCode(rowBase) || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    if (e->GetParamInfo(rowBase).kind == kKindDrumCell) {
        int8_t* cells = e->mSteps[program].rows[StepRowOf(rowBase)];
        for (int s = 0; s < kNumSteps; ++s) {
            // Only the upward direction is capped: 124 + 8 gives 127.
            const int n = std::min(e->GetDrumCellVelocity(rowBase + s, program) + amount, kMaxVelocity);
            cells[s] = WithDrumCellVelocity(cells[s], n);
        }
    }
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

void EditCommands::MirrorKeyRowCommand(int rowBase, int program, int engineIndex) {
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    // This works on the key-select row alone, not on any lane base.
    if (e == nullptr || rowBase != kRowKeySelect || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    e->MirrorKeySelectRow(program);
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

void EditCommands::ShiftRowValues(int rowBase, int program, int engineIndex, bool up) {
    ArpEngine* e = mPlug.EngineAt(engineIndex);
    if (e == nullptr || !IsLaneCode(rowBase) || !ValidProgram(program)) return;
    Cindral::CommitScope lock(mPlug);
    const ParamInfo_t info = e->GetParamInfo(rowBase);
    const int mode = e->Mode();
    const int row = StepRowOf(rowBase);
    const int gateLaneMode = e->GetParam(kParamGateLaneMode, program, false);
    int amount = 1;
    // The step size is 8 for velocity outside drum mode and for gate steps in an arp mode with the
    // gate lane mode. It is 5 for chances and 1 otherwise.
    if (row == row::kVelocity && mode != kModeDrum)
        amount = 8;
    else if (row == row::kGate && IsArpMode(mode) && gateLaneMode == kGateLaneGate)
        amount = 8;
    else if (row == row::kGate && IsArpMode(mode) && gateLaneMode == kGateLaneChance)
        amount = 5;

    // A bit set's members are bits 0 .. max - min, at most the byte's 8.
    const int top = std::clamp(info.max - info.min, 0, 7);
    const unsigned members = (1u << (top + 1)) - 1u;
    for (int s = 0; s < kNumSteps; ++s) {
        const int cell = rowBase + s;
        const int v = e->GetParam(cell, program, false);
        int m = 0;
        if (info.kind == kKindBits) {
            const unsigned bits = static_cast<uint8_t>(v);
            // Upward shifts drop bits past `top`; downward shifts drop bit 0. With top = 4,
            // 0b10010 shifted up by 1 gives 0b00100, and shifted down gives 0b01001.
            unsigned shifted = up ? (bits << amount) & members : bits >> amount;
            // A set shifted past its end keeps the member at that end.
            if (shifted == 0) shifted = up ? 1u << top : 1u;
            m = static_cast<int>(shifted);
        } else {
            m = up ? v + amount : v - amount;
        }
        e->SetParam(cell, program, m, false);
    }
    if (e->IsLiveEngine()) e->mPlug->RefreshProgramView();
}

// ---- Drum solo and mute -------------------------------------------------------------

void EditCommands::ShowDrumSoloMenu(const IRECT& rect, int param) {
    mPlug.AssertEditorThread();
    // Lane k's active parameter is kParamDrumActive + k * kDrumLaneParams; any other parameter
    // shows no menu.
    const int offset = param - kParamDrumActive;
    if (offset < 0 || offset % kDrumLaneParams != 0 || offset / kDrumLaneParams >= kNumLanes) return;
    const int lane = offset / kDrumLaneParams;
    IPopupMenu menu;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        if (e.Mode() != kModeDrum) return;
        // Solo is one flag plus the selected lane, so this lane counts as soloed only when both
        // agree.
        const bool soloHere = e.GetParam(kParamDrumLaneSolo, e.mProgram, false) == 1 &&
                              e.GetParam(kParamSelectedLane, e.mProgram, false) == lane;
        const int active = e.GetParam(param, e.mProgram, false);
        menu.AddItem(soloHere ? "Un-solo" : "Solo");
        menu.AddSeparator();
        menu.AddItem("Muted", active == 0 ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
        menu.AddItem("Un-muted", active == 1 ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
    }
    if (mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect)) != &menu) return;
    const int code = menu.GetChosenItemIdx();

    Cindral::CommitScope lock(mPlug);
    ArpEngine& e = mPlug.LockedEngine();
    // The mode is checked again, because it may have changed while the popup was open without the
    // lock.
    if (e.Mode() != kModeDrum) return;
    const int p = e.mProgram;
    const bool solo = e.GetParam(kParamDrumLaneSolo, p, false) == 1;
    const int selected = e.GetParam(kParamSelectedLane, p, false);
    // Each write is followed by its own change notice with the flags given.
    auto set = [&](int index, int value, int flags) {
        e.SetParam(index, p, value, false);
        e.OnParamChange(index, flags);
    };
    switch (code) {
        case kSoloToggle:
            if (solo) {
                // The soloed lane lets go; another lane takes the solo over.
                if (lane == selected)
                    set(kParamDrumLaneSolo, 0, kChangeFromEditor);
                else
                    set(kParamSelectedLane, lane, kChangeFromEditor);
            } else {
                // The lane is selected first, so the solo that follows falls on it.
                if (lane != selected) set(kParamSelectedLane, lane, kChangeRefresh);
                set(kParamDrumLaneSolo, 1, kChangeFromEditor);
            }
            break;
        case kSoloMuted:
        case kSoloUnmuted:
            // Choosing muted or unmuted ends any solo first.
            if (solo) set(kParamDrumLaneSolo, 0, kChangeRefresh);
            set(param, code == kSoloMuted ? 0 : 1, kChangeFromEditor);
            break;
        default: break;
    }
}

// ---- Drum notes -----------------------------------------------------------------------

void EditCommands::ShowDrumNotesMenu(const IRECT& rect) {
    mPlug.AssertEditorThread();
    IPopupMenu menu, lanes;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        if (e.Mode() != kModeDrum) return;
        // The selected lane is ticked in the lanes submenu.
        const int selected = e.GetParam(kParamDrumSelectedLane, e.mProgram, false);
        for (int k = 0; k < kNumLanes; ++k)
            lanes.AddItem(ValueListEntry(kLaneNamesList, k),
                          k == selected ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
    }
    // The lanes menu hangs as a submenu from the "Select lane" row.
    AddMenuRows(menu, kDrumNotesRows, {{kDrumNotesSelectLane, &lanes}});
    // A choice in the submenu comes back as the lanes menu, and its index is the lane number.
    const IPopupMenu* holder = mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect));
    if (holder == &lanes)
        mPlug.ChangeParam(kParamDrumSelectedLane, lanes.GetChosenItemIdx(), false, kChangeRefresh | kChangeReport,
                          true);
    else if (holder == &menu)
        DoDrumNotesCommand(menu.GetChosenItemIdx());
}

void EditCommands::DoDrumNotesCommand(int code) {
    mPlug.AssertEditorThread();
    int program = 0, lane = 0, engineIndex = 0;
    {
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        // Indexes 86 and 94-171 are other parameters outside the drum sequencer.
        if (e.Mode() != kModeDrum) return;
        program = ArpEngine::ProgramIndex(e.mProgram);
        // The lane is held within 0 .. kNumLanes - 1, so an out-of-range value still names a lane.
        lane = std::clamp<int>(e.GetParam(kParamDrumSelectedLane, program, false), 0, kNumLanes - 1);
        engineIndex = e.mIndex;
        switch (code) {
            case kDrumNotesCopyLane:
            case kDrumNotesCopyAll: {
                EditClipboard clip = NewClip(e, kClipDrumNotes);
                clip.program = static_cast<int8_t>(program);
                // A lane copy records the selected lane; an all-lanes copy records kAllLanes.
                clip.drumLane = static_cast<uint8_t>(code == kDrumNotesCopyLane ? lane : kAllLanes);
                StoreClip(clip);
                if (code == kDrumNotesCopyLane)
                    mPlug.ShowStatusTextTimed(StatusText("Copying drum notes from %sP%03d / %s ...", "", program + 1,
                                                         ValueListEntry(kLaneNamesList, lane))
                                                  .c_str());
                else
                    mPlug.ShowStatusTextTimed(
                        StatusText("Copying drum notes from %sP%03d ...", "", program + 1).c_str());
                return;
            }
            case kDrumNotesResetAll:
                // Every note of every lane goes back to its base default without a notice each.
                // One refresh notice follows the whole batch.
                for (int k = 0; k < kNumLanes; ++k) {
                    for (int n = 0; n < prog::drum::kNotesPerLane; ++n) {
                        const int index = kParamDrumNote1 + kDrumLaneParams * k + n;
                        e.SetParam(index, program, GetBaseParamInfo(index).def, false);
                    }
                }
                mPlug.ShowStatusTextTimed(StatusText("Reset drum notes %sP%03d", "", program + 1).c_str());
                e.OnParamChange(kParamDrumSelectedLane, kChangeRefresh);
                return;
            default: break;
        }
    }
    // Reset and paste run after the lock scope has ended; each takes the lock again itself.
    if (code == kDrumNotesReset)
        mPlug.ChangeParam(kParamDrumSelectedLane, 0, false, kChangeRefresh | kChangeReport, true);
    else if (code == kDrumNotesPaste)
        PasteDrumNotes(program, engineIndex, lane);
}

void EditCommands::PasteDrumNotes(int program, int engineIndex, int lane) {
    ArpEngine* target = mPlug.EngineAt(engineIndex);
    if (target == nullptr || !ValidProgram(program) || lane < 0 || lane >= kNumLanes) return;
    DrumNotesCopy src;
    ReadClipSource(kClipDrumNotes, [&](const ArpEngine& s, const EditClipboard& clip) {
        if (!ValidProgram(clip.program)) return;
        src.program = clip.program;
        // A recorded lane outside 0 .. kNumLanes - 1 is read as all lanes.
        src.lane = clip.drumLane < kNumLanes ? clip.drumLane : kAllLanes;
        src.params = s.mPrograms[clip.program];
        if (src.lane == kAllLanes && clip.drumLane != kAllLanes) {
            // A lane out of range stands for all lanes from now on.
            std::lock_guard<std::mutex> records(gRecordsMutex);
            // The global clipboard is changed only while it still holds this same drum-notes clip
            // from this source engine, so a clip stored in the meantime is left alone.
            if (gClipboard.srcEngine == clip.srcEngine && gClipboard.kind == kClipDrumNotes)
                gClipboard.drumLane = kAllLanes;
        }
    });
    if (src.program == kNone) {
        mPlug.ShowStatusTextTimed("Can't paste, no drum notes were copied");
        return;
    }
    Cindral::CommitScope lock(mPlug);
    ProgramParams_t& to = target->mPrograms[program];
    std::string text;
    // All lanes copy lane to lane. A single lane goes into the target's selected lane, so lane 2
    // copied and pasted while lane 0 is selected writes lane 0.
    if (src.lane == kAllLanes) {
        for (int k = 0; k < kNumLanes; ++k)
            std::memcpy(LaneNotes(to, k), LaneNotes(src.params, k), prog::drum::kNotesPerLane);
        text = StatusText("Drum notes copy %sP%03d -> %sP%03d", "", src.program + 1, "", program + 1);
    } else {
        std::memcpy(LaneNotes(to, lane), LaneNotes(src.params, src.lane), prog::drum::kNotesPerLane);
        text =
            StatusText("Drum notes copy %sP%03d/%s -> %sP%03d/%s", "", src.program + 1,
                       ValueListEntry(kLaneNamesList, src.lane), "", program + 1, ValueListEntry(kLaneNamesList, lane));
    }
    mPlug.ShowStatusTextTimed(text.c_str());
    // One refresh notice after the raw byte copy.
    target->OnParamChange(kParamDrumSelectedLane, kChangeRefresh);
}

}  // namespace cindral
