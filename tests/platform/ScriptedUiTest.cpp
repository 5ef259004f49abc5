/*
 * Tests ScriptedUi, which records each UI request as a text and answers it from a queue of
 * scripted answers. Each test queues answers with the Answer calls, then makes requests such as
 * ShowPopupMenu, ChooseFile, ShowMessageBox, OpenTextEntry or OpenURL. It checks the recorded
 * texts, the values returned, and whether Clean reports every answer used and every request
 * answered. A request with no fitting answer goes to onUnanswered, which Driver collects, and gets
 * the dismissed result. The last test covers the plugin path's trailing slash and folder checks
 * against a real temporary folder.
 */
#include "platform/ScriptedUi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TestSystem.h"

namespace cindral {
namespace {

// A driver whose unanswered requests are collected instead of failing.
struct Driver {
    ScriptedUi ui;
    std::vector<std::string> unanswered;
    Driver() {
        // The callback captures this, so a Driver must not be copied or moved while its ui can
        // still call it.
        ui.onUnanswered = [this](const std::string& request) { unanswered.push_back(request); };
    }
};

// Reset; a checked and a disabled item; "Select Chain" with a nested
// submenu holding a checked entry.
struct ChainMenu {
    // Item positions in root are Reset 0, Select Chain 1, separator 2, Copy ... 3, Paste 4 and
    // Both 5; in chains they are 0, 1 and 2 (more). The choice tests rely on these numbers.
    IPopupMenu root, chains, deeper;
    ChainMenu() {
        deeper.AddItem("deep");
        chains.AddItem("01: Chain 01");
        chains.AddItem("02: Chain 02", IPopupMenu::kChecked);
        // A submenu entry can carry a flag too, and the request text shows it as "[x] more".
        chains.AddItem("more", &deeper, IPopupMenu::kChecked);
        root.AddItem("Reset");
        root.AddItem("Select Chain", &chains);
        root.AddSeparator();
        root.AddItem("Copy ...", IPopupMenu::kChecked);
        root.AddItem("Paste", IPopupMenu::kDisabled);
        root.AddItem("Both", IPopupMenu::kChecked | IPopupMenu::kDisabled);
    }
    // Gives the chosen index of root, chains and deeper in that order, with -1 where nothing is
    // chosen.
    std::vector<int> Chosen() const {
        return {root.GetChosenItemIdx(), chains.GetChosenItemIdx(), deeper.GetChosenItemIdx()};
    }
};

// Each request kind records one text in a fixed format. A menu lists its items indented two more
// spaces per level, with "[x] " before checked items and " (disabled)" after disabled ones.
TEST(ScriptedUiTest, RequestTexts) {
    struct Case {
        const char* name;
        std::function<void(ScriptedUi&)> request;
        std::string expected;
    } cases[] = {
        {"menu",
         [](ScriptedUi& ui) {
             ChainMenu m;
             // The rectangle appears in the text as its four numbers, left, top, right and bottom:
             // 10,20,110,34.
             ui.ShowPopupMenu(&m.root, IRECT(10, 20, 110, 34));
         },
         "menu 10,20,110,34\n"
         "  Reset\n"
         "  Select Chain\n"
         "    01: Chain 01\n"
         "    [x] 02: Chain 02\n"
         "    [x] more\n"
         "      deep\n"
         "  <separator>\n"
         "  [x] Copy ...\n"
         "  Paste (disabled)\n"
         "  [x] Both (disabled)"},
        {"file open",
         [](ScriptedUi& ui) { ui.ChooseFile(FileDialogAction::kOpen, "/home/u/Presets/", "ignored", "fxp"); },
         "file open \"/home/u/Presets/\" fxp"},
        {"file save", [](ScriptedUi& ui) { ui.ChooseFile(FileDialogAction::kSave, "/p/", "Cindral_Bank", "fxb"); },
         "file save \"/p/\" fxb \"Cindral_Bank\""},
        {"message",
         [](ScriptedUi& ui) {
             // Line-break characters in the message pass into the request text unchanged.
             ui.ShowMessageBox("Can't change parameter,\r\nsince current Chain is '---'", "Cindral", 0);
         },
         "message \"Cindral\" \"Can't change parameter,\r\nsince current Chain is '---'\""},
        {"text entry",
         [](ScriptedUi& ui) {
             std::string out;
             // The rectangle and initial text are recorded, but the length limit 48 is not part of
             // the text.
             ui.OpenTextEntry(IRECT(5, 6, 7, 8), IText(), "Bass 1", 48, &out);
         },
         "text 5,6,7,8 \"Bass 1\""},
        {"url", [](ScriptedUi& ui) { ui.OpenURL("/opt/m.pdf", "OpenURL", "Can't open file "); }, "url \"/opt/m.pdf\""},
    };
    // Each case gets a fresh Driver with one dismissal queued, so the request is answered and only
    // its text is compared.
    for (const Case& c : cases) {
        Driver d;
        d.ui.AnswerDismiss();
        c.request(d.ui);
        ASSERT_EQ(d.ui.Requests().size(), 1u) << c.name;
        EXPECT_EQ(d.ui.Requests()[0], c.expected) << c.name;
    }
}

// Only the menu that holds the chosen item is returned and keeps an index; every other menu's
// index becomes -1.
TEST(ScriptedUiTest, AMenuChoiceLeavesItsIndexOnlyInTheHoldingMenu) {
    struct Case {
        std::vector<std::string> path;
        int holder;  // 0 root, 1 chains, 2 deeper
        std::vector<int> chosen;
    } cases[] = {
        {{"Reset"}, 0, {0, -1, -1}},
        {{"Copy ..."}, 0, {3, -1, -1}},
        {{"Select Chain", "02: Chain 02"}, 1, {-1, 1, -1}},
        {{"Select Chain", "more", "deep"}, 2, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        Driver d;
        ChainMenu m;
        // Index 4 is set first on every menu so the test can see that ShowPopupMenu clears it
        // where nothing was chosen.
        for (IPopupMenu* menu : {&m.root, &m.chains, &m.deeper}) menu->SetChosenItemIdx(4);  // stale
        d.ui.AnswerMenu(c.path);
        IPopupMenu* menus[] = {&m.root, &m.chains, &m.deeper};
        // For the path Select Chain, then "02: Chain 02", the result is chains with index 1, since
        // "01: Chain 01" sits at 0.
        EXPECT_EQ(d.ui.ShowPopupMenu(&m.root, IRECT()), menus[c.holder]) << c.path.back();
        EXPECT_EQ(m.Chosen(), c.chosen) << c.path.back();
        EXPECT_TRUE(d.ui.Clean()) << c.path.back();
    }
}

// Any path that does not end on an enabled item without a submenu, at the level its steps lead to,
// gives a null result. It also clears every chosen index and leaves the menu answer unused.
TEST(ScriptedUiTest, AMenuPathNamingNoItemIsUnansweredAndDismissed) {
    struct Case {
        const char* name;
        std::vector<std::string> path;
    } cases[] = {
        {"unknown text", {"Undo"}},
        {"empty path", {}},
        {"a submenu entry is not a choice", {"Select Chain"}},
        {"through an item without submenu", {"Reset", "01: Chain 01"}},
        {"disabled item", {"Paste"}},
        {"separator", {""}},
        {"too deep", {"Select Chain", "more", "deep", "deeper"}},
        {"text of another level", {"01: Chain 01"}},
    };
    // An empty text would only match the separator, and naming a submenu entry last is no choice;
    // both count as naming no item.
    for (const Case& c : cases) {
        Driver d;
        ChainMenu m;
        // Index 2 is the separator's position, and even this must be cleared back to -1.
        m.root.SetChosenItemIdx(2);
        d.ui.AnswerMenu(c.path);
        EXPECT_EQ(d.ui.ShowPopupMenu(&m.root, IRECT(1, 2, 3, 4)), nullptr) << c.name;
        EXPECT_EQ(m.Chosen(), (std::vector<int>{-1, -1, -1})) << c.name;
        ASSERT_EQ(d.unanswered.size(), 1u) << c.name;
        // The callback receives the same text that Requests records for that request.
        EXPECT_EQ(d.unanswered[0], d.ui.Requests()[0]) << c.name;
        // Clean is false because a request went unanswered and the menu answer stays queued.
        EXPECT_FALSE(d.ui.Clean()) << c.name;
    }
}

// Every request kind against every answer kind: an answer fits its own
// kind of request, a dismissal fits all; anything else leaves the request
// unanswered (answered as dismissed) and the answer queued.
TEST(ScriptedUiTest, AnswersFitTheirOwnRequestsAndDismissalFitsAll) {
    // Each Req value equals the Ans value of its own answer kind, so a == r below tests whether an
    // answer fits; aDismiss and aNone have no request of their own.
    enum Req { kMenu, kFile, kMessage, kText };
    enum Ans { aMenu, aFile, aOk, aText, aDismiss, aNone };
    struct Outcome {
        bool answered;
        std::string result;
    };
    // Makes one request of kind r with a fresh menu and reduces the outcome to a string that can
    // be compared with the two tables below.
    auto ask = [](ScriptedUi& ui, Req r) -> std::string {
        ChainMenu m;
        std::string text = "unchanged";
        switch (r) {
            case kMenu: return ui.ShowPopupMenu(&m.root, IRECT()) ? "chosen" : "null";
            // A dismissed file request returns an empty path, giving "file:".
            case kFile: return "file:" + ui.ChooseFile(FileDialogAction::kOpen, "/", "", "fxb");
            // The message box result is shown as its number: 0 when dismissed, 1 for an OK answer,
            // as the tables below expect.
            case kMessage: return "box:" + std::to_string(ui.ShowMessageBox("t", "c", 0));
            case kText: {
                // text starts as "unchanged" so a cancel is seen to leave it alone while a commit
                // overwrites it. The limit 0 must not cut the answer, since the expected commit is
                // all of "Bass 2".
                const bool ok = ui.OpenTextEntry(IRECT(), IText(), "init", 0, &text);
                return (ok ? "commit:" : "cancel:") + text;
            }
        }
        return "";
    };
    auto queue = [](ScriptedUi& ui, Ans a) {
        switch (a) {
            case aMenu: ui.AnswerMenu({"Reset"}); break;
            case aFile: ui.AnswerFile("/x/a.fxb"); break;
            case aOk: ui.AnswerOk(); break;
            case aText: ui.AnswerText("Bass 2"); break;
            case aDismiss: ui.AnswerDismiss(); break;
            case aNone: break;
        }
    };
    // Indexed by Req: the result each request kind gives when dismissed, and on the next line,
    // when answered by its own kind.
    const char* dismissed[] = {"null", "file:", "box:0", "cancel:unchanged"};
    const char* answered[] = {"chosen", "file:/x/a.fxb", "box:1", "commit:Bass 2"};
    for (int r = kMenu; r <= kText; ++r)
        for (int a = aMenu; a <= aNone; ++a) {
            Driver d;
            queue(d.ui, static_cast<Ans>(a));
            const std::string result = ask(d.ui, static_cast<Req>(r));
            // A dismissal fits any request but still gives the dismissed result, which is why the
            // answered table is used only when a != aDismiss.
            const bool fits = a == r || a == aDismiss;
            const std::string name = "request " + std::to_string(r) + ", answer " + std::to_string(a);
            EXPECT_EQ(result, fits && a != aDismiss ? answered[r] : dismissed[r]) << name;
            // With aNone nothing is queued, so the request is unanswered; a wrong-kind answer
            // stays queued, which also makes Clean false.
            EXPECT_EQ(d.unanswered.size(), fits ? 0u : 1u) << name;
            EXPECT_EQ(d.ui.Clean(), fits) << name;
        }
}

// Answers are taken from the front of the queue. The first file request takes one.fxb, the OK goes
// to the message box, and two.fxb waits for the second file request, so Clean stays false until
// then.
TEST(ScriptedUiTest, AnswersAreUsedInOrder) {
    Driver d;
    d.ui.AnswerFile("/b/one.fxb");
    d.ui.AnswerOk();
    d.ui.AnswerFile("/b/two.fxb");
    EXPECT_EQ(d.ui.ChooseFile(FileDialogAction::kOpen, "/b/", "", "fxb"), "/b/one.fxb");
    EXPECT_FALSE(d.ui.Clean());
    EXPECT_EQ(d.ui.ShowMessageBox("loaded", "Cindral", 0), kMessageBoxOk);
    EXPECT_EQ(d.ui.ChooseFile(FileDialogAction::kSave, "/b/", "n", "fxb"), "/b/two.fxb");
    EXPECT_TRUE(d.ui.Clean());
    EXPECT_TRUE(d.unanswered.empty());
    EXPECT_EQ(d.ui.Requests().size(), 3u);
}

TEST(ScriptedUiTest, WebAddressesNeedTheConnectionLocalTargetsDoNot) {
    struct Case {
        const char* target;
        bool online;
        bool opened;
        bool message;
    } cases[] = {
        {"https://example.invalid/manual.pdf", false, false, true},
        {"http://example.invalid/", false, false, true},
        {"HTTPS://EXAMPLE.INVALID/", false, false, true},
        {"https://example.invalid/manual.pdf", true, true, false},
        {"/opt/plugins/Cindral_Manual_v287_EN.pdf", false, true, false},
        {"/home/u/.config/Cindral", false, true, false},
    };
    for (const Case& c : cases) {
        Driver d;
        d.ui.SetInternetAvailable(c.online);
        // The OK is queued only where a message is expected, since an unused answer would make
        // Clean false.
        if (c.message) d.ui.AnswerOk();
        EXPECT_EQ(d.ui.InternetAvailable(), c.online);
        EXPECT_EQ(d.ui.OpenURL(c.target, "OpenURL", "Can't open URL: no internet connection"), c.opened) << c.target;
        std::vector<std::string> expected{"url \"" + std::string(c.target) + "\""};
        if (c.message) expected.push_back("message \"OpenURL\" \"Can't open URL: no internet connection\"");
        EXPECT_EQ(d.ui.Requests(), expected) << c.target;
        EXPECT_TRUE(d.ui.Clean()) << c.target;
    }
}

// Three answers are used in turn. A 50-character text is cut to the 48 limit, an empty text
// commits and replaces the previous text, and a dismissal returns false and leaves the text
// unchanged.
TEST(ScriptedUiTest, TextEntryKeepsToItsLimitAndACancelLeavesTheTextAlone) {
    Driver d;
    d.ui.AnswerText(std::string(50, 'n'));
    d.ui.AnswerText("");
    d.ui.AnswerDismiss();
    std::string text = "before";
    EXPECT_TRUE(d.ui.OpenTextEntry(IRECT(), IText(), "", 48, &text));
    EXPECT_EQ(text, std::string(48, 'n'));
    EXPECT_TRUE(d.ui.OpenTextEntry(IRECT(), IText(), "x", 48, &text));
    EXPECT_EQ(text, "");
    text = "kept";
    EXPECT_FALSE(d.ui.OpenTextEntry(IRECT(), IText(), "x", 48, &text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(d.ui.Clean());
}

// With nothing queued every request is unanswered: a menu returns null and a file request an empty
// path.
TEST(ScriptedUiTest, UnansweredRequestsWithNothingQueued) {
    Driver d;
    ChainMenu m;
    EXPECT_TRUE(d.ui.Clean());
    EXPECT_EQ(d.ui.ShowPopupMenu(&m.root, IRECT()), nullptr);
    EXPECT_EQ(d.ui.ChooseFile(FileDialogAction::kOpen, "/", "", "fxp"), "");
    EXPECT_EQ(d.unanswered.size(), 2u);
    EXPECT_FALSE(d.ui.Clean());
    // Without a callback the request is still recorded and dismissed.
    ScriptedUi quiet;
    // Without a callback the dismissal gives kMessageBoxDismissed, and Clean still reports the
    // unanswered request.
    EXPECT_EQ(quiet.ShowMessageBox("t", "c", 0), kMessageBoxDismissed);
    EXPECT_FALSE(quiet.Clean());
    EXPECT_EQ(quiet.Requests().size(), 1u);
}

// SetPluginPath adds a slash only when one is missing. IsFolderAvailable checks the real file
// system: it accepts a folder with or without its trailing slash and rejects a file, a missing
// path and an empty string.
TEST(ScriptedUiTest, PluginPathEndsInASlashAndFoldersAreAskedOfTheFileSystem) {
    ScriptedUi ui;
    EXPECT_EQ(ui.PluginPath(), "");
    ui.SetPluginPath("/opt/plugins");
    EXPECT_EQ(ui.PluginPath(), "/opt/plugins/");
    ui.SetPluginPath("/opt/plugins/");
    EXPECT_EQ(ui.PluginPath(), "/opt/plugins/");

    const std::string dir = test::sys::MakeTempFolder(
        (std::filesystem::temp_directory_path() / "cindral-scripted-XXXXXX").string());
    // An empty result means no folder was made, so the checks below could not run.
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directory(dir + "/Presets");
    std::ofstream(dir + "/file.fxp") << "x";
    EXPECT_TRUE(ui.IsFolderAvailable(dir + "/Presets/"));
    EXPECT_TRUE(ui.IsFolderAvailable(dir + "/Presets"));
    EXPECT_FALSE(ui.IsFolderAvailable(dir + "/file.fxp"));
    EXPECT_FALSE(ui.IsFolderAvailable(dir + "/missing/"));
    EXPECT_FALSE(ui.IsFolderAvailable(""));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cindral
