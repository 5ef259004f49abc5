// The editor's main menu on a whole editor: the tree as shown, each item
// doing what its command does when called directly, the file dialogs, the
// debug information, the web pages behind the connection test, and the
// local manual and the settings folder, which open offline too.
#include "engine/BankLayout.h"
#include "engine/GlobalSettings.h"
#include "engine/ParamIndex.h"
#include "plugin/Cindral.h"
#include "tests/editor/kit/EditorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using cindral::Cindral;
using gfxkit::TestEditor;

const IRECT kButton(700, 10, 760, 30);

// The whole tree as the scripted UI lists it; the trailing blanks of
// "Copy ... " and "Delete " belong to the texts.
const char* const kTreeText =
    "menu 700,10,760,30\n"
    "  Bank\n"
    "    Load from file (*.fxb)\n"
    "    Save to file (*.fxb)\n"
    "    <separator>\n"
    "    Initialize\n"
    "  Program\n"
    "    Load from file (*.fxp)\n"
    "    Save to file (*.fxp)\n"
    "    <separator>\n"
    "    Copy ... \n"
    "    Paste\n"
    "    Duplicate\n"
    "    Insert initial\n"
    "    Delete\n"
    "    <separator>\n"
    "    Initialize\n"
    "    Shuffle steps\n"
    "  Chain\n"
    "    Copy ...\n"
    "    Paste\n"
    "    Duplicate\n"
    "    Insert initial\n"
    "    Delete \n"
    "    <separator>\n"
    "    Clear chain\n"
    "    Clear all chains\n"
    "  Chain variation\n"
    "    Copy ...\n"
    "    Paste\n"
    "    Duplicate\n"
    "    Insert initial\n"
    "    Delete \n"
    "    <separator>\n"
    "    Clear variation\n"
    "    Clear all variations\n"
    "  Page\n"
    "    Copy ...\n"
    "    Paste\n"
    "    <separator>\n"
    "    Initialize\n"
    "  <separator>\n"
    "  Debug info\n"
    "    Open Cindral.ini location\n"
    "    pGraphics->GetGUIAPI()\n"
    "    pGraphics->PluginPath()\n"
    "    pGraphics->HostPath()\n"
    "    PatchVer loaded (bank)\n"
    "    PatchVer loaded (program)\n"
    "    Cindral class data size\n"
    "  <separator>\n"
    "  Open Manual\n"
    "    PDF, English (EN)\n"
    "    PDF, Pycckuu (RU)\n"
    "    PDF, Deutsch (DE)\n"
    "    Video manual (YouTube)\n"
    "  <separator>\n"
    "  Make a Donation\n"
    "  Developer's website";

// A whole editor whose main menu answers the given path.
class EditorWindowMainMenu : public ::testing::Test {
protected:
    TestEditor ed;

    void SetUp() override { ASSERT_TRUE(ed.Open()); }
    Cindral& Plug() { return ed.Plug(); }
    void Choose(std::vector<std::string> path) {
        ed.ui.AnswerMenu(std::move(path));
        Plug().Commands().ShowMainMenu(&ed.G(), kButton);
    }
    std::string Status() { return Plug().GetStatusMessage().text; }
    // The whole bank as the host would save it.
    std::vector<uint8_t> Bank(Cindral& plug) {
        const uint8_t* data = nullptr;
        size_t length = 0;
        plug.GetStateChunk(true, &data, &length);
        return std::vector<uint8_t>(data, data + length);
    }
};

TEST_F(EditorWindowMainMenu, ShowsTheWholeTreeAtTheButtonAndDoesNothingWhenDismissed) {
    const std::vector<uint8_t> before = Bank(Plug());
    const std::string status = Status();
    for (int round = 0; round < 2; ++round) {
        ed.ui.AnswerDismiss();
        Plug().Commands().ShowMainMenu(&ed.G(), kButton);
    }
    // Each call builds the menu anew, with nothing of an earlier call.
    ASSERT_EQ(ed.ui.Requests().size(), 2u);
    EXPECT_EQ(ed.ui.Requests()[0], kTreeText);
    EXPECT_EQ(ed.ui.Requests()[1], kTreeText);
    EXPECT_EQ(Bank(Plug()), before);
    EXPECT_EQ(Status(), status);
    EXPECT_TRUE(ed.ui.Clean());
}

