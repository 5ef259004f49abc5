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
#include "plugin/CommandMenus.h"
#include "plugin/EditCommands.h"

namespace cindral {

namespace {

using ChainLevel = EditCommands::ChainLevel;

// The chain menu, and the chain-variation menu in its own words. The
// selection submenu hangs at "Select ..."; the main menu passes its own
// position + 3.
constexpr ChainMenuRow kChainMenuRows[] = {
    {"Reset", kChainReset},
    {"Select Chain", kChainSelect, "Select chainVar"},
    {"Copy ...", kChainCopy},
    {"Paste", kChainPaste},
    {"Duplicate", kChainDuplicate},
    {"Insert initial", kChainInsert},
    {"Delete", kChainDelete, "Delete "},
    {"Initialize", kChainInit},
    {"Initialize all chains", kChainInitAll, "Init all chain variations"},
    {"Clone till the last", kChainClone},
};
static_assert(CodesAscend(kChainMenuRows));

// Chain-name menu positions.
enum ChainNameCommand : int { kNameReset = 0, kNameFromProgram = 2 };

// OnParamChange flags of a selection made in a menu: refresh, info line,
// host report, and at once.
constexpr int kSelectNow = kChangeFromEditor | kChangeNow;

bool ValidChain(int c) { return c >= 0 && c < kNumChains; }
bool ValidVar(int v) { return v >= 0 && v < kNumChainVars; }

// "def" for the chain's own parameters and slots, else the number.
std::string VarText(int v) { return v < 0 ? std::string("def") : std::to_string(v + 1); }

// The parameter that selects an entry of the level's list.
int LevelParam(ChainLevel level) {
    return level == ChainLevel::kVariations ? kParamChainVariation : kParamCurrentChain;
}

// The chain or variation a paste reads from its source.
struct ChainCopy {
    int chain = kNone;
    int variation = kNone;
    Chain_t record{};

    void Read(const ArpEngine& source, const EditClipboard& clip, bool variations) {
        if (!ValidChain(clip.chain)) return;
        if (variations && clip.variation != kNone && !ValidVar(clip.variation)) return;
        chain = clip.chain;
        variation = variations ? clip.variation : kNone;
        record = source.mChains[clip.chain];
    }
};

// A command on the list that the level names, as the engine holds it at
// the command: the bank's chains, or the variations of the playing chain.
// Each command is written once; the list says how its entries are inserted,
// copied and initialised and which one plays. Runs with the plug-in lock
// held, on the editor thread.
class ChainEdit {
public:
    ChainEdit(Cindral& plug, ArpEngine& engine, ChainLevel level)
        : mPlug(plug),
          mE(engine),
          mVariations(level == ChainLevel::kVariations),
          mChain(engine.mChain),
          mPlaying(ValidChain(engine.mChain)),
          mAt(mVariations ? (ValidVar(engine.mVariation) ? engine.mVariation : kNone) : engine.mChain),
          mLast((mVariations ? kNumChainVars : kNumChains) - 1) {}

    void Copy() {
        if (!mPlaying) return Tell("Can't copy, no chain selected");
        EditClipboard clip = NewClip(mE, mVariations ? kClipChainVar : kClipChain);
        clip.chain = static_cast<int8_t>(mChain);
        if (mVariations) clip.variation = static_cast<int8_t>(mAt);
        StoreClip(clip);
        if (!mVariations) return Tell(StatusText("Copying Chain %sC%02d ...", kNoPrefix, mChain + 1));
        const std::string var = mAt < 0 ? std::string("---") : std::to_string(mAt + 1);
        Tell(StatusText("Copying ChainVar %sC%02d:V%s ...", kNoPrefix, mChain + 1, var.c_str()));
    }

    void Paste(const ChainCopy& src) {
        if (src.chain == kNone)
            return Tell(mVariations ? "Can't paste, no chain variation was copied"
                                    : "Can't paste, no chain was copied");
        if (!mPlaying) return Tell("Can't paste, no chain selected");
        if (mVariations)
            ArpEngine::CopyChainVarRecords(mE.mChains[mChain], mAt, src.record, src.variation);
        else
            mE.mChains[mChain] = src.record;
        RefreshAfterChainEdit(mE);
        if (!mVariations)
            return Tell(StatusText("Copied Chain %sC%02d -> %sC%02d", kNoPrefix, src.chain + 1, kNoPrefix, mChain + 1));
        Tell(StatusText("Copied to ChainVar %sC%02d:V%s -> %sC%02d:V%s", kNoPrefix, src.chain + 1,
                        VarText(src.variation).c_str(), kNoPrefix, mChain + 1, VarText(mE.mVariation).c_str()));
    }

