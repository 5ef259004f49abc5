// Bank, program and page edits: initialising, inserting, deleting, copying
// and selecting programs, their 16-step pages and the row rearrangements.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/ArpEngine.h"
#include "engine/BankLayout.h"
#include "engine/EditClipboard.h"
#include "engine/RecordsMutex.h"

namespace cindral {

namespace {

// Pages are 16 steps wide; PageCount, SelectPage, UpdatePages and ClampPage all use this to map a
// step index to a page and a column.
constexpr int kStepsPerPage = 16;
// The running pattern-shift total kept in mShiftSum is clamped to -8..8, whatever the size of a
// single shift.
constexpr int kMaxShift = 8;

bool ValidProgram(int p) { return p >= 0 && p < kNumPrograms; }

// Kinds whose record names a program of the source engine.
bool ClipNamesProgram(uint8_t kind) { return kind == kClipPage || kind == kClipProgram || kind == kClipDrumNotes; }

// Visits every slot of every chain, including the slots of each chain's variations, by reference,
// so the callback can rewrite a slot in place.
template <class F>
void ForEachSlot(Chain_t (&chains)[kNumChains], F f) {
    for (Chain_t& c : chains) {
        for (int8_t& s : c.slots) f(s);
        for (ChainVar_t& v : c.vars)
            for (int8_t& s : v.slots) f(s);
    }
}

// Renumbers chain references: each slot equal to from becomes to. Passing kNone as to drops
// references to a program that no longer exists.
void ReplaceSlots(Chain_t (&chains)[kNumChains], int from, int to) {
    ForEachSlot(chains, [&](int8_t& s) {
        if (s == from) s = static_cast<int8_t>(to);
    });
}

// Remainder that is never negative, e.g. a = -3, m = 8: -3 % 8 is -3, which becomes 5.
// ShiftPattern relies on this so that a negative shift rotates the other way.
int PositiveMod(int a, int m) {
    const int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

// The stored step count is clamped to 0..kNumSteps, so a corrupt byte can never index past the
// step rows.
int ArpEngine::ProgramSteps(int program) const {
    return std::clamp<int>(mPrograms[ProgramIndex(program)].b[prog::kSteps], 0, kNumSteps);
}

// For example, 16 steps give 15 / 16 + 1 = 1 page, and 17 steps give 16 / 16 + 1 = 2 pages. The
// result is always at least 1, so callers may use count - 1 as a page index.
int ArpEngine::PageCount(int steps) {
    // Truncation toward zero: 0 steps still make one (empty) page.
    return (std::clamp(steps, 0, kNumSteps) - 1) / kStepsPerPage + 1;
}

// Frees every sounding output note that carries any held flag, whether held by a key or by
// sustain.
void ArpEngine::EndHeldNotes() {
    for (int i = 0; InNoteList(mOutNotes, i); ++i) {
        NoteRec_t& r = mOutNotes.notes[i];
        if (r.state != kNoteFree && r.held) r.state = kNoteFree;
    }
}

// Ends only sustain-held notes. It clears the flag as well as freeing the note, so key-held notes
// are left alone.
void ArpEngine::EndSustainedNotes() {
    for (int i = 0; InNoteList(mOutNotes, i); ++i) {
        NoteRec_t& r = mOutNotes.notes[i];
        if (r.state == kNoteFree || r.held != kHeldSustained) continue;
        r.held = kHeldNone;
        r.state = kNoteFree;
    }
}

// Held notes are cut only for programs with fewer than two steps; longer patterns keep theirs.
void ArpEngine::StopHeldNotes(int program) {
    if (ProgramSteps(program) < 2) EndHeldNotes();
}

// Called after every program edit or switch. It clears the pattern-shift total and its runtime
// copy, remembers the order algorithm and recomputes the page counters.
void ArpEngine::UpdateRunState() {
    // Always for the current program: that is the one that plays.
    if (ProgramSteps(mProgram) == 0) ThruHeldKeys();
    if (Mode() == kModeFixedKeys) mOneShot.inputEvent = 1;
    mShiftSum = 0;
    mRuntime[kRuntimePatternShift] = 0;
    mPrevOrderAlg = CurProgram().b[prog::kOrder];
    UpdatePages();
}

// Resets program p's parameters to their defaults. Bank-stored parameters are reset only as the
// scope asks, then the step rows are seeded for the mode and p gets a default name. Refreshing and
// the status text happen only when the matching flags are set.
void ArpEngine::InitProgram(int p, InitScope scope, int flags) {
    if (!ValidProgram(p)) return;
    if (flags & kEditRefresh) StopHeldNotes(p);
    mPrograms[p].b[prog::kVersion] = kBankVersion;

    const int mode = Mode();
    // Parameters whose descriptor has max <= 0 are skipped, so they are never written.
    for (int index = 0; index <= kLastHostParam; ++index) {
        ParamInfo_t info = GetParamInfo(index);
        if (info.max <= 0) continue;
        if (info.store == kStoreProgram) {
            // Row 4's descriptor follows the *current* program's 'Gate lane
            // mode'; program p's own mode was just reset to 0 ("GateStep_").
            const bool gateRow = IsStepParam(index) && StepRowOf(index) == row::kGate;
            if (gateRow && IsArpMode(mode)) info = GetBaseParamInfo(index);
            SetParam(index, p, info.def, true);
            continue;
        }
        // The operation mode is never reset here, so a bank init keeps the engine's mode.
        if (index == kParamOperationMode) continue;
        // With kModeSwitch, only bank parameters whose base offset is 10-20 or above 23 are reset.
        // Offsets up to 9 and 21-23 keep their values.
        bool set = scope == InitScope::kWholeBank;
        if (scope == InitScope::kModeSwitch && (info.store == kStoreBank || info.store == kStoreBankLow)) {
            const int off = GetBaseParamInfo(index).offset;
            set = off > 9 && (off < 21 || off > 23);
        }
        if (set) SetParam(index, p, info.def, true);
    }

    StepBlock_t& steps = mSteps[p];
    // Only the low three bits of each cell survive: bits 3-6 are cleared and bit 7 is set.
    if (mode == kModeDrum) {
        // Every cell keeps its value and takes velocity code 16.
        for (auto& row : steps.rows)
            for (int8_t& c : row) c = static_cast<int8_t>((static_cast<uint8_t>(c) & 7) | 0x80);
        if (p == 0) {
            // Lane 1 plays "n1" on every beat.
            int8_t* lane1 = steps.rows[0];
            // Steps 0, 4, 8, and so on get their low three bits replaced by kCellNote1; their
            // upper bits are kept.
            for (int s = 0; s < kNumSteps; s += 4)
                lane1[s] = static_cast<int8_t>((static_cast<uint8_t>(lane1[s]) & ~7u) | kCellNote1);
            // The drum lane parameters are bank-wide, so only program 0's init resets them.
            for (int index = kParamDrumSelectedLane; index <= kParamDrumLaneSolo; ++index) {
                const ParamInfo_t info = GetParamInfo(index);
                if (info.max > 0) SetParam(index, p, info.def, true);
            }
        }
    } else if (mode == kModeGuitar && p == 0) {
        // Strums go down on steps 0, 4, 8, and so on, and up on steps 2, 6, 10, and so on.
        for (int s = 0; s < kNumSteps; s += 4) {
            steps.rows[row::guitar::kStepType][s] = kStrumDown;
            steps.rows[row::guitar::kStepType][s + 2] = kStrumUp;
        }
    }

    // Program 0 becomes "Program 01"; snprintf truncates to the name buffer.
    std::snprintf(mNames[p].text, kNameSize, "Program %02d", p + 1);

    if (flags & kEditRefresh) {
        UpdateRunState();
        if (IsLiveEngine()) mPlug->RefreshProgramView();
    }
    if (flags & kEditStatus) {
        char text[64];
        std::snprintf(text, sizeof text, "Program %sP%03d was initialized", "", p + 1);
        mPlug->ShowStatusTextTimed(text);
    }
}

// Only program 0 gets the requested scope; the rest use kProgramOnly, so bank parameters are reset
// once. Flags 0 keep each InitProgram from refreshing or reporting.
void ArpEngine::InitBank(InitScope scope, int flags) {
    for (int i = 0; i < kNumPrograms; ++i) InitProgram(i, i == 0 ? scope : InitScope::kProgramOnly, 0);
    // With flags 0, this returns early if program 0 is already current.
    SelectProgram(0, 0);

    const int mode = Mode();
    if (IsArpMode(mode))
        SetParam(kParamSelectedLane, mProgram, row::kKeySelect, false);
    else if (mode == kModeDrum)
        SetParam(kParamSelectedLane, mProgram, 0, false);

    // Every chain is reset and none is selected, nor is any variation.
    for (int c = 0; c < kNumChains; ++c) InitChain(c, 0);
    mChain = kNone;
    mVariation = kNone;
    mVariationFlag = 0;
    mRuntime[kRuntimePageLock] = mRuntime[kRuntimePatternShift] = 0;
    mShiftSum = 0;  // 'Pattern shift' is its stored form

    // A zeroed bank has no operation mode yet: it keeps the engine's.
    if (!IsValidMode(mBank.b[bank::kMode])) mBank.b[bank::kMode] = static_cast<int8_t>(Mode());
    // The engine's mode is read back from the bank byte only after that byte has been validated.
    mMode = static_cast<uint8_t>(mBank.b[bank::kMode]);
    // In drum mode the drum copy of the selected lane is synced to the bank's, and the change is
    // announced.
    if (Mode() == kModeDrum && mBank.b[bank::drum::kSelectedLane] != mBank.b[bank::kSelectedLane]) {
        mBank.b[bank::drum::kSelectedLane] = mBank.b[bank::kSelectedLane];
        OnParamChange(kParamDrumSelectedLane, 0);
    }

    ResetPageState();

    if ((flags & kEditRefresh) && IsLiveEngine()) {
        mPlug->RefreshModeView();
        mPlug->RefreshProgramView();
        mPlug->RefreshChainHeader();
    }
    if (flags & kEditStatus) mPlug->ShowStatusTextTimed("Bank was initialized");
    // Whatever was copied from this bank is gone; another engine's copy stays.
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    if (gClipboard.srcEngine == &ClipboardSelf()) gClipboard.kind = kClipEmpty;
}

// Programs from p upward move up one place. The copy runs from the top down, so each source is
// copied before it is overwritten. Chain references are renumbered in the same order, so a slot
// already moved to c is not moved again.
void ArpEngine::InsertProgram(int p, int flags) {
    if (!ValidProgram(p)) return;
    if (flags & kEditRefresh) StopHeldNotes(p);
    for (int c = kNumPrograms - 1; c > p; --c) {
        CopyProgram(c, c - 1, this);
        ReplaceSlots(mChains, c - 1, c);
    }
    // The program pushed to the last place counts as removed for the chains.
    ReplaceSlots(mChains, kNumPrograms - 1, kNone);
    // The freed place p receives a fresh program.
    InitProgram(p, InitScope::kProgramOnly, 0);

    std::unique_lock<std::mutex> clipLock(gRecordsMutex);
    // A clipboard record from this engine follows its program. For example, with p = 3, record 5
    // becomes 6 and record 2 stays; a record pushed to the last place is emptied.
    if (gClipboard.srcEngine == &ClipboardSelf() && ClipNamesProgram(gClipboard.kind)) {
        int rec = gClipboard.program;
        if (p <= rec) ++rec;
        if (rec >= kNumPrograms - 1) {
            gClipboard.kind = kClipEmpty;
            gClipboard.program = kNone;
        } else {
            gClipboard.program = static_cast<int8_t>(rec);
        }
    }
    clipLock.unlock();

    if (flags & kEditRefresh) {
        UpdateRunState();
        if (IsLiveEngine()) {
            mPlug->RefreshModeView();
            mPlug->RefreshProgramView();
            mPlug->RefreshChainHeader();
        }
    }
    if (flags & kEditStatus) {
        char text[64];
        std::snprintf(text, sizeof text, "Inserted initial Program at %sP%03d", "", p + 1);
        mPlug->ShowStatusTextTimed(text);
    }
}

// Chain slots naming p are cleared before the shift down, so they don't end up naming the program
// that moves into p. The last place is then re-initialised.
void ArpEngine::DeleteProgram(int p) {
    if (!ValidProgram(p)) return;
    StopHeldNotes(p);
    ReplaceSlots(mChains, p, kNone);
    for (int c = p; c < kNumPrograms - 1; ++c) {
        CopyProgram(c, c + 1, this);
        ReplaceSlots(mChains, c + 1, c);
    }
    InitProgram(kNumPrograms - 1, InitScope::kProgramOnly, 0);

    std::unique_lock<std::mutex> clipLock(gRecordsMutex);
    if (gClipboard.srcEngine == &ClipboardSelf() && ClipNamesProgram(gClipboard.kind)) {
        // A record of the deleted program is emptied; a record above it moves down one.
        if (gClipboard.program == p) {
            gClipboard.kind = kClipEmpty;
            gClipboard.program = kNone;
        } else if (gClipboard.program > p) {
            --gClipboard.program;
        }
    }
    clipLock.unlock();

    UpdateRunState();
    if (IsLiveEngine()) {
        mPlug->RefreshModeView();
        mPlug->RefreshProgramView();
        mPlug->RefreshChainHeader();
    }
    char text[64];
    std::snprintf(text, sizeof text, "Program %sP%03d was deleted", "", p + 1);
    mPlug->ShowStatusTextTimed(text);
}

// Copies the parameters, step rows and name of program src from srcEngine, which is this engine
// when null. Copying a program onto itself does nothing.
void ArpEngine::CopyProgram(int dst, int src, const ArpEngine* srcEngine) {
    if (!srcEngine) srcEngine = this;
    if (!ValidProgram(dst) || !ValidProgram(src)) return;
    if (srcEngine == this && dst == src) return;
    mPrograms[dst] = srcEngine->mPrograms[src];
    mSteps[dst] = srcEngine->mSteps[src];
    // A name read from a chunk may lack its terminator.
    const char* from = srcEngine->mNames[src].text;
    // At most kNameSize - 1 characters are copied, and the terminator is always written.
    const size_t n = strnlen(from, kNameSize - 1);
    std::memcpy(mNames[dst].text, from, n);
    mNames[dst].text[n] = 0;
}

void ArpEngine::SelectProgram(int p, int flags) {
    // The upper limit is the bank's program count clamped to 0..120, plus 7. For example, a count
    // byte of 0 allows programs 0-7, and 120 allows up to 127.
    const int last = std::clamp<int>(mBank.b[bank::kNumPrograms], 0, 120) + 7;
    p = std::clamp(p, 0, last);
    if (p == mProgram && !(flags & kEditForce)) return;
    // The outgoing program's held notes are stopped before the switch.
    StopHeldNotes(mProgram);
    mProgram = static_cast<int8_t>(p);
    mBank.b[bank::kCurProgram] = static_cast<int8_t>(p);
    UpdateRunState();
    if ((flags & kEditRefresh) && IsLiveEngine()) mPlug->RefreshProgramView();
    // Whatever chose it, the host's view of the values follows as the
    // editor's does: the report of the program tells the host so as well. A
    // state load or a new bank tells the host on its own.
    if (flags & kEditReport)
        mPlug->InformHostOfProgramParam();
    else if (flags & kEditRefresh)
        mPlug->InformHostOfProgramChange();
}

// A null or empty text leaves an empty name; longer text is cut to kNameSize - 1 characters.
void ArpEngine::SetProgramName(int p, const char* text) {
    if (!ValidProgram(p)) return;
    const size_t n = text ? strnlen(text, kNameSize - 1) : 0;
    if (n) std::memcpy(mNames[p].text, text, n);
    mNames[p].text[n] = 0;
    if (IsLiveEngine()) mPlug->RefreshProgramName();
}

void ArpEngine::SelectPage(int page) {
    const int count = PageCount(ProgramSteps(mProgram));
    // PageCount is at least 1, so the clamp range is never empty.
    page = std::clamp(page, 0, count - 1);
    const bool live = IsLiveEngine();
    if (page != mPage) {
        mPageCount = static_cast<uint8_t>(count);  // the range of parameter 61
        mPage = static_cast<uint8_t>(page);
        SetParam(kParamPatternPage, mProgram, page, false);
        if (live) mPlug->RefreshParamControls(kParamPatternPage);
    }
    UpdatePages();
    if (!live) return;
    mPlug->PageLedSetLit(page);
    // The playing step is lit only when it lies on the shown page. For example, with mStep 20 on
    // page 1, LED 4 lights; on page 0, none does.
    const bool playingHere = mStep >= 0 && mStep / kStepsPerPage == page;
    mPlug->MatrixSetLit(playingHere ? mStep % kStepsPerPage : -1);
    mPlug->MatrixSetPage(page);
    mPlug->ClearStepLedHighlight();
    mPlug->RefreshLaneGroups();
    mPlug->RefreshPanelSelector(page);
}

// A new bank starts on its first page with the page counters cleared.
void ArpEngine::ResetPageState() {
    mPageCount = 0;
    mPage = 0;
    mShownPlayPage = 0;
    mStepsOnPage = 0;
    mCursorStep = 0;
    UpdatePages();
}

// Recounts pages and steps on the current page for the current program, and keeps the cursor's
// column while moving it onto the current page.
void ArpEngine::UpdatePages() {
    if (IsLiveEngine()) mPlug->ClearStepLedHighlight();
    const int s = ProgramSteps(mProgram);
    const int count = PageCount(s);
    mPageCount = static_cast<uint8_t>(count);
    if (mPage >= count) {
        // SelectPage calls back here with mPage now below count, so this branch is taken at most
        // once.
        SelectPage(count - 1);  // clamps, so it comes back here only once
        return;
    }
    // Every page holds 16 steps except the last. For example, with s = 20, page 1 holds 20 - 16 =
    // 4; with s = 0, the single page holds 0.
    mStepsOnPage = static_cast<uint8_t>(mPage < count - 1 ? kStepsPerPage : s - kStepsPerPage * (count - 1));
    if (mCursorStep < 0) return;  // no cursor
    if (s == 0) {
        mCursorStep = 0;
        return;
    }
    // For example, cursor 5 on page 1 gives 21, which is limited to s - 1.
    const int c = mCursorStep % kStepsPerPage + kStepsPerPage * mPage;
    mCursorStep = static_cast<int8_t>(std::min(c, s - 1));
}

// Like UpdatePages, but a page past the end sends the cursor to the last step instead of keeping
// its column.
void ArpEngine::ClampPage() {
    const int s = ProgramSteps(mProgram);
    const int count = PageCount(s);
    mPageCount = static_cast<uint8_t>(count);
    if (mPage > count - 1) {
        SelectPage(count - 1);
        mCursorStep = static_cast<int8_t>(s > 0 ? s - 1 : 0);
    } else {
        mStepsOnPage = static_cast<uint8_t>(mPage < count - 1 ? kStepsPerPage : s - kStepsPerPage * (count - 1));
    }
    if (s == 0)
        mCursorStep = 0;
    else if (mPage == count - 1 && mCursorStep > s - 1)
        mCursorStep = static_cast<int8_t>(s - 1);
}

// Swaps the two steps in every row of the current program; out-of-range indices do nothing.
void ArpEngine::SwapSteps(int a, int b, int flags) {
    if (a < 0 || a >= kNumSteps || b < 0 || b >= kNumSteps) return;
    for (auto& row : mSteps[ProgramIndex(mProgram)].rows) std::swap(row[a], row[b]);
    if ((flags & kEditRefresh) && IsLiveEngine()) mPlug->RefreshProgramView();
}

void ArpEngine::ShiftPattern(int n) {
    if (n == 0) return;
    const int s = ProgramSteps(mProgram);
    // The sum is widened to 64 bits before clamping, so adding n cannot overflow.
    mShiftSum = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(mShiftSum) + n, -kMaxShift, kMaxShift));
    SetParam(kParamPatternShift, mProgram, mShiftSum, false);
    mPlug->ReportParamChange(kParamPatternShift);

