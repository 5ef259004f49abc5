// The parameter context menu: what a right press on a parameter box opens
// (a refusal, a specialised menu, or the generic menu with "Reset", the
// parameter's values, MIDI learn for notes and the host's own menu), and the
// program chooser of the program button and the chain program slots.
#include <algorithm>
#include <string>

#include "editor/IGraphicsWindow.h"
#include "engine/BankLayout.h"
#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/ParamInfo.h"
#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
#include "plugin/EditCommands.h"

namespace cindral {

namespace {

constexpr int kNoChoice = -999;
constexpr int kProgramsPerGroup = 16;
constexpr int kNumProgramGroups = kNumPrograms / kProgramsPerGroup;

// The formatters from kListPitchClass to kListNote all name notes.
constexpr bool IsNoteLike(int list) { return list >= kListPitchClass && list <= kListNote; }

// The chuck-strum velocity thresholds the menu offers.
constexpr int kChuckVelocities[] = {15, 31, 47, 63, 64, 80, 96, 112};

// Parameters that live in the playing chain: without one they refuse.
bool IsChainLevelParam(int p) {
    return p == kParamChainVariation || (p >= kFirstChainParam && p <= kParamChainProgLast) ||
           (p >= kFirstCondParam && p <= kLastCondParam);
}

std::string ValueText(const ArpEngine& e, const ParamInfo_t& info, int param, int v, bool withUnit = false) {
    char text[64];
    e.FormatParamValueAs(info, param, text, sizeof text, v, withUnit);
    return text;
}

// Starts a new octave group at every C (not C#), whatever the numbering.
bool StartsOctave(const std::string& text) { return text.size() >= 2 && text[0] == 'C' && text[1] != '#'; }

// What the value items of one parameter's menu are made of. Editor thread,
// with the plug-in lock held.
struct ValueItems {
    ArpEngine& e;
    ParamMenuRecord& rec;
    int stored;  // the parameter's value as stored
    int offset;  // the stored value less the minimum: the item that names it