    // The default variation's duplicate is variation 1, made of the chain's
    // own parameters and slots.
    void Duplicate() {
        if (!mPlaying) return Tell("Can't duplicate, no chain selected");
        if (mAt >= mLast)
            return Tell(
                mVariations
                    ? "Can't duplicate, since it is the last ChainVar\r\n(no space to place duplicated ChainVar)"
                    : "Can't duplicate, since it is the last Chain\r\n(no space to place duplicated Chain)");
        InsertAt(mAt + 1, 0);
        CopyEntry(mAt + 1, mAt);
        RefreshAfterChainEdit(mE);
        if (!mVariations)
            return Tell(
                StatusText("Duplicated Chain %sC%02d -> %sC%02d", kNoPrefix, mChain + 1, kNoPrefix, mChain + 2));
        Tell(StatusText("Duplicated Chain variaion %sC%02d:%s -> %sC%02d:V%d", kNoPrefix, mChain + 1,
                        VarText(mAt).c_str(), kNoPrefix, mChain + 1, mAt + 2));
    }

    // The engine reports the outcome of these two itself.
    void Insert() { InsertAt(mAt, kEditRefresh | kEditStatus); }
    void Init() { InitAt(mAt, kEditRefresh | kEditStatus); }

    void Delete() {
        if (!mPlaying || mAt == kNone)
            return Tell(mVariations ? "Can't delete, no chain variation selected" : "Can't delete, no chain selected");
        for (int i = mAt; i < mLast; ++i) CopyEntry(i, i + 1);
        InitAt(mLast, 0);
        {
            // A copied entry of this list moves with its entry; the deleted
            // one is gone.
            std::lock_guard<std::mutex> records(gRecordsMutex);
            if (int8_t* index = ListIndexOf(gClipboard)) {
                if (*index == mAt) {
                    gClipboard.kind = kClipEmpty;
                    *index = kNone;
                } else if (*index > mAt) {
                    --*index;
                }
            }
        }
        RefreshAfterChainEdit(mE);
        if (!mVariations) return Tell(StatusText("Deleted Chain at %sC%02d", kNoPrefix, mChain + 1));
        Tell(StatusText("Deleted ChainVar at %sC%02d:V%d", kNoPrefix, mChain + 1, mAt + 1));
    }

    void InitAll() {
        if (mVariations && !mPlaying) return Tell("Can't initialize, no chain selected");
        for (int i = 0; i <= mLast; ++i) InitAt(i, 0);
        RefreshAfterChainEdit(mE);
        Tell(mVariations ? StatusText("Chain variations for Chain %sC%02d were initialized", kNoPrefix, mChain + 1)
                         : StatusText("All chains%s were initialized", kNoPrefix));
        // Another object's copy stays: the objects are independent.
        std::lock_guard<std::mutex> records(gRecordsMutex);
        if (ClipNamesEngine(gClipboard, mE)) gClipboard.kind = kClipEmpty;
    }

    void Clone() {
        if (!mPlaying) return Tell("Can't clone, no chain selected");
        if (mAt >= InUse() - 1)
            return Tell(mVariations ? "This is the last chain variation,\r\nno more space to clone"
                                    : "This is the last chain, no more slots to clone");
        for (int i = mAt + 1; i < InUse(); ++i) CopyEntry(i, mAt);
        Tell(StatusText(
            mVariations ? "Chain variation %i cloned to variations %i .. %i" : "Chain %i cloned to chains %i .. %i",
            mAt + 1, mAt + 2, InUse()));
    }

private:
    void InsertAt(int i, int flags) {
        if (mVariations)
            mE.InsertChainVar(mChain, i, flags);
        else
            mE.InsertChain(i, flags);
    }
    void CopyEntry(int to, int from) {
        if (mVariations)
            mE.CopyChainVar(mChain, to, mChain, from, &mE);
        else
            mE.CopyChain(to, from, &mE);
    }
    void InitAt(int i, int flags) {
        if (mVariations)
            mE.InitChainVar(mChain, i, flags);
        else
            mE.InitChain(i, flags);
    }
    // Entries a clone fills: 'Num. chains', read anew at each call, or every
    // variation.
    int InUse() const { return mVariations ? mLast + 1 : std::clamp<int>(mE.mBank.b[bank::kNumChains], 1, kNumChains); }
    // The clipboard's index into this list, when it holds an entry of it of
    // this engine: a copied variation belongs to its chain in the chain list.
    // With the records mutex held.
    int8_t* ListIndexOf(EditClipboard& clip) const {
        if (!ClipNamesEngine(clip, mE)) return nullptr;
        if (mVariations) return clip.kind == kClipChainVar && clip.chain == mChain ? &clip.variation : nullptr;
        return clip.kind == kClipChain || clip.kind == kClipChainVar ? &clip.chain : nullptr;
    }
    void Tell(const char* text) { mPlug.ShowStatusTextTimed(text); }
    void Tell(const std::string& text) { Tell(text.c_str()); }

