// The edit commands of the plug-in object (EditCommands), and the small
// pieces their files share: their status texts, the clipboard record as a
// copy command fills it, and the refresh after a chain edit.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "engine/ArpEngine.h"
#include "engine/EditClipboard.h"
#include "engine/RecordsMutex.h"
#include "platform/Kit.h"
#include "plugin/ParamMenuRecord.h"

class IGraphics;
class IPopupMenu;

namespace cindral {

// The refusal of a chain-level parameter or command while no chain plays.
inline constexpr char kNoChainParamText[] = "Can't change parameter,\r\nsince current Chain is '---'";

// The edit commands' status texts carry a "%s", mostly before a program or chain
// number ("Copied Program %sP%03d"): room the design's texts leave for a
// prefix to the number, which this system never fills. Each of them
// receives kNoPrefix, so the texts read exactly as the design gives them.
inline constexpr char kNoPrefix[] = "";

// Whether a number names one of the bank's programs (a clipboard's source,
// a menu's target).
inline bool ValidProgram(int p) { return p >= 0 && p < kNumPrograms; }

// A status text from a format; the commands' texts stay far below 256.
[[gnu::format(printf, 1, 2)]] inline std::string StatusText(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The clipboard as a copy of `kind` from `engine` starts: the fields the
// kind does not use are -1. Thread: any, with the engine's plug-in lock held.
inline EditClipboard NewClip(const ArpEngine& engine, ClipKind kind) {
    EditClipboard clip;
    clip.kind = kind;
    clip.srcIndex = engine.mIndex;
    clip.chain = kNone;
    clip.variation = kNone;
    clip.program = kNone;
    clip.page = kNone;
    clip.drumLane = static_cast<uint8_t>(kNone);
    clip.srcEngine = &engine.ClipboardSelf();
    return clip;
}

// Thread (both): any; takes the records mutex, so after a plug-in lock.
inline void StoreClip(const EditClipboard& clip) {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    gClipboard = clip;
}
inline EditClipboard SnapshotClip() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gClipboard;
}

// Whether the clipboard was copied from this engine (or its scratch copy).
// Thread: any, with the records mutex held.
inline bool ClipNamesEngine(const EditClipboard& clip, const ArpEngine& engine) {
    return clip.srcEngine == &engine.ClipboardSelf();
}

// Mode view, program view and chain header, after a chain edit of the
// editor's engine. Thread: any, with the plug-in lock held.
inline void RefreshAfterChainEdit(ArpEngine& engine) {
    if (!engine.IsLiveEngine()) return;
    engine.mPlug->RefreshModeView();
    engine.mPlug->RefreshProgramView();
    engine.mPlug->RefreshChainHeader();
}

class Cindral;

// The edit commands of one plug-in object: context menus and MIDI learn
// (ParamMenuCommands.cpp), program and page commands (ProgramCommands.cpp), chain
// and chain-variation commands (ChainCommands.cpp), step-row and drum-note
// commands (StepRowCommands.cpp), bank and program files
// (FileCommands.cpp), the paste source (ClipboardSource.cpp) and the main
// menu (MainMenu.cpp). The plug-in object makes one and gives it itself;
// the editor's callbacks and its main menu call them. Each one runs on the
// editor thread without the plug-in lock: it reads what it needs under the
// lock, shows its menu or dialog without it, and applies the choice under
// the lock to the engine as it is then, checking its indexes again.
// Rectangles are window pixels; an item's position in its menu is its
// command code. Outcomes and refusals go to the status message.
class EditCommands {
public:
    explicit EditCommands(Cindral& plug) : mPlug(plug) {}
    EditCommands(const EditCommands&) = delete;
    EditCommands& operator=(const EditCommands&) = delete;

    // The program chooser at the anchor for `param` (8, or a chain program
    // slot 31..38 with `apply` false): a program index, -1 for
    // "- no program -", -999 when nothing was chosen or "=> Set step to
    // prog." stored the current program itself. With `apply`, a chosen
    // program is selected. Editor thread.
    int ShowProgramChooser(const IRECT& anchor, int param, bool apply);

    // A right press on the box of `param` of `engine` (null: the current
    // engine): a refusal, a specialised menu or the generic parameter menu.
    // Editor thread.
    void OnParamContextMenu(ArpEngine* engine, const IRECT& rect, int param);
    // Appends the value items of record.param to record.menu. Editor thread,
    // with the plug-in lock held.
    void AddParamMenuItems(ArpEngine& engine, ParamMenuRecord& record);
    // Acts on what was chosen in the record's menus (nothing when nothing
    // was). Editor thread, without the plug-in lock.
    void ApplyParamMenuChoice(ArpEngine* engine, ParamMenuRecord& record);
    // The generic menu on a guitar-strum parameter's own descriptor, without
    // the host's item; only in operation mode 4. Editor thread.
    void ShowGuitarParamMenu(const IRECT& rect, int param);