    IPopupMenu& Menu() const { return *rec.menu; }
    const ParamInfo_t& Info() const { return rec.info; }
    int Count() const { return rec.info.max - rec.info.min + 1; }
    // The text of the value `v` items past the minimum.
    std::string Text(int v, bool withUnit = false) const { return ValueText(e, rec.info, rec.param, v, withUnit); }
    void AddSeparator() const {
        Menu().AddSeparator();
        rec.AddKind(kMenuItemSeparator);
    }
};

int CheckedIf(bool on) { return on ? IPopupMenu::kChecked : IPopupMenu::kNoFlags; }

// A chord type: "---" and every chord name, each item the value it names.
void AddChordItems(const ValueItems& items) {
    items.AddSeparator();
    items.rec.rule = ParamMenuRule::kEach;
    for (int k = 0; k < items.Count(); ++k) items.Menu().AddItem(items.Text(k).c_str(), CheckedIf(k == items.offset));
}

// A pitch class: "- (no note) -" and the twelve classes.
void AddPitchClassItems(const ValueItems& items) {
    items.rec.rule = ParamMenuRule::kEach;
    items.Menu().AddItem("- (no note) -", CheckedIf(items.offset == 0));
    for (int i = 1; i <= 12; ++i) items.Menu().AddItem(items.Text(i, true).c_str(), CheckedIf(i == items.offset));
}

// The notes 0..127 in octave submenus, each entered at its C; before them
// "- (no key) -" where the list has no note, and a drum note's lane keys
// "k1 .. k5" in submenu 0.
void AddOctaveItems(const ValueItems& items) {
    ParamMenuRecord& rec = items.rec;
    IPopupMenu& menu = items.Menu();
    const int list = rec.info.list;
    rec.rule = ParamMenuRule::kNotes;
    int sub = 0;      // the submenu that takes the next value item
    int nextSub = 0;  // the submenu the next octave group holds
    int entry = -1;   // position of the current group's entry
    for (int i = 0; i < 128; ++i) {
        if (i == 0 && list == kListDrumNote) {
            rec.firstOctave = 1;
            rec.valueOffset = 6;
            menu.AddItem("- (no key) -");
            rec.AddKind(kMenuItemNone);
            entry = menu.GetNItems();
            menu.AddItem("k1 .. k5", rec.submenus[0]);
            rec.AddKind(kMenuItemKeys);
            nextSub = 1;
            continue;
        }
        if (i == 0 && (list == kListNoteOrNone || list == kListKeyOrNone)) {
            rec.valueOffset = list == kListNoteOrNone ? 1 : 0;
            menu.AddItem("- (no key) -", CheckedIf(items.stored == rec.info.min));
            rec.AddKind(kMenuItemNone);
            continue;
        }
        const std::string item = items.Text(i);
        if (StartsOctave(item) && nextSub < ParamMenuRecord::kNumSubmenus) {
            const std::string title = item + " .. " + items.Text(std::min(i + 11, 127));
            sub = nextSub++;
            entry = menu.GetNItems();
            menu.AddItem(title.c_str(), rec.submenus[sub]);
        }
        IPopupMenu& holder = *rec.submenus[sub];
        holder.AddItem(item.c_str());
        if (i == items.offset) {
            holder.CheckItem(holder.GetNItems() - 1, true);
            menu.CheckItem(entry, true);
        }
    }
}

// A note-like list: MIDI learn first, then the pitch classes or the notes.
void AddNoteItems(const ValueItems& items) {
    ParamMenuRecord& rec = items.rec;
    rec.learn = 1;
    const bool fiveKeys = rec.param == kParamFixedInputKey1 && items.e.Mode() == kModeFixedKeys;
    items.Menu().AddItem(fiveKeys ? "press MIDI keys, up to 5 ..." : "press MIDI key...");
    rec.AddKind(kMenuItemLearn);
    items.AddSeparator();
    if (rec.info.list == kListPitchClass) return AddPitchClassItems(items);
    AddOctaveItems(items);
}

// A range of 30 values or more offers a choice of them; the item of the
// stored value, when there is one; -1 when none is.
int AddWideRangeItems(const ValueItems& items) {
    ParamMenuRecord& rec = items.rec;
    IPopupMenu& menu = items.Menu();
    const ParamInfo_t& info = items.Info();
    ArpEngine& e = items.e;
    const bool chuckVelocity = e.Mode() == kModeGuitar && rec.param == kParamGuitarChuckValue &&
                               e.GetParam(kParamGuitarChuckMode, e.mProgram, false) == kChuckVelocity;
    if (chuckVelocity) {
        rec.rule = ParamMenuRule::kChuck;
        for (int v : kChuckVelocities) menu.AddItem(items.Text(v).c_str(), CheckedIf(v == items.offset));
        return -1;
    }
    if (info.max == 127 || info.max == 64) {
        // Items for the values 0, 8, 16 ...: a range reaching below 0
        // ('Clock offset, ms') offers only its upper part.
        rec.rule = ParamMenuRule::kEighths;
        for (int k = 0; k < info.max + 1; k += 8) menu.AddItem(items.Text(k - info.min).c_str());
        return items.stored >= 0 ? items.stored / 8 : -1;
    }
    if (rec.param == kParamGate) {
        rec.rule = ParamMenuRule::kGate;
        for (int k = 9; k < items.Count(); k += 10) menu.AddItem(items.Text(k).c_str());
        return items.offset >= 9 ? (items.offset - 9) / 10 : -1;
    }
    rec.rule = ParamMenuRule::kTens;
    for (int k = 0; k < items.Count(); k += 10) menu.AddItem(items.Text(k).c_str());
    return items.offset >= 0 ? items.offset / 10 : -1;
}

// Any other range: an item a value, or a choice of them when it is wide;
// the stored value's item checked.
void AddRangeItems(const ValueItems& items) {
    items.AddSeparator();
    int checked = -1;
    if (items.Info().max >= 30) {
        checked = AddWideRangeItems(items);
    } else {
        items.rec.rule = ParamMenuRule::kEach;
        for (int k = 0; k < items.Count(); ++k) {
            // An operator entry's text starts with '^', which the menu leaves out.
            const std::string item = items.Text(k);
            items.Menu().AddItem(item.c_str() + (item[0] == '^' ? 1 : 0));
        }
        checked = items.offset;
    }
    if (checked >= 0) items.Menu().CheckItemExclusive(items.rec.kindCount + checked);
}

}  // namespace

IRECT EditCommands::MenuRect(const IRECT& rect) const {
    // Menus take design units; the UI services scale them back.
    IRECT r = rect;
    if (mPlug.mEditorWindow != nullptr) mPlug.mEditorWindow->UnscaleRect(&r);
    return r;
}

void EditCommands::PopupHostParamMenu() {
    // The host's menu names the parameter of the control pressed last, at
    // the press. Opened from the main menu the press was on its button,
    // which has no parameter.
    IGraphicsWindow* g = mPlug.mEditorWindow;
    if (g == nullptr || g->mPressParam < 0) return;
    // The host's menu takes the mouse; the editor must not carry on a drag
    // or a hover it started.
    g->mMouseCapture = -1;
    g->mMouseOver = -1;
    mPlug.PopupHostContextMenuForParam(g->mPressParam, g->mPressX, g->mPressY);
}

// ---- The right press ------------------------------------------------------------

void EditCommands::OnParamContextMenu(ArpEngine* engine, const IRECT& rect, int param) {
    ArpEngine* e = engine != nullptr ? engine : mPlug.EngineAt(-1);
    if (e != mPlug.EngineAt(-1)) return;  // the editor shows this object's engine only
    const int p = param;

    int chain = kNone, mode = kModeArp;
    {
        Cindral::CommitScope lock(mPlug);
        chain = e->mChain;
        mode = e->Mode();
    }
    if (chain == kNone && IsChainLevelParam(p)) {
        mPlug.ShowStatusTextTimed(kNoChainParamText);
        return;
    }
    if (p == kParamPatternPage) return ShowPageMenu(rect);
    if (p == kParamCurrentChain) return ShowChainMenu(rect);
    if (p == kParamChainVariation) return ShowChainVarMenu(rect);
    if (mode == kModeDrum && p == kParamDrumSelectedLane) return ShowDrumNotesMenu(rect);
    if (mode == kModeGuitar && p >= kFirstModeParam && p <= kParamGuitarCapo && p != kParamGuitarOneStringPoly)
        return ShowGuitarParamMenu(rect, p);
    if (p >= kParamChainProg1 && p <= kParamChainProgLast) {
        const int program = ShowProgramChooser(rect, p, false);
        if (program < kNone) return;
        mPlug.ChangeParam(p, program, false, kChangeFromEditor, true);
        return;
    }
    ShowParamMenu(rect, p, mPlug.GetAPI() == kApiVst3 && p <= kLastHostParam);
}

void EditCommands::ShowGuitarParamMenu(const IRECT& rect, int param) {
    mPlug.AssertEditorThread();
    {
        Cindral::CommitScope lock(mPlug);
        if (mPlug.LockedEngine().Mode() != kModeGuitar) return;
    }
    ShowParamMenu(rect, param, false);
}

// ---- The generic menu --------------------------------------------------------------

void EditCommands::ShowParamMenu(const IRECT& rect, int param, bool hostItem) {
    mPlug.AssertEditorThread();
    IPopupMenu menu;
    IPopupMenu submenus[ParamMenuRecord::kNumSubmenus];
    ParamMenuRecord& rec = mParamMenu;
    rec.Clear();
    {
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        rec.param = static_cast<int16_t>(param);
        // Condition values take the descriptor of their condition's input.
        rec.info = e.GetChainVarValueInfo(param, e.mChain, e.mVariation);
        rec.menu = &menu;
        for (int i = 0; i < ParamMenuRecord::kNumSubmenus; ++i) rec.submenus[i] = &submenus[i];
        menu.AddItem("Reset");
        rec.AddKind(kMenuItemReset);
        AddParamMenuItems(e, rec);
    }
    if (hostItem) {
        menu.AddSeparator();
        rec.hostItem = menu.GetNItems();
        menu.AddItem("VST3 popup menu");
    }
    mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect));
    ApplyParamMenuChoice(mPlug.EngineAt(-1), rec);
    // The menus go with this frame.
    rec.Clear();
}

