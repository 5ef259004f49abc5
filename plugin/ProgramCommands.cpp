// Program and page commands: copy, paste, duplicate, insert, delete,
// initialise, shuffle and clone whole programs, and copy, paste and
// initialise the visible 16-step page of the current program.
#include <algorithm>
#include <cstring>

#include "engine/EngineEnums.h"
#include "engine/ParamIndex.h"
#include "engine/Random.h"
#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
#include "plugin/CommandMenus.h"
#include "plugin/EditCommands.h"

namespace cindral {

namespace {

// Page g of a row covers steps g * 16 .. g * 16 + 15, so page 2 is steps 32 .. 47.
constexpr int kStepsPerPage = 16;
// Integer division: any steps past the last whole page belong to no page.
constexpr int kNumPages = kNumSteps / kStepsPerPage;
// Duplicate and clone write into p + 1 and later slots, so both refuse to run on this last slot.
constexpr int kLastProgram = kNumPrograms - 1;
// A name this long or longer keeps its length when duplicated.
constexpr size_t kDuplicateNameLimit = 45;

// The duplicate's name: a final digit counts on ("Bass 1" -> "Bass 2",
// "9" -> "A"); any other name gets " 2".
void DuplicateName(char (&name)[kNameSize]) {
    // The length is bounded by kNameSize - 1, so an unterminated name counts up to its last byte,
    // and the next line then terminates it there.
    const size_t n = strnlen(name, kNameSize - 1);
    name[n] = '\0';
    // An empty name gives '\0' here and falls through to the " 2" branch, so "" becomes " 2".
    const char last = n > 0 ? name[n - 1] : '\0';
    // Only the final character changes: "Bass 19" becomes "Bass 1A", not "Bass 20". "Lead" (n = 4)
    // gets " 2" and its terminator in 3 bytes. A name that does not end in a digit and is 45 or
    // more characters long stays unchanged.
    if (last >= '0' && last <= '8')
        name[n - 1] = static_cast<char>(last + 1);
    else if (last == '9')
        name[n - 1] = 'A';
    else if (n < kDuplicateNameLimit)
        std::memcpy(name + n, " 2", 3);
}

// One program as a paste reads it from its source.
struct ProgramCopy {
    // The paste checks for kNone to tell whether the clip callback accepted a source.
    int program = kNone;
    ProgramParams_t params{};
    StepBlock_t steps{};
    // It starts zero-filled, so copying at most kNameSize - 1 bytes into it leaves a terminator.
    ProgramName_t name{};
};

// The step rows of the recorded program and page.
struct PageCopy {
    int program = kNone;
    int page = kNone;
    StepBlock_t steps{};
};

// Program commands on the engine's program `p`, with the plug-in lock held.
void DuplicateProgram(Cindral& plug, ArpEngine& e, int p) {
    if (p >= kLastProgram) {
        plug.ShowStatusTextTimed(
            "Can't duplicate, since it is the last Program\r\n(no space to place duplicated Program)");
        return;
    }
    // Flags 0 ask for no refresh or status from the engine. This function shows its own status
    // after the copy and the rename.
    e.InsertProgram(p + 1, 0);
    e.CopyProgram(p + 1, p, &e);
    // The copy gets the new name; the source keeps its own.
    DuplicateName(e.mNames[p + 1].text);
    if (e.IsLiveEngine()) e.mPlug->RefreshProgramView();
    // Numbers are shown 1-based: p = 0 reports P001 -> P002.
    plug.ShowStatusTextTimed(
        StatusText("Duplicated Program %sP%03d -> %sP%03d", kNoPrefix, p + 1, kNoPrefix, p + 2).c_str());
}

// Makes n / 4 swaps of two random steps; with 64 steps that is 16 swaps. When n < 4 there are no
// swaps and so no modulo by zero, and a == b swaps a step with itself.
void ShuffleSteps(ArpEngine& e, int p) {
    const int n = e.ProgramSteps(p);
    for (int i = 0; i < n / 4; ++i) {
        // Two draws, in this order, from the editor thread's generator.
        const int a = ArpRand() % n;
        const int b = ArpRand() % n;
        e.SwapSteps(a, b, 0);
    }
    if (e.IsLiveEngine()) e.mPlug->RefreshProgramView();
}

void CloneProgram(Cindral& plug, ArpEngine& e, int p) {
    if (p >= kLastProgram) {
        plug.ShowStatusTextTimed("This is the last program,\r\nno more space to clone");
        return;
    }
    // Every later slot becomes a copy of p: p = kNumPrograms - 3 fills the last two slots.
    for (int q = p + 1; q < kNumPrograms; ++q) e.CopyProgram(q, p, &e);
    plug.ShowStatusTextTimed(
        StatusText("Program %sP%03d was copied to P%03d .. P%03d", kNoPrefix, p + 1, p + 2, kNumPrograms).c_str());
}

}  // namespace

void EditCommands::ShowProgramMenu(const IRECT& rect) {
    mPlug.AssertEditorThread();
    IPopupMenu menu;
    AddMenuRows(menu, kProgramMenuRows);
    // The host parameter rows are offered only under VST 3, matching the check in
    // DoProgramCommand.
    if (mPlug.GetAPI() == kApiVst3) AddMenuRows(menu, kHostMenuRows);
    // ShowPopupMenu returns the menu that holds the choice. Anything other than this top menu,
    // such as a cancel, runs no command.
    if (mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect)) == &menu) DoProgramCommand(menu.GetChosenItemIdx());
}