    // Programs and pages of the current program. Editor thread.
    void ShowProgramMenu(const IRECT& rect);
    void DoProgramCommand(int code);
    void ShowPageMenu(const IRECT& rect);
    void DoPageCommand(int code);

    // The playing chain and its playing variation. The main menu passes its
    // position + 3. Editor thread.
    enum class ChainLevel : uint8_t { kChains, kVariations };  // the list the commands edit
    void ShowChainMenu(const IRECT& rect);
    void ShowChainVarMenu(const IRECT& rect);
    void ShowChainNameMenu(const IRECT& rect);
    void DoChainCommand(int code);
    void DoChainVarCommand(int code);

    // The step row holding `param` (192..575; a lane code or any of its
    // cells); `value` is the value under the mouse, the drum velocity when
    // `velocityArea` is set. Editor thread.
    void ShowStepRowMenu(const IRECT& rect, int param, bool velocityArea, int value);
    // Row operations over the 64 cells from `rowBase` of `program` of the
    // engine at `engineIndex` in the engine table. Editor thread.
    void SetAllStepsInRow(int rowBase, int program, int engineIndex, int value);
    void QuantizeRow(int rowBase, int program, int engineIndex);
    void SetRowVelocity(int rowBase, int program, int engineIndex, int velocity);
    void QuantizeRowVelocity(int rowBase, int program, int engineIndex);
    void ShiftRowVelocity(int rowBase, int program, int engineIndex, int amount);
    void MirrorKeyRowCommand(int rowBase, int program, int engineIndex);
    // Drum sequencer (operation mode 3): solo and mute of the lane whose
    // 'Active' parameter is `param`; the drum notes of the lanes. Editor thread.
    void ShowDrumSoloMenu(const IRECT& rect, int param);
    void ShowDrumNotesMenu(const IRECT& rect);
    void DoDrumNotesCommand(int code);
    void PasteDrumNotes(int program, int engineIndex, int lane);

    // Bank (.fxb) and program (.fxp) files through the file dialog, and the
    // bank initialisation (only engine 0). Editor thread.
    void LoadBankWithDialog();
    void SaveBankWithDialog();
    void LoadProgramWithDialog();
    void SaveProgramWithDialog();
    void InitBankCommand(int engineIndex);

    // The editor's main menu, anchored at the MENU button's draw rectangle
    // (window pixels): builds the whole tree afresh, shows it through the
    // graphics object (the editor's own when null) and carries out the
    // choice: bank, program, chain, variation and page commands, the debug
    // information, the manuals and the web pages (MainMenu.cpp). Editor
    // thread, without the plug-in lock.
    void ShowMainMenu(IGraphics* graphics, const IRECT& buttonRect);

private:
    // Reads what the clipboard names from its source engine, under the
    // source object's plug-in lock and with the creation lock held across,
    // so the source cannot go away meanwhile; `read` copies it out. False
    // (nothing read) when the clipboard holds another kind. Needs no lock
    // held by this thread.
    bool ReadClipSource(ClipKind kind, const std::function<void(const ArpEngine&, const EditClipboard&)>& read);
    // The rectangle a menu is shown at: window pixels divided by the GUI scale.
    IRECT MenuRect(const IRECT& rect) const;
    // The chain and chain-variation menus and commands on one skeleton: the
    // menu of `level` with `select` as its selection submenu, and its
    // commands (ChainCommands.cpp).
    void ShowChainListMenu(ChainLevel level, const IRECT& rect, IPopupMenu& select);
    void DoChainListCommand(ChainLevel level, int code);
    // The generic parameter menu; `hostItem` adds "VST3 popup menu".
    void ShowParamMenu(const IRECT& rect, int param, bool hostItem);
    // The host's own menu for the clicked parameter, when one was clicked.
    void PopupHostParamMenu();
    // Both shift commands of the step-row menu.
    void ShiftRowValues(int rowBase, int program, int engineIndex, bool up);
    // What every file dialog with a chosen file ends with.
    void FinishFileCommand(const std::string& path, const char* errorText);
    std::string FileDialogStart(bool programLoad);

    Cindral& mPlug;
    // The generic menu's record (editor thread).
    ParamMenuRecord mParamMenu;
};

}  // namespace cindral
