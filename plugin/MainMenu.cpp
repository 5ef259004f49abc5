// The editor's main menu: the bank, program, chain, chain-variation and page
// commands, a page of debug information, the manuals and the web pages.

#include <iterator>
#include <mutex>
#include <span>
#include <string>

#include "editor/IGraphics.h"
#include "engine/BankLayout.h"
#include "engine/GlobalSettings.h"
#include "engine/RecordsMutex.h"
#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
#include "plugin/CommandMenus.h"
#include "plugin/EditCommands.h"

namespace cindral {

namespace {

// The project's web addresses.
constexpr const char* kManualRuUrl = "https://cindral.example/manual/Cindral_Manual_RU.pdf";
constexpr const char* kManualDeUrl = "https://cindral.example/manual/Cindral_Manual_DE.pdf";
constexpr const char* kVideoManualUrl = "https://cindral.example/manual/video";
constexpr const char* kDonationUrl = "https://cindral.example/donate";
constexpr const char* kDeveloperUrl = "https://cindral.example/";

constexpr const char* kOpenCaption = "OpenURL";
constexpr const char* kNoConnection = "Can't open URL: no internet connection detected";
constexpr const char* kNoConnectionDonation = "Can't open URL: no internet connection";

// The main menu's codes and its submenus' own: the items' positions.
enum MainItem : int {
    kMainBank = 0,
    kMainProgram = 1,
    kMainChain = 2,
    kMainChainVar = 3,
    kMainPage = 4,
    kMainDebug = 6,
    kMainManual = 8,
    kMainDonation = 10,
    kMainDeveloper = 11,
};
enum BankItem : int { kBankLoad = 0, kBankSave = 1, kBankInit = 3 };
enum DebugItem : int {
    kDebugSettingsFolder = 0,
    kDebugGuiApi,
    kDebugPluginPath,
    kDebugHostPath,
    kDebugBankVersion,
    kDebugProgramVersion,
    kDebugClassSize,
};
enum ManualItem : int { kManualEn = 0, kManualRu, kManualDe, kManualVideo };

constexpr MenuRow kMainRows[] = {
    {"Bank", kMainBank},
    {"Program", kMainProgram},
    {"Chain", kMainChain},
    {"Chain variation", kMainChainVar},
    {"Page", kMainPage},
    {"Debug info", kMainDebug},
    {"Open Manual", kMainManual},
    {"Make a Donation", kMainDonation},
    {"Developer's website", kMainDeveloper},
};
static_assert(CodesAscend(kMainRows));

constexpr MenuRow kBankRows[] = {
    {"Load from file (*.fxb)", kBankLoad}, {"Save to file (*.fxb)", kBankSave}, {"Initialize", kBankInit}};
static_assert(CodesAscend(kBankRows));

// The chain submenu, and the chain-variation submenu in its own words.
// Their codes are the chain commands' own: the first item is code 3.
constexpr ChainMenuRow kChainSubmenuRows[] = {
    {"Copy ...", kChainCopy},
    {"Paste", kChainPaste},
    {"Duplicate", kChainDuplicate},
    {"Insert initial", kChainInsert},
    {"Delete ", kChainDelete},
    {"Clear chain", kChainInit, "Clear variation"},
    {"Clear all chains", kChainInitAll, "Clear all variations"},
};
static_assert(CodesAscend(kChainSubmenuRows));
constexpr int kChainSubmenuFirst = kChainCopy;

constexpr MenuRow kDebugRows[] = {
    {"Open Cindral.ini location", kDebugSettingsFolder}, {"pGraphics->GetGUIAPI()", kDebugGuiApi},
    {"pGraphics->PluginPath()", kDebugPluginPath},       {"pGraphics->HostPath()", kDebugHostPath},
    {"PatchVer loaded (bank)", kDebugBankVersion},       {"PatchVer loaded (program)", kDebugProgramVersion},
    {"Cindral class data size", kDebugClassSize},
};
constexpr MenuRow kManualRows[] = {
    {"PDF, English (EN)", kManualEn},
    {"PDF, Pycckuu (RU)", kManualRu},
    {"PDF, Deutsch (DE)", kManualDe},
    {"Video manual (YouTube)", kManualVideo},
};
static_assert(CodesAscend(kDebugRows) && CodesAscend(kManualRows));

// The eight menus of one showing: every call builds them anew, so nothing
// of an earlier choice stays.
struct MainMenus {
    IPopupMenu main, bank, program, chain, chainVar, page, debug, manual;

    MainMenus() {
        AddMenuRows(main, kMainRows,
                    {{kMainBank, &bank},
                     {kMainProgram, &program},
                     {kMainChain, &chain},
                     {kMainChainVar, &chainVar},
                     {kMainPage, &page},
                     {kMainDebug, &debug},
                     {kMainManual, &manual}});
        AddMenuRows(bank, kBankRows);
        // The program menu but its last item, "Clone till the last".
        AddMenuRows(program, std::span(kProgramMenuRows).first(std::size(kProgramMenuRows) - 1));
        AddMenuRows(chain, ChainMenuWords(kChainSubmenuRows, false), {}, kChainSubmenuFirst);
        AddMenuRows(chainVar, ChainMenuWords(kChainSubmenuRows, true), {}, kChainSubmenuFirst);
        AddMenuRows(page, kPageMenuRows);
        AddMenuRows(debug, kDebugRows);
        AddMenuRows(manual, kManualRows);
    }