void EditCommands::DoProgramCommand(int code) {
    mPlug.AssertEditorThread();
    switch (code) {
        case kProgramLoad: return LoadProgramWithDialog();
        case kProgramSave: return SaveProgramWithDialog();
        case kProgramHostMenu:
            if (mPlug.GetAPI() == kApiVst3) PopupHostParamMenu();
            return;
        // The paste first copies its source into `src` inside ReadClipSource, and only then takes
        // the commit lock for the write.
        case kProgramPaste: {
            ProgramCopy src;
            ReadClipSource(kClipProgram, [&](const ArpEngine& s, const EditClipboard& clip) {
                // A clip naming no valid program leaves src.program at kNone, which is reported
                // below as nothing copied.
                if (!ValidProgram(clip.program)) return;
                src.program = clip.program;
                src.params = s.mPrograms[clip.program];
                src.steps = s.mSteps[clip.program];
                // A name read from a chunk may lack its terminator.
                const char* from = s.mNames[clip.program].text;
                std::memcpy(src.name.text, from, strnlen(from, kNameSize - 1));
            });
            if (src.program == kNone) {
                mPlug.ShowStatusTextTimed("Can't paste, no program was copied");
                return;
            }
            Cindral::CommitScope lock(mPlug);
            ArpEngine& e = mPlug.LockedEngine();
            // The paste overwrites the current program as a whole: its parameters, steps and name.
            const int p = ArpEngine::ProgramIndex(e.mProgram);
            e.mPrograms[p] = src.params;
            e.mSteps[p] = src.steps;
            e.mNames[p] = src.name;
            if (e.IsLiveEngine()) e.mPlug->RefreshProgramView();
            mPlug.ShowStatusTextTimed(
                StatusText("Copied Program %sP%03d -> %sP%03d", kNoPrefix, src.program + 1, kNoPrefix, p + 1).c_str());
            return;
        }
        default: break;
    }

    // Every remaining command works on the current program under this one lock.
    Cindral::CommitScope lock(mPlug);
    ArpEngine& e = mPlug.LockedEngine();
    const int p = ArpEngine::ProgramIndex(e.mProgram);
    switch (code) {
        case kProgramCopy: {
            EditClipboard clip = NewClip(e, kClipProgram);
            // Only the program index is stored. The paste reads the source engine's data when it
            // runs, so edits made to the source after the copy are what gets pasted.
            clip.program = static_cast<int8_t>(p);
            StoreClip(clip);
            mPlug.ShowStatusTextTimed(StatusText("Copying Program %sP%03d ...", kNoPrefix, p + 1).c_str());
            break;
        }
        case kProgramDuplicate: DuplicateProgram(mPlug, e, p); break;
        // Insert acts at p itself, whereas duplicate inserts at p + 1.
        case kProgramInsert: e.InsertProgram(p, kEditRefresh | kEditStatus); break;
        case kProgramDelete: e.DeleteProgram(p); break;
        case kProgramInit: e.InitProgram(p, InitScope::kProgramOnly, kEditRefresh | kEditStatus); break;
        case kProgramShuffle: ShuffleSteps(e, p); break;
        case kProgramClone: CloneProgram(mPlug, e, p); break;
        default: break;
    }
}