void EditCommands::AddParamMenuItems(ArpEngine& e, ParamMenuRecord& rec) {
    if (rec.menu == nullptr) return;
    for (IPopupMenu* sub : rec.submenus)
        if (sub == nullptr) return;  // the notes need every submenu
    const int stored = e.GetParam(rec.param, e.mProgram, true);
    const ValueItems items{e, rec, stored, static_cast<int16_t>(stored - rec.info.min)};
    if (rec.info.list == kListChordType) return AddChordItems(items);
    if (IsNoteLike(rec.info.list)) return AddNoteItems(items);
    AddRangeItems(items);
}

void EditCommands::ApplyParamMenuChoice(ArpEngine* engine, ParamMenuRecord& rec) {
    ArpEngine* e = engine != nullptr ? engine : mPlug.EngineAt(-1);
    if (rec.menu == nullptr || e != mPlug.EngineAt(-1)) return;
    for (IPopupMenu* sub : rec.submenus)
        if (sub == nullptr) return;
    const ParamInfo_t& info = rec.info;
    int value = 0;
    bool found = false;

    // A note chosen in a submenu.
    if (rec.learn && info.list != kListPitchClass) {
        if (rec.firstOctave == 1) {
            const int c = rec.submenus[0]->GetChosenItemIdx();
            if (c >= 0) {
                value = c + 1;  // "k1" .. "k5"
                found = true;
            }
        }
        for (int k = 0; !found && k < ParamMenuRecord::kNumOctaves; ++k) {
            const int s = rec.firstOctave + k;
            if (s >= ParamMenuRecord::kNumSubmenus) break;
            const int c = rec.submenus[s]->GetChosenItemIdx();
            if (c < 0) continue;
            value = std::min(c + 12 * k + rec.valueOffset, 127);
            found = true;
        }
    }

    if (!found) {
        const int a = rec.menu->GetChosenItemIdx();
        if (a < 0) return;
        if (a < rec.kindCount) {
            switch (rec.kinds[a]) {
                case kMenuItemReset: value = info.def; break;
                case kMenuItemNone: value = info.min; break;
                case kMenuItemLearn: {
                    {
                        Cindral::CommitScope lock(mPlug);
                        e->mLearnParam = rec.param;
                        e->mLearnKind = info.list;
                    }
                    mPlug.ShowStatusText("waiting for MIDI note...");
                    return;
                }
                default: return;
            }
        } else if (rec.hostItem > 0 && a == rec.hostItem) {
            PopupHostParamMenu();
            return;
        } else {
            const int k = a - rec.kindCount;
            switch (rec.rule) {
                case ParamMenuRule::kEach: value = info.min + k; break;
                case ParamMenuRule::kChuck: value = k < 4 ? 16 * k + 15 : 16 * k; break;
                case ParamMenuRule::kEighths: value = 8 * k; break;
                case ParamMenuRule::kGate: value = 10 * k + 10; break;
                case ParamMenuRule::kTens: value = info.min + 10 * k; break;
                case ParamMenuRule::kNotes: return;
            }
        }
    }
    mPlug.ChangeParam(rec.param, value, true, kChangeFromEditor, true);
}

