// Chain and chain-variation commands: select, reset, copy, paste,
// duplicate, insert, delete, initialise and clone the chain that plays and
// its playing variation, and the chain-name menu.
#include <algorithm>
#include <string>

#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/TextCopy.h"
#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
#include "plugin/EditCommands.h"

namespace cindral {

namespace {

// Chain and chain-variation menu positions, which are the command codes
// (the main menu passes its own position + 3).
enum ChainCommand : int {
    kChainReset = 0,
    kChainSelect = 1,
    kChainCopy = 3,
    kChainPaste = 4,
    kChainDuplicate = 5,
    kChainInsert = 6,
    kChainDelete = 7,
    kChainInit = 9,
    kChainInitAll = 10,
    kChainClone = 11,
    kChainHostMenu = 13,
};

// Chain-name menu positions.
enum ChainNameCommand : int { kNameReset = 0, kNameFromProgram = 2 };

constexpr int kLastChain = kNumChains - 1;
constexpr int kLastVar = kNumChainVars - 1;
// OnParamChange flags of a selection made in a menu: refresh, info line,
// host report, and at once.
constexpr int kSelectNow = kChangeFromEditor | kChangeNow;

bool ValidChain(int c) { return c >= 0 && c < kNumChains; }
bool ValidVar(int v) { return v >= 0 && v < kNumChainVars; }

// "def" for the chain's own parameters and slots, else the number.
std::string VarText(int v) { return v < 0 ? std::string("def") : std::to_string(v + 1); }

// The chain a paste reads from its source.
struct ChainCopy {
    int chain = kNone;
    int variation = kNone;
    Chain_t record{};
};

void AddCommandItems(IPopupMenu& menu, const char* deleteText, const char* initAllText, bool hostItem) {
    AddMenuItems(menu, {nullptr, "Copy ...", "Paste", "Duplicate", "Insert initial", deleteText, nullptr, "Initialize",
                        initAllText, "Clone till the last"});
    if (hostItem) AddMenuItems(menu, {nullptr, "VST3 popup menu"});
}

}  // namespace

// ---- Chains -----------------------------------------------------------------------

void Cindral::ShowChainMenu(const IRECT& rect) {
    AssertEditorThread();
    IPopupMenu menu, chains;
    {
        CommitScope lock(*this);
        const ArpEngine& e = LockedEngine();
        const int n = std::clamp<int>(e.mBank.b[bank::kNumChains], 1, kNumChains);
        const int current = e.mBank.b[bank::kCurChain];
        for (int c = 0; c < n; ++c) {
            const std::string item = ValidChain(c) ? StatusText("%02d: %.*s", c + 1, kNameSize - 1, e.mChains[c].name)
                                                   : StatusText("%02d: %s", c + 1, "- no chain -");
            chains.AddItem(item.c_str(), c == current ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
        }
    }
    menu.AddItem("Reset");
    menu.AddItem("Select Chain", &chains);
    AddCommandItems(menu, "Delete", "Initialize all chains", GetAPI() == kApiVst3);

    const IPopupMenu* holder = Ui().ShowPopupMenu(&menu, MenuRect(rect));
    if (holder == &chains) {
        ChangeParam(kParamCurrentChain, chains.GetChosenItemIdx(), false, kSelectNow, true);
    } else if (holder == &menu) {
        DoChainCommand(menu.GetChosenItemIdx());
    }
}

void Cindral::DoChainCommand(int code) {
    AssertEditorThread();
    switch (code) {
        case kChainReset: ChangeParam(kParamCurrentChain, kNone, false, kChangeFromEditor, true); return;
        case kChainHostMenu:
            if (GetAPI() == kApiVst3) PopupHostParamMenu();
            return;
        case kChainPaste: {
            ChainCopy src;
            ReadClipSource(kClipChain, [&](const ArpEngine& s, const EditClipboard& clip) {
                if (!ValidChain(clip.chain)) return;
                src.chain = clip.chain;
                src.record = s.mChains[clip.chain];
            });
            if (src.chain == kNone) {
                ShowStatusTextTimed("Can't paste, no chain was copied");
                return;
            }
            CommitScope lock(*this);
            ArpEngine& e = LockedEngine();
            const int c = e.mChain;
            if (!ValidChain(c)) {
                ShowStatusTextTimed("Can't paste, no chain selected");
                return;
            }
            e.mChains[c] = src.record;
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Copied Chain %sC%02d -> %sC%02d", "", src.chain + 1, "", c + 1).c_str());
            return;
        }
        default: break;
    }

    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int c = e.mChain;
    const bool playing = ValidChain(c);
    switch (code) {
        case kChainCopy: {
            if (!playing) {
                ShowStatusTextTimed("Can't copy, no chain selected");
                break;
            }
            EditClipboard clip = NewClip(e, kClipChain);
            clip.chain = static_cast<int8_t>(c);
            StoreClip(clip);
            ShowStatusTextTimed(StatusText("Copying Chain %sC%02d ...", "", c + 1).c_str());
            break;
        }
        case kChainDuplicate:
            if (!playing) {
                ShowStatusTextTimed("Can't duplicate, no chain selected");
                break;
            }
            if (c >= kLastChain) {
                ShowStatusTextTimed(
                    "Can't duplicate, since it is the last Chain\r\n(no space to place duplicated Chain)");
                break;
            }
            e.InsertChain(c + 1, 0);
            e.CopyChain(c + 1, c, &e);
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Duplicated Chain %sC%02d -> %sC%02d", "", c + 1, "", c + 2).c_str());
            break;
        case kChainInsert: e.InsertChain(c, kEditRefresh | kEditStatus); break;
        case kChainDelete: {
            if (!playing) {
                ShowStatusTextTimed("Can't delete, no chain selected");
                break;
            }
            for (int i = c; i < kLastChain; ++i) e.CopyChain(i, i + 1, &e);
            e.InitChain(kLastChain, 0);
            {
                // A copied chain or variation of this bank moves with its
                // chain; the deleted one is gone.
                std::lock_guard<std::mutex> records(gRecordsMutex);
                EditClipboard& clip = gClipboard;
                if (ClipNamesEngine(clip, e) && (clip.kind == kClipChain || clip.kind == kClipChainVar)) {
                    if (clip.chain == c) {
                        clip.kind = kClipEmpty;
                        clip.chain = kNone;
                    } else if (clip.chain > c) {
                        --clip.chain;
                    }
                }
            }
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Deleted Chain at %sC%02d", "", c + 1).c_str());
            break;
        }
        case kChainInit: e.InitChain(c, kEditRefresh | kEditStatus); break;
        case kChainInitAll: {
            for (int i = 0; i < kNumChains; ++i) e.InitChain(i, 0);
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("All chains%s were initialized", "").c_str());
            // Another object's copy stays: the objects are independent.
            std::lock_guard<std::mutex> records(gRecordsMutex);
            if (ClipNamesEngine(gClipboard, e)) gClipboard.kind = kClipEmpty;
            break;
        }
        case kChainClone: {
            if (!playing) {
                ShowStatusTextTimed("Can't clone, no chain selected");
                break;
            }
            const auto chains = [&] { return std::clamp<int>(e.mBank.b[bank::kNumChains], 1, kNumChains); };
            if (c >= chains() - 1) {
                ShowStatusTextTimed("This is the last chain, no more slots to clone");
                break;
            }
            for (int i = c + 1; i < chains(); ++i) e.CopyChain(i, c, &e);
            ShowStatusTextTimed(StatusText("Chain %i cloned to chains %i .. %i", c + 1, c + 2, chains()).c_str());
            break;
        }
        default: break;
    }
}

// ---- Chain variations -------------------------------------------------------------

void Cindral::ShowChainVarMenu(const IRECT& rect) {
    AssertEditorThread();
    IPopupMenu menu, variations;
    int selected = kNone;
    {
        CommitScope lock(*this);
        selected = LockedEngine().mBank.b[bank::kChainVariation];
    }
    variations.AddItem("default variation");
    for (int v = 0; v < kNumChainVars; ++v)
        variations.AddItem(StatusText("chain variation %i", v + 1).c_str(),
                           v == selected ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
    menu.AddItem("Reset");
    menu.AddItem("Select chainVar", &variations);
    AddCommandItems(menu, "Delete ", "Init all chain variations", GetAPI() == kApiVst3);

    const IPopupMenu* holder = Ui().ShowPopupMenu(&menu, MenuRect(rect));
    if (holder == &variations) {
        ChangeParam(kParamChainVariation, variations.GetChosenItemIdx() - 1, false, kSelectNow, true);
    } else if (holder == &menu) {
        DoChainVarCommand(menu.GetChosenItemIdx());
    }
}

void Cindral::DoChainVarCommand(int code) {
    AssertEditorThread();
    switch (code) {
        case kChainReset: ChangeParam(kParamChainVariation, kNone, false, kChangeFromEditor, true); return;
        case kChainHostMenu:
            if (GetAPI() == kApiVst3) PopupHostParamMenu();
            return;
        case kChainPaste: {
            ChainCopy src;
            ReadClipSource(kClipChainVar, [&](const ArpEngine& s, const EditClipboard& clip) {
                if (!ValidChain(clip.chain) || (clip.variation != kNone && !ValidVar(clip.variation))) return;
                src.chain = clip.chain;
                src.variation = clip.variation;
                src.record = s.mChains[clip.chain];
            });
            if (src.chain == kNone) {
                ShowStatusTextTimed("Can't paste, no chain variation was copied");
                return;
            }
            CommitScope lock(*this);
            ArpEngine& e = LockedEngine();
            const int c = e.mChain, v = e.mVariation;
            if (!ValidChain(c)) {
                ShowStatusTextTimed("Can't paste, no chain selected");
                return;
            }
            ArpEngine::CopyChainVarRecords(e.mChains[c], ValidVar(v) ? v : kNone, src.record, src.variation);
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Copied to ChainVar %sC%02d:V%s -> %sC%02d:V%s", "", src.chain + 1,
                                           VarText(src.variation).c_str(), "", c + 1, VarText(v).c_str())
                                    .c_str());
            return;
        }
        default: break;
    }

    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int c = e.mChain;
    const int v = ValidVar(e.mVariation) ? e.mVariation : kNone;
    const bool playing = ValidChain(c);
    switch (code) {
        case kChainCopy: {
            if (!playing) {
                ShowStatusTextTimed("Can't copy, no chain selected");
                break;
            }
            EditClipboard clip = NewClip(e, kClipChainVar);
            clip.chain = static_cast<int8_t>(c);
            clip.variation = static_cast<int8_t>(v);
            StoreClip(clip);
            const std::string var = v < 0 ? std::string("---") : std::to_string(v + 1);
            ShowStatusTextTimed(StatusText("Copying ChainVar %sC%02d:V%s ...", "", c + 1, var.c_str()).c_str());
            break;
        }
        case kChainDuplicate:
            if (!playing) {
                ShowStatusTextTimed("Can't duplicate, no chain selected");
                break;
            }
            if (v >= kLastVar) {
                ShowStatusTextTimed(
                    "Can't duplicate, since it is the last ChainVar\r\n(no space to place duplicated ChainVar)");
                break;
            }
            // The default variation's duplicate is variation 1, made of the
            // chain's own parameters and slots.
            e.InsertChainVar(c, v + 1, 0);
            e.CopyChainVar(c, v + 1, c, v, &e);
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Duplicated Chain variaion %sC%02d:%s -> %sC%02d:V%d", "", c + 1,
                                           VarText(v).c_str(), "", c + 1, v + 2)
                                    .c_str());
            break;
        case kChainInsert: e.InsertChainVar(c, v, kEditRefresh | kEditStatus); break;
        case kChainDelete: {
            if (!playing || v == kNone) {
                ShowStatusTextTimed("Can't delete, no chain variation selected");
                break;
            }
            for (int i = v; i < kLastVar; ++i) e.CopyChainVar(c, i, c, i + 1, &e);
            e.InitChainVar(c, kLastVar, 0);
            {
                std::lock_guard<std::mutex> records(gRecordsMutex);
                EditClipboard& clip = gClipboard;
                if (ClipNamesEngine(clip, e) && clip.kind == kClipChainVar && clip.chain == c) {
                    if (clip.variation == v) {
                        clip.kind = kClipEmpty;
                        clip.variation = kNone;
                    } else if (clip.variation > v) {
                        --clip.variation;
                    }
                }
            }
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Deleted ChainVar at %sC%02d:V%d", "", c + 1, v + 1).c_str());
            break;
        }
        case kChainInit: e.InitChainVar(c, v, kEditRefresh | kEditStatus); break;
        case kChainInitAll: {
            if (!playing) {
                ShowStatusTextTimed("Can't initialize, no chain selected");
                break;
            }
            for (int i = 0; i < kNumChainVars; ++i) e.InitChainVar(c, i, 0);
            RefreshAfterChainEdit(e);
            ShowStatusTextTimed(StatusText("Chain variations for Chain %sC%02d were initialized", "", c + 1).c_str());
            std::lock_guard<std::mutex> records(gRecordsMutex);
            if (ClipNamesEngine(gClipboard, e)) gClipboard.kind = kClipEmpty;
            break;
        }
        case kChainClone:
            if (!playing) {
                ShowStatusTextTimed("Can't clone, no chain selected");
                break;
            }
            if (v >= kLastVar) {
                ShowStatusTextTimed("This is the last chain variation,\r\nno more space to clone");
                break;
            }
            for (int i = v + 1; i < kNumChainVars; ++i) e.CopyChainVar(c, i, c, v, &e);
            ShowStatusTextTimed(
                StatusText("Chain variation %i cloned to variations %i .. %i", v + 1, v + 2, kNumChainVars).c_str());
            break;
        default: break;
    }
}