void EditCommands::ShowPageMenu(const IRECT& rect) {
    mPlug.AssertEditorThread();
    IPopupMenu menu;
    AddMenuRows(menu, kPageMenuRows);
    if (mPlug.Ui().ShowPopupMenu(&menu, MenuRect(rect)) == &menu) DoPageCommand(menu.GetChosenItemIdx());
}

void EditCommands::DoPageCommand(int code) {
    mPlug.AssertEditorThread();
    if (code == kPagePaste) {
        PageCopy src;
        ReadClipSource(kClipPage, [&](const ArpEngine& s, const EditClipboard& clip) {
            // A clip whose page lies outside 0 .. kNumPages - 1 counts as no page copied.
            if (!ValidProgram(clip.program) || clip.page < 0 || clip.page >= kNumPages) return;
            src.program = clip.program;
            src.page = clip.page;
            // The source program's whole step block is copied; the recorded page is picked out of
            // it below.
            src.steps = s.mSteps[clip.program];
        });
        if (src.program == kNone) {
            mPlug.ShowStatusTextTimed("Can't paste, no page was copied");
            return;
        }
        Cindral::CommitScope lock(mPlug);
        ArpEngine& e = mPlug.LockedEngine();
        const int p = ArpEngine::ProgramIndex(e.mProgram);
        // mPage is capped at the last page, so the rows below are written within the step block.
        const int g = std::min<int>(e.mPage, kNumPages - 1);
        // Raw step bytes, whatever the operation mode.
        for (int r = 0; r < kNumRows; ++r)
            std::memcpy(&e.mSteps[p].rows[r][g * kStepsPerPage], &src.steps.rows[r][src.page * kStepsPerPage],
                        kStepsPerPage);
        if (e.IsLiveEngine()) e.mPlug->RefreshProgramView();
        mPlug.ShowStatusTextTimed(
            StatusText("Pasted from Page %d / Program %d", src.page + 1, src.program + 1).c_str());
        return;
    }

    Cindral::CommitScope lock(mPlug);
    ArpEngine& e = mPlug.LockedEngine();
    const int p = ArpEngine::ProgramIndex(e.mProgram);
    const int g = std::min<int>(e.mPage, kNumPages - 1);
    switch (code) {
        case kPageCopy: {
            EditClipboard clip = NewClip(e, kClipPage);
            clip.program = static_cast<int8_t>(p);
            // The clip holds the program and page indexes; the step data is read again when the
            // paste runs.
            clip.page = static_cast<int8_t>(g);
            StoreClip(clip);
            if (e.IsLiveEngine()) e.mPlug->RefreshProgramView();
            mPlug.ShowStatusTextTimed(StatusText("Copying Page %d from P%02d ...", g + 1, p + 1).c_str());
            break;
        }
        case kPageInit:
            for (int r = 0; r < kNumRows; ++r) {
                // The default in single-value form; a drum cell keeps its velocity.
                const int8_t def = static_cast<int8_t>(e.GetParamInfo(LaneCode(r)).def);
                // Cell index = row's lane code + page offset + step: page 1 writes cells
                // LaneCode(r) + 16 .. + 31.
                for (int s = 0; s < kStepsPerPage; ++s) e.SetParam(LaneCode(r) + g * kStepsPerPage + s, p, def, true);
            }
            if (e.IsLiveEngine()) e.mPlug->RefreshProgramView();
            mPlug.ShowStatusTextTimed(StatusText("Page %d for Program %d was initialized", g + 1, p + 1).c_str());
            break;
        default: break;
    }
}

}  // namespace cindral
