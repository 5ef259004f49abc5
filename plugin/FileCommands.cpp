// Bank and program file commands: the file dialog, its start folder, the
// remembered path, the reads and writes and their messages, and the bank
// initialisation of the main menu. The dialog, the file I/O, the parse and
// the settings file run outside the plug-in lock: loads and saves work on a
// scratch copy of the engine (RunOnScratch), so the lock covers only taking
// the copy and taking over its result.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/BankLayout.h"
#include "engine/Chunks.h"
#include "engine/EngineEnums.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
#include "plugin/EditCommands.h"
#include "plugin/SettingsFile.h"

namespace cindral {

namespace {

constexpr char kBankExtension[] = "fxb";
constexpr char kProgramExtension[] = "fxp";
constexpr char kPresetsFolder[] = "Presets/";
constexpr char kBankFileName[] = "Cindral_Bank";

// A program's name as a suggested file name: no folder separators and no
// control characters.
std::string FileNameOf(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return out;
}

int ProgramCount(const ArpEngine& e) { return std::clamp<int>(e.mBank.b[bank::kNumPrograms], 0, kNumPrograms - 8) + 8; }

}  // namespace

std::string EditCommands::FileDialogStart(bool programLoad) {
    char last[kMaxLastPath + 1] = {};
    GetLastPath(last, sizeof last);
    if (last[0] != '\0') return last;
    const std::string plugin = mPlug.Ui().PluginPath();
    // The first program load after installation opens the presets that
    // ship beside the module.
    if (programLoad) {
        const std::string presets = plugin + kPresetsFolder;
        if (mPlug.Ui().IsFolderAvailable(presets)) return presets;
    }
    return plugin;
}

void EditCommands::FinishFileCommand(const std::string& path, const char* errorText) {
    // A path longer than the settings keep leaves the last one standing;
    // the file operation has used the full path.
    SetLastPath(path.c_str());
    SaveSettingsFile();
    if (errorText[0] != '\0') mPlug.ShowStatusText(errorText);
}

void EditCommands::LoadBankWithDialog() {
    const std::string path = mPlug.Ui().ChooseFile(FileDialogAction::kOpen, FileDialogStart(false), "", kBankExtension);
    if (path.empty()) return;
    char text[kErrorTextSize] = {};
    int programs = 0;
    mPlug.RunOnScratch([&](ArpEngine& e) {
        e.LoadBankFile(path.c_str(), text, sizeof text);
        if (text[0] != '\0') return;
        // The bank's own current program, its run state rebuilt even when
        // its number did not change.
        e.SelectProgram(e.mBank.b[bank::kCurProgram], kEditRefresh | kEditForce);
        // The mode bank was saved from the bank just replaced.
        mPlug.mModeBank.engineIndex = kNone;
        programs = ProgramCount(e);
    });
    FinishFileCommand(path, text);
    if (text[0] == '\0') mPlug.ShowStatusTextTimed(StatusText("Bank of %d programs loaded", programs).c_str());
}

void EditCommands::SaveBankWithDialog() {
    const std::string path =
        mPlug.Ui().ChooseFile(FileDialogAction::kSave, FileDialogStart(false), kBankFileName, kBankExtension);
    if (path.empty()) return;
    char text[kErrorTextSize] = {};
    mPlug.RunOnScratch([&](ArpEngine& e) { e.SaveBankFile(path.c_str(), text, sizeof text); });
    FinishFileCommand(path, text);
}

void EditCommands::LoadProgramWithDialog() {
    const std::string path =
        mPlug.Ui().ChooseFile(FileDialogAction::kOpen, FileDialogStart(true), "", kProgramExtension);
    if (path.empty()) return;
    char text[kErrorTextSize] = {};
    int program = 0;
    mPlug.RunOnScratch([&](ArpEngine& e) {
        e.ReadProgramFXP(path.c_str(), text, sizeof text);
        program = e.mProgram;
    });
    FinishFileCommand(path, text);
    if (text[0] == '\0') mPlug.ShowStatusTextTimed(StatusText("Loaded into Program %d", program + 1).c_str());
}

void EditCommands::SaveProgramWithDialog() {
    std::string name;
    {
        Cindral::CommitScope lock(mPlug);
        const ArpEngine& e = mPlug.LockedEngine();
        if (e.mProgram >= 0) {
            const char* text = e.mNames[ArpEngine::ProgramIndex(e.mProgram)].text;
            name.assign(text, strnlen(text, kNameSize - 1));
        }
    }
    const std::string path =
        mPlug.Ui().ChooseFile(FileDialogAction::kSave, FileDialogStart(false), FileNameOf(name), kProgramExtension);
    if (path.empty()) return;
    char text[kErrorTextSize] = {};
    mPlug.RunOnScratch([&](ArpEngine& e) { e.WriteProgramFXP(path.c_str(), text, sizeof text); });
    FinishFileCommand(path, text);
}

void EditCommands::InitBankCommand(int engineIndex) {
    // The main menu initialises the object's own engine, entry 0.
    if (engineIndex != 0 || mPlug.EngineAt(engineIndex) == nullptr) return;
    mPlug.RunOnScratch([&](ArpEngine& e) {
        e.InitBank(InitScope::kWholeBank, kEditRefresh | kEditStatus);
        mPlug.mModeBank.engineIndex = kNone;
    });
}

}  // namespace cindral