// ---- The program chooser ----------------------------------------------------------

int EditCommands::ShowProgramChooser(const IRECT& anchor, int param, bool apply) {
    mPlug.AssertEditorThread();
    IPopupMenu menu;
    IPopupMenu groups[kNumProgramGroups];
    int noProgramItem = -1, setStepItem = -1;
    const bool slot = param >= kParamChainProg1 && param <= kParamChainProgLast;
    {
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        const int c = e.GetParam(param, e.mProgram, false);
        if (!apply) {
            noProgramItem = menu.GetNItems();
            menu.AddItem("- no program -", c == kNone ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
        }
        if (slot) {
            setStepItem = menu.GetNItems();
            menu.AddItem(StatusText("=> Set step to prog. %i", e.mProgram + 1).c_str());
        }
        menu.AddSeparator();
        const int programs = std::clamp<int>(e.mBank.b[bank::kNumPrograms], 0, kNumPrograms - 8) + 8;
        for (int g = 0; g * kProgramsPerGroup < programs; ++g) {
            const int first = g * kProgramsPerGroup;
            const std::string title = StatusText("Program %03d .. %03d", first + 1, first + kProgramsPerGroup);
            const bool holds = c >= 0 && (c & 0xF0) == first;
            menu.AddItem(title.c_str(), &groups[g], holds ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
            for (int i = first; i < std::min(first + kProgramsPerGroup, programs); ++i) {
                const std::string item = StatusText("P%03d: %.*s", i + 1, kNameSize - 1, e.mNames[i].text);
                groups[g].AddItem(item.c_str(), i == c ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
            }
        }
    }

    const IPopupMenu* holder = mPlug.Ui().ShowPopupMenu(&menu, MenuRect(anchor));
    int result = kNoChoice;
    if (holder == &menu) {
        const int a = menu.GetChosenItemIdx();
        if (a == setStepItem) {
            Cindral::CommitScope lock(mPlug);
            ArpEngine& e = mPlug.LockedEngine();
            e.SetParam(param, e.mProgram, e.mProgram, false);
            e.OnParamChange(param, kChangeFromEditor);
            return kNoChoice;
        }
        if (a == noProgramItem) result = kNone;
    } else if (holder != nullptr) {
        for (int g = 0; g < kNumProgramGroups; ++g)
            if (holder == &groups[g]) result = g * kProgramsPerGroup + groups[g].GetChosenItemIdx();
    }

    if (apply && result >= 0) {
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        if (setStepItem < 0 && e.mChain != kNone) e.SelectChain(kNone, kChangeRefresh | kChangeReport);
        e.SelectProgram(result, kEditRefresh | kEditReport);
    }
    return result;
}

}  // namespace cindral