    // The first menu, in this order, that holds a choice; null when none does.
    const IPopupMenu* Holder() const {
        for (const IPopupMenu* m : {&main, &bank, &program, &chain, &chainVar, &page, &debug, &manual})
            if (m->GetChosenItemIdx() >= 0) return m;
        return nullptr;
    }
};

// A web address waits for a reported connection; without one the error
// text is shown with the caption. The local manual and the settings folder
// open offline too.
void OpenTarget(Cindral& plug, IGraphics* g, const std::string& target, const char* caption, const std::string& error) {
    if (IsWebAddress(target) && !plug.Ui().InternetAvailable()) {
        g->ShowMessageBox(error.c_str(), caption, kMessageBoxTypeOk);
        return;
    }
    g->OpenURL(target.c_str(), caption, nullptr, error.c_str());
}

void OpenWebPage(Cindral& plug, IGraphics* g, int item) {
    if (item == kMainDonation) OpenTarget(plug, g, kDonationUrl, kOpenCaption, kNoConnectionDonation);
    if (item == kMainDeveloper) OpenTarget(plug, g, kDeveloperUrl, kOpenCaption, kNoConnection);
}

void RunBankItem(Cindral& plug, int item) {
    if (item == kBankLoad) plug.Commands().LoadBankWithDialog();
    if (item == kBankSave) plug.Commands().SaveBankWithDialog();
    if (item == kBankInit) plug.Commands().InitBankCommand(0);
}

// The settings folder opens as a target does; an undefined one is told.
void OpenSettingsFolder(Cindral& plug, IGraphics* g) {
    std::string folder;
    {
        std::lock_guard<std::mutex> records(gRecordsMutex);
        folder = gSettings.settings_folder;
    }
    if (!folder.empty()) return OpenTarget(plug, g, folder, "Cindral.ini location", "Can't open folder " + folder);
    g->ShowMessageBox("Cindral.ini path not defined", "settings.ini location", kMessageBoxTypeOk);
}

// Every other debug item shows its value in a message box.
void ShowDebugInfo(Cindral& plug, IGraphics* g, int item) {
    if (item == kDebugSettingsFolder) return OpenSettingsFolder(plug, g);
    std::string text;
    const char* caption = "";
    switch (item) {
        case kDebugGuiApi:
            text = g->GetGUIAPI();
            caption = "GUI API request";
            break;
        case kDebugPluginPath:
            g->PluginPath(&text);
            caption = "Plugin path request";
            break;
        case kDebugHostPath:
            g->HostPath(&text);
            caption = "Host path request";
            break;
        case kDebugBankVersion: {
            Cindral::CommitScope lock(plug);
            text = StatusText("%d", plug.CurrentEngine().mLoadedBankVersion);
            caption = "Loaded bank version";
            break;
        }
        case kDebugProgramVersion: {
            Cindral::CommitScope lock(plug);
            text = StatusText("%d", plug.CurrentEngine().CurProgram().b[prog::kVersion]);
            caption = "Loaded program version";
            break;
        }
        case kDebugClassSize:
            text = StatusText("%d", plug.ClassDataSize());
            caption = "Cindral Class data size";
            break;
        default: return;
    }
    g->ShowMessageBox(text.c_str(), caption, kMessageBoxTypeOk);
}

void OpenManual(Cindral& plug, IGraphics* g, int item) {
    switch (item) {
        case kManualEn: {
            IStrBuf path;
            g->GetResourcePath(kResourceManual, &path);
            OpenTarget(plug, g, path, kOpenCaption, "Can't open file " + path);
            break;
        }
        case kManualRu: OpenTarget(plug, g, kManualRuUrl, kOpenCaption, kNoConnection); break;
        case kManualDe: OpenTarget(plug, g, kManualDeUrl, kOpenCaption, kNoConnection); break;
        case kManualVideo: OpenTarget(plug, g, kVideoManualUrl, kOpenCaption, kNoConnection); break;
        default: break;
    }
}

// Carries out the item chosen in `holder`, one of the menus of `m`.
void RunChoice(Cindral& plug, IGraphics* g, const MainMenus& m, const IPopupMenu& holder) {
    const int item = holder.GetChosenItemIdx();
    if (&holder == &m.main) return OpenWebPage(plug, g, item);
    if (&holder == &m.bank) return RunBankItem(plug, item);
    if (&holder == &m.program) return plug.Commands().DoProgramCommand(item);
    if (&holder == &m.chain) return plug.Commands().DoChainCommand(kChainSubmenuFirst + item);
    if (&holder == &m.chainVar) return plug.Commands().DoChainVarCommand(kChainSubmenuFirst + item);
    if (&holder == &m.page) return plug.Commands().DoPageCommand(item);
    if (&holder == &m.debug) return ShowDebugInfo(plug, g, item);
    if (&holder == &m.manual) return OpenManual(plug, g, item);
}

}  // namespace

void EditCommands::ShowMainMenu(IGraphics* graphics, const IRECT& buttonRect) {
    mPlug.AssertEditorThread();
    IGraphics* g = graphics ? graphics : mPlug.GetGUI();
    if (!g) return;
    MainMenus menus;
    IRECT anchor = buttonRect;
    g->UnscaleRect(&anchor);
    if (!g->ShowPopupMenu(&menus.main, &anchor)) return;
    // Only an item a user can pick acts: a separator or a submenu entry left
    // as the choice does nothing.
    const IPopupMenu* holder = menus.Holder();
    if (holder == nullptr || !holder->IsItemChoosable(holder->GetChosenItemIdx())) return;
    RunChoice(mPlug, g, menus, *holder);
}

}  // namespace cindral