TEST_F(EditorWindowMainMenu, WithoutAGraphicsObjectNothingIsShown) {
    const std::unique_ptr<Cindral> bare(Cindral::Create(cindral::kApiVst3));
    ASSERT_TRUE(bare);
    bare->SetUiServices(&ed.ui);
    bare->Commands().ShowMainMenu(nullptr, kButton);
    EXPECT_TRUE(ed.ui.Requests().empty());
}

// Each command item does exactly what its command does with the code the
// menu hands on: the same status text and the same bank as a second plug-in
// object on which the command is called directly, from the same start
// (chain 2 playing, so the chain commands have something to act on).
TEST_F(EditorWindowMainMenu, CommandItemsHandTheirCodesToTheCommands) {
    struct Case {
        std::vector<std::string> path;
        std::function<void(Cindral&)> direct;
        bool sameBank = true;  // false: the command draws random numbers
    };
    const Case cases[] = {
        {{"Bank", "Initialize"}, [](Cindral& p) { p.Commands().InitBankCommand(0); }},
        {{"Program", "Copy ... "}, [](Cindral& p) { p.Commands().DoProgramCommand(3); }},
        {{"Program", "Paste"}, [](Cindral& p) { p.Commands().DoProgramCommand(4); }},
        {{"Program", "Duplicate"}, [](Cindral& p) { p.Commands().DoProgramCommand(5); }},
        {{"Program", "Insert initial"}, [](Cindral& p) { p.Commands().DoProgramCommand(6); }},
        {{"Program", "Delete"}, [](Cindral& p) { p.Commands().DoProgramCommand(7); }},
        {{"Program", "Initialize"}, [](Cindral& p) { p.Commands().DoProgramCommand(9); }},
        {{"Program", "Shuffle steps"}, [](Cindral& p) { p.Commands().DoProgramCommand(10); }, false},
        {{"Chain", "Copy ..."}, [](Cindral& p) { p.Commands().DoChainCommand(3); }},
        {{"Chain", "Paste"}, [](Cindral& p) { p.Commands().DoChainCommand(4); }},
        {{"Chain", "Duplicate"}, [](Cindral& p) { p.Commands().DoChainCommand(5); }},
        {{"Chain", "Insert initial"}, [](Cindral& p) { p.Commands().DoChainCommand(6); }},
        {{"Chain", "Delete "}, [](Cindral& p) { p.Commands().DoChainCommand(7); }},
        {{"Chain", "Clear chain"}, [](Cindral& p) { p.Commands().DoChainCommand(9); }},
        {{"Chain", "Clear all chains"}, [](Cindral& p) { p.Commands().DoChainCommand(10); }},
        {{"Chain variation", "Copy ..."}, [](Cindral& p) { p.Commands().DoChainVarCommand(3); }},
        {{"Chain variation", "Paste"}, [](Cindral& p) { p.Commands().DoChainVarCommand(4); }},
        {{"Chain variation", "Duplicate"}, [](Cindral& p) { p.Commands().DoChainVarCommand(5); }},
        {{"Chain variation", "Insert initial"}, [](Cindral& p) { p.Commands().DoChainVarCommand(6); }},
        {{"Chain variation", "Delete "}, [](Cindral& p) { p.Commands().DoChainVarCommand(7); }},
        {{"Chain variation", "Clear variation"}, [](Cindral& p) { p.Commands().DoChainVarCommand(9); }},
        {{"Chain variation", "Clear all variations"}, [](Cindral& p) { p.Commands().DoChainVarCommand(10); }},
        {{"Page", "Copy ..."}, [](Cindral& p) { p.Commands().DoPageCommand(0); }},
        {{"Page", "Paste"}, [](Cindral& p) { p.Commands().DoPageCommand(1); }},
        {{"Page", "Initialize"}, [](Cindral& p) { p.Commands().DoPageCommand(3); }},
    };
    auto start = [](Cindral& p) {
        p.ChangeParam(cindral::kParamCurrentChain, 2, false, 0, true);
        p.ChangeParam(cindral::kParamChainVariation, 1, false, 0, true);
        p.ShowStatusText("");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path[0] + " / " + c.path[1]);
        TestEditor viaMenu;
        ASSERT_TRUE(viaMenu.Open());
        const std::unique_ptr<Cindral> direct(Cindral::Create(cindral::kApiVst3));
        ASSERT_TRUE(direct);
        direct->BuildHeadlessEditor();
        start(viaMenu.Plug());
        start(*direct);
        ASSERT_EQ(Bank(viaMenu.Plug()), Bank(*direct));

        viaMenu.ui.AnswerMenu(c.path);
        viaMenu.Plug().Commands().ShowMainMenu(&viaMenu.G(), kButton);
        c.direct(*direct);
        const std::string status = viaMenu.Plug().GetStatusMessage().text;
        EXPECT_EQ(status, direct->GetStatusMessage().text);
        if (c.sameBank) {
            EXPECT_EQ(Bank(viaMenu.Plug()), Bank(*direct));
        }
        EXPECT_EQ(viaMenu.ui.Requests().size(), 1u) << "no further dialog";
    }
}