// ---- The chain name ------------------------------------------------------------------

void Cindral::ShowChainNameMenu(const IRECT& rect) {
    AssertEditorThread();
    IPopupMenu menu;
    {
        CommitScope lock(*this);
        const ArpEngine& e = LockedEngine();
        if (!ValidChain(e.mChain)) {
            ShowStatusTextTimed(kNoChainParamText);
            return;
        }
        menu.AddItem("Reset");
        menu.AddSeparator();
        menu.AddItem(StatusText("Copy name from prog. %i", e.mProgram + 1).c_str());
    }
    if (Ui().ShowPopupMenu(&menu, MenuRect(rect)) != &menu) return;
    const int code = menu.GetChosenItemIdx();
    CommitScope lock(*this);
    ArpEngine& e = LockedEngine();
    const int c = e.mChain;
    if (!ValidChain(c)) return;
    if (code == kNameReset) {
        e.SetChainName(c, StatusText("Chain %02d", c + 1).c_str());
        if (e.IsLiveEngine()) e.mPlug->RefreshChainName();
    } else if (code == kNameFromProgram) {
        char name[kNameSize] = {};
        if (e.mProgram >= 0) CopyText(name, sizeof name, e.mNames[ArpEngine::ProgramIndex(e.mProgram)].text);
        e.SetChainName(c, name);
    }
}

}  // namespace cindral