    Cindral& mPlug;
    ArpEngine& mE;
    const bool mVariations;
    const int mChain;     // the playing chain, -1 for none
    const bool mPlaying;  // whether a chain plays
    const int mAt;        // the playing entry of the list: the chain, or the variation (-1: the default)
    const int mLast;      // the list's last entry
};

}  // namespace

// ---- Chains and chain variations -------------------------------------------------

void EditCommands::ShowChainMenu(const IRECT& rect) {
    mPlug.AssertEditorThread();
    IPopupMenu chains;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        const int n = std::clamp<int>(e.mBank.b[bank::kNumChains], 1, kNumChains);
        const int current = e.mBank.b[bank::kCurChain];
        for (int c = 0; c < n; ++c) {
            const std::string item = ValidChain(c) ? StatusText("%02d: %.*s", c + 1, kNameSize - 1, e.mChains[c].name)
                                                   : StatusText("%02d: %s", c + 1, "- no chain -");
            chains.AddItem(item.c_str(), c == current ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
        }
    }
    ShowChainListMenu(ChainLevel::kChains, rect, chains);
}

void EditCommands::ShowChainVarMenu(const IRECT& rect) {
    mPlug.AssertEditorThread();
    IPopupMenu variations;
    int selected = kNone;
    {
        Cindral::CommitScope lock(mPlug);
        selected = mPlug.LockedEngine().mBank.b[bank::kChainVariation];
    }
    variations.AddItem("default variation");
    for (int v = 0; v < kNumChainVars; ++v)
        variations.AddItem(StatusText("chain variation %i", v + 1).c_str(),
                           v == selected ? IPopupMenu::kChecked : IPopupMenu::kNoFlags);
    ShowChainListMenu(ChainLevel::kVariations, rect, variations);
}

void EditCommands::ShowChainListMenu(ChainLevel level, const IRECT& rect, IPopupMenu& select) {
    mPlug.AssertEditorThread();
    const bool variations = level == ChainLevel::kVariations;
    IPopupMenu menu;
    AddMenuRows(menu, ChainMenuWords(kChainMenuRows, variations), {{kChainSelect, &select}});
    if (mPlug.GetAPI() == kApiVst3) AddMenuRows(menu, kHostMenuRows);

    const IPopupMenu* holder = mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect));
    if (holder == &select) {
        // The variations' list starts with the default variation, -1.
        const int first = variations ? kNone : 0;
        mPlug.ChangeParam(LevelParam(level), first + select.GetChosenItemIdx(), false, kSelectNow, true);
    } else if (holder == &menu) {
        DoChainListCommand(level, menu.GetChosenItemIdx());
    }
}

void EditCommands::DoChainCommand(int code) { DoChainListCommand(ChainLevel::kChains, code); }

void EditCommands::DoChainVarCommand(int code) { DoChainListCommand(ChainLevel::kVariations, code); }

void EditCommands::DoChainListCommand(ChainLevel level, int code) {
    mPlug.AssertEditorThread();
    ChainCopy src;
    switch (code) {
        case kChainReset: mPlug.ChangeParam(LevelParam(level), kNone, false, kChangeFromEditor, true); return;
        case kChainHostMenu:
            if (mPlug.GetAPI() == kApiVst3) PopupHostParamMenu();
            return;
        case kChainPaste: {
            // The source is read before this object's lock is taken.
            const bool variations = level == ChainLevel::kVariations;
            ReadClipSource(variations ? kClipChainVar : kClipChain,
                           [&](const ArpEngine& s, const EditClipboard& clip) { src.Read(s, clip, variations); });
            break;
        }
        default: break;
    }

    Cindral::CommitScope lock(mPlug);
    ChainEdit edit(mPlug, mPlug.LockedEngine(), level);
    switch (code) {
        case kChainCopy: return edit.Copy();
        case kChainPaste: return edit.Paste(src);
        case kChainDuplicate: return edit.Duplicate();
        case kChainInsert: return edit.Insert();
        case kChainDelete: return edit.Delete();
        case kChainInit: return edit.Init();
        case kChainInitAll: return edit.InitAll();
        case kChainClone: return edit.Clone();
        default: break;
    }
}

// ---- The chain name ------------------------------------------------------------------

void EditCommands::ShowChainNameMenu(const IRECT& rect) {
    mPlug.AssertEditorThread();
    IPopupMenu menu;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        if (!ValidChain(e.mChain)) {
            mPlug.ShowStatusTextTimed(kNoChainParamText);
            return;
        }
        menu.AddItem("Reset");
        menu.AddSeparator();
        menu.AddItem(StatusText("Copy name from prog. %i", e.mProgram + 1).c_str());
    }
    if (mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect)) != &menu) return;
    const int code = menu.GetChosenItemIdx();
    Cindral::CommitScope lock(mPlug);
    ArpEngine& e = mPlug.LockedEngine();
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