// The commands act for real: the live engine's chains are cleared, and a
// variation copied through the menu is pasted through it.
TEST_F(EditorWindowMainMenu, ClearAllChainsAndAVariationCopiedAndPastedThroughTheMenu) {
    Plug().ChangeParam(cindral::kParamCurrentChain, 2, false, 0, true);
    Choose({"Chain", "Clear all chains"});
    EXPECT_EQ(Status(), "All chains were initialized");

    Plug().ChangeParam(cindral::kParamCurrentChain, 2, false, 0, true);
    Choose({"Chain variation", "Copy ..."});
    EXPECT_NE(Status().find("Copying"), std::string::npos) << Status();
    Choose({"Chain variation", "Paste"});
    EXPECT_NE(Status().find("Copied to ChainVar"), std::string::npos) << Status();
}

TEST_F(EditorWindowMainMenu, FileItemsOpenTheFileDialogs) {
    struct Case {
        std::vector<std::string> path;
        const char* request;  // the start of the dialog's request
        const char* extension;
    } const cases[] = {
        {{"Bank", "Load from file (*.fxb)"}, "file open ", " fxb"},
        {{"Bank", "Save to file (*.fxb)"}, "file save ", " fxb"},
        {{"Program", "Load from file (*.fxp)"}, "file open ", " fxp"},
        {{"Program", "Save to file (*.fxp)"}, "file save ", " fxp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path[1]);
        const size_t before = ed.ui.Requests().size();
        ed.ui.AnswerMenu(c.path);
        ed.ui.AnswerDismiss();
        Plug().Commands().ShowMainMenu(&ed.G(), kButton);
        ASSERT_EQ(ed.ui.Requests().size(), before + 2);
        const std::string& dialog = ed.ui.Requests().back();
        EXPECT_EQ(dialog.rfind(c.request, 0), 0u) << dialog;
        EXPECT_NE(dialog.find(c.extension), std::string::npos) << dialog;
    }
    EXPECT_TRUE(ed.ui.Clean());
}

TEST_F(EditorWindowMainMenu, DebugItemsShowTheirValuesInMessageBoxes) {
    IStrBuf host;
    ed.G().HostPath(&host);
    Cindral& p = Plug();
    struct Case {
        const char* item;
        const char* caption;
        std::string text;
    } const cases[] = {
        {"pGraphics->GetGUIAPI()", "GUI API request", ed.G().GetGUIAPI()},
        {"pGraphics->PluginPath()", "Plugin path request", ed.module.Path()},
        {"pGraphics->HostPath()", "Host path request", host},
        {"PatchVer loaded (bank)", "Loaded bank version", std::to_string(p.CurrentEngine().mLoadedBankVersion)},
        {"PatchVer loaded (program)", "Loaded program version",
         std::to_string(p.CurrentEngine().CurProgram().b[cindral::prog::kVersion])},
        {"Cindral class data size", "Cindral Class data size", std::to_string(sizeof(Cindral))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ed.ui.AnswerMenu({"Debug info", c.item});
        ed.ui.AnswerOk();
        p.Commands().ShowMainMenu(&ed.G(), kButton);
        EXPECT_EQ(ed.ui.Requests().back(), std::string("message \"") + c.caption + "\" \"" + c.text + "\"");
    }
    EXPECT_TRUE(ed.ui.Clean());
}

// Only web pages wait for the connection test: offline they are refused
// with their message, while the local manual (when its file exists) and the
// settings folder open all the same. Online every target opens.
TEST_F(EditorWindowMainMenu, WebPagesWaitForAConnectionAndLocalTargetsOpenOffline) {
    const std::string manual = ed.module.Path() + "Cindral_Manual_v287_EN.pdf";
    std::ofstream(manual) << "%PDF-1.4\n";
    const std::string folder = cindral::gSettings.settings_folder;
    ASSERT_FALSE(folder.empty());
    struct Case {
        std::vector<std::string> path;
        std::string error;   // offline: the refusal's text; empty: it opens offline
        std::string target;  // empty: a web address of the project
    } const cases[] = {
        {{"Open Manual", "PDF, English (EN)"}, "", manual},
        {{"Open Manual", "PDF, Pycckuu (RU)"}, "Can't open URL: no internet connection detected", ""},
        {{"Open Manual", "PDF, Deutsch (DE)"}, "Can't open URL: no internet connection detected", ""},
        {{"Open Manual", "Video manual (YouTube)"}, "Can't open URL: no internet connection detected", ""},
        {{"Make a Donation"}, "Can't open URL: no internet connection", ""},
        {{"Developer's website"}, "Can't open URL: no internet connection detected", ""},
        {{"Debug info", "Open Cindral.ini location"}, "", folder},
    };
    // The target of the last request, which must be an opening.
    auto opened = [this]() {
        const std::string request = ed.ui.Requests().back();
        EXPECT_EQ(request.rfind("url \"", 0), 0u) << request;
        return request.size() > 6 ? request.substr(5, request.size() - 6) : std::string();
    };
    std::vector<std::string> targets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.back());
        ed.ui.SetInternetAvailable(false);
        ed.ui.AnswerMenu(c.path);
        if (!c.error.empty()) ed.ui.AnswerOk();
        Plug().Commands().ShowMainMenu(&ed.G(), kButton);
        if (c.error.empty()) {
            EXPECT_EQ(opened(), c.target) << "opened offline";
        } else {
            EXPECT_EQ(ed.ui.Requests().back(), "message \"OpenURL\" \"" + c.error + "\"");
        }

        ed.ui.SetInternetAvailable(true);
        ed.ui.AnswerMenu(c.path);
        Plug().Commands().ShowMainMenu(&ed.G(), kButton);
        const std::string target = opened();
        if (!c.target.empty()) {
            EXPECT_EQ(target, c.target);
        } else {
            EXPECT_EQ(target.rfind("https://", 0), 0u) << target;
        }
        targets.push_back(target);
    }
    // Five distinct web addresses beside the two local targets.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(std::unique(targets.begin(), targets.end()), targets.end());
    EXPECT_TRUE(ed.ui.Clean());
}

TEST_F(EditorWindowMainMenu, AnUndefinedSettingsFolderIsReportedInsteadOfOpened) {
    cindral::gSettings.settings_folder[0] = '\0';
    ed.ui.SetInternetAvailable(true);
    ed.ui.AnswerMenu({"Debug info", "Open Cindral.ini location"});
    ed.ui.AnswerOk();
    Plug().Commands().ShowMainMenu(&ed.G(), kButton);
    EXPECT_EQ(ed.ui.Requests().back(), "message \"settings.ini location\" \"Cindral.ini path not defined\"");
    EXPECT_TRUE(ed.ui.Clean());
}

}  // namespace