    if (s >= 2) {
        // The rotation uses n itself, not the clamped sum. For example, with s = 8 and n = -3, the
        // shift is 5 and old[0] lands at row[5]. Cells past step s - 1 are untouched.
        const int shift = PositiveMod(n, s);
        for (auto& row : mSteps[ProgramIndex(mProgram)].rows) {
            int8_t old[kNumSteps];
            std::memcpy(old, row, sizeof old);
            for (int i = 0; i < s; ++i) row[(i + shift) % s] = old[i];
        }
    }
    if (IsLiveEngine()) mPlug->RefreshProgramView();
}

// Finds the highest key bit used in any step (at least bit 2), then reflects bits 2..highest,
// mapping bit b to highest - b + 2. For example, with highest 5, k1 and k4 swap, and so do k2 and
// k3. Bits 0, 1 and 7 are kept through the 0x83 mask.
void ArpEngine::MirrorKeySelectRow(int p) {
    if (!ValidProgram(p)) return;
    int8_t* keys = mSteps[p].rows[row::kKeySelect];
    // Key bits 2-6 stand for k1-k5; bit 7 has no key and stays as it is.
    int highest = 2;
    for (int s = 0; s < kNumSteps; ++s)
        for (int b = 6; b > highest; --b)
            if (static_cast<uint8_t>(keys[s]) & (1u << b)) highest = b;
    for (int s = 0; s < kNumSteps; ++s) {
        const unsigned old = static_cast<uint8_t>(keys[s]);
        unsigned out = old & 0x83u;
        for (int b = 2; b <= 6; ++b)
            if (old & (1u << b)) out |= 1u << (highest - b + 2);
        keys[s] = static_cast<int8_t>(out);
    }
}

void ArpEngine::ConvertRowPolyMode(int param) {
    // Only the poly-octave and poly-key-select parameters have a bit row to convert.
    if (param != kParamPolyOctave && param != kParamPolyKeySel) return;
    const int bitsRow = param == kParamPolyOctave ? row::kOctave : row::kKeySelect;
    if (GetParam(param, mProgram, false) == 0) {
        const int base = LaneCode(bitsRow);
        // Each of the row's step parameters is written back with the value that GetParam returns
        // for it when its last argument is true.
        for (int s = 0; s < kNumSteps; ++s) SetParam(base + s, mProgram, GetParam(base + s, mProgram, true), true);
    }
    if (IsLiveEngine()) {
        mPlug->RefreshLaneGroups();
        mPlug->MarkLaneBarDirty(bitsRow);
    }
}

// Converts the one-string row between single values and bit masks. For example, 3 becomes bit 4
// and -1 becomes bit 1. Converting back, the lowest set bit wins: bit 0 gives -2 and bit 7 gives
// 6; an empty mask gives 0. Values -2..6 other than 0 survive a round trip.
void ArpEngine::ConvertOneStringRow(int toBits) {
    int8_t* strings = mSteps[ProgramIndex(mProgram)].rows[row::guitar::kOneString];
    for (int s = 0; s < kNumSteps; ++s) {
        if (toBits) {
            // Members -2, -1 are bits 0, 1; 1-6 are bits 2-7; 0 and values
            // outside -2..6 have no bit.
            const int v = strings[s];
            unsigned out = 0;
            if (v >= 1 && v <= 6)
                out = 1u << (v + 1);
            else if (v == -1 || v == -2)
                out = 1u << (v + 2);
            strings[s] = static_cast<int8_t>(out);
        } else {
            const unsigned m = static_cast<uint8_t>(strings[s]);
            int v = 0;
            for (int b = 0; b < 8; ++b) {
                if (m & (1u << b)) {
                    v = b < 2 ? b - 2 : b - 1;
                    break;
                }
            }
            strings[s] = static_cast<int8_t>(v);
        }
    }
    if (IsLiveEngine()) {
        mPlug->RefreshLaneGroups();
        mPlug->MarkLaneBarDirty(row::guitar::kOneString);
    }
}

}  // namespace cindral
