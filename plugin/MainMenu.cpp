// The editor's main menu: the bank, program, chain, chain-variation and page
// commands, a page of debug information, the manuals and the web pages.

#include <mutex>
#include <string>

#include "editor/IGraphics.h"
#include "engine/BankLayout.h"
#include "engine/GlobalSettings.h"
#include "engine/RecordsMutex.h"
#include "platform/IPopupMenu.h"
#include "platform/UiServices.h"
#include "plugin/Cindral.h"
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

// Positions of the main menu's own actions.
enum MainItem : int { kMainDonation = 10, kMainDeveloper = 11 };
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
// The chain and variation items come before the commands' own codes.
constexpr int kChainCodeOffset = 3;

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

}  // namespace

void Cindral::ShowMainMenu(IGraphics* graphics, const IRECT& buttonRect) {
    AssertEditorThread();
    IGraphics* g = graphics ? graphics : GetGUI();
    if (!g) return;

    IPopupMenu main, bank, program, chain, chainVar, page, debug, manual;
    main.AddItem("Bank", &bank);
    main.AddItem("Program", &program);
    main.AddItem("Chain", &chain);
    main.AddItem("Chain variation", &chainVar);
    main.AddItem("Page", &page);
    main.AddSeparator();
    main.AddItem("Debug info", &debug);
    main.AddSeparator();
    main.AddItem("Open Manual", &manual);
    main.AddSeparator();
    AddMenuItems(main, {"Make a Donation", "Developer's website"});
    AddMenuItems(bank, {"Load from file (*.fxb)", "Save to file (*.fxb)", nullptr, "Initialize"});
    AddMenuItems(program, {"Load from file (*.fxp)", "Save to file (*.fxp)", nullptr, "Copy ... ", "Paste", "Duplicate",
                           "Insert initial", "Delete", nullptr, "Initialize", "Shuffle steps"});
    AddMenuItems(chain, {"Copy ...", "Paste", "Duplicate", "Insert initial", "Delete ", nullptr, "Clear chain",
                         "Clear all chains"});
    AddMenuItems(chainVar, {"Copy ...", "Paste", "Duplicate", "Insert initial", "Delete ", nullptr, "Clear variation",
                            "Clear all variations"});
    AddPageMenuItems(page);
    AddMenuItems(debug, {"Open Cindral.ini location", "pGraphics->GetGUIAPI()", "pGraphics->PluginPath()",
                         "pGraphics->HostPath()", "PatchVer loaded (bank)", "PatchVer loaded (program)",
                         "Cindral class data size"});
    AddMenuItems(manual, {"PDF, English (EN)", "PDF, Pycckuu (RU)", "PDF, Deutsch (DE)", "Video manual (YouTube)"});

    IRECT anchor = buttonRect;
    g->UnscaleRect(&anchor);
    if (!g->ShowPopupMenu(&main, &anchor)) return;

    // The first menu, in this order, that holds a choice decides. Only an
    // item a user can pick acts: a separator or a submenu entry left as the
    // choice does nothing.
    IPopupMenu* const order[] = {&main, &bank, &program, &chain, &chainVar, &page, &debug, &manual};
    IPopupMenu* holder = nullptr;
    for (IPopupMenu* m : order) {
        if (m->GetChosenItemIdx() >= 0) {
            holder = m;
            break;
        }
    }
    if (!holder || !holder->IsItemChoosable(holder->GetChosenItemIdx())) return;
    const int idx = holder->GetChosenItemIdx();

    if (holder == &main) {
        if (idx == kMainDonation) OpenTarget(*this, g, kDonationUrl, kOpenCaption, kNoConnectionDonation);
        if (idx == kMainDeveloper) OpenTarget(*this, g, kDeveloperUrl, kOpenCaption, kNoConnection);
    } else if (holder == &bank) {
        if (idx == kBankLoad) LoadBankWithDialog();
        if (idx == kBankSave) SaveBankWithDialog();
        if (idx == kBankInit) InitBankCommand(0);
    } else if (holder == &program) {
        DoProgramCommand(idx);
    } else if (holder == &chain) {
        DoChainCommand(idx + kChainCodeOffset);
    } else if (holder == &chainVar) {
        DoChainVarCommand(idx + kChainCodeOffset);
    } else if (holder == &page) {
        DoPageCommand(idx);
    } else if (holder == &debug) {
        std::string text;
        const char* caption = "";
        switch (idx) {
            case kDebugSettingsFolder: {
                std::string folder;
                {
                    std::lock_guard<std::mutex> records(gRecordsMutex);
                    folder = gSettings.settings_folder;
                }
                if (!folder.empty()) {
                    OpenTarget(*this, g, folder, "Cindral.ini location", "Can't open folder " + folder);
                    return;
                }
                text = "Cindral.ini path not defined";
                caption = "settings.ini location";
                break;
            }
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
                CommitScope lock(*this);
                text = StatusText("%d", LockedEngine().mLoadedBankVersion);
                caption = "Loaded bank version";
                break;
            }
            case kDebugProgramVersion: {
                CommitScope lock(*this);
                text = StatusText("%d", LockedEngine().CurProgram().b[prog::kVersion]);
                caption = "Loaded program version";
                break;
            }
            case kDebugClassSize:
                text = StatusText("%d", ClassDataSize());
                caption = "Cindral Class data size";
                break;
            default: return;
        }
        g->ShowMessageBox(text.c_str(), caption, kMessageBoxTypeOk);
    } else if (holder == &manual) {
        switch (idx) {
            case kManualEn: {
                IStrBuf path;
                g->GetResourcePath(kResourceManual, &path);
                OpenTarget(*this, g, path, kOpenCaption, "Can't open file " + path);
                break;
            }
            case kManualRu: OpenTarget(*this, g, kManualRuUrl, kOpenCaption, kNoConnection); break;
            case kManualDe: OpenTarget(*this, g, kManualDeUrl, kOpenCaption, kNoConnection); break;
            case kManualVideo: OpenTarget(*this, g, kVideoManualUrl, kOpenCaption, kNoConnection); break;
            default: break;
        }
    }
}

}  // namespace cindral
