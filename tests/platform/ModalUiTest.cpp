/*
 * Tests the editor's modal layer: popup menu sessions, the overlay that lays them over the editor
 * picture, message boxes and single-line text entry. Each test builds a session on menu trees
 * shaped like the plug-in's or on a small tree, feeds it ModalInput events through Handle, and
 * then reads the result back through the session's geometry queries (LevelBox, ItemRect,
 * ArrowRect) and through the chosen index the session writes into each IPopupMenu. Window pairs a
 * painted draw bitmap with a ModalOverlay; its fingerprint of the draw bitmap, taken once, lets
 * every test check that showing a session never writes into that bitmap. Text drawing is checked
 * through SetDrawTextLog, which is set right before a render and cleared right after so that no
 * later draw writes into a vector that has gone.
 */
#include "platform/ModalUi.h"

#include "platform/Fonts.h"
#include "platform/Lice.h"
#include "platform/Png.h"
#include "platform/Text.h"
#include "tests/editor/kit/KitTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace cindral {
namespace {

// The editor at 50 %: 964 x 591 halved.
constexpr int kW = 482, kH = 295;

// Only guiScale differs from a default ModalStyle, so every test below runs with the same colours
// and metrics apart from the scale.
ModalStyle StyleAt(float scale) {
    ModalStyle s;
    s.guiScale = scale;
    return s;
}

// Edges are inclusive, so the last pixel column is w - 1. The box must also not be inverted (L <=
// R, T <= B), so a degenerate box counts as outside and fails the check.
bool InsideWindow(const IRECT& r, int w = kW, int h = kH) {
    return r.L >= 0 && r.T >= 0 && r.R <= w - 1 && r.B <= h - 1 && r.L <= r.R && r.T <= r.B;
}

// Integer midpoint, rounded toward zero: L = 10, R = 60 gives 35. Tests aim Move, Press and
// Release events at these points so they land inside a row whatever its height.
int CentreX(const IRECT& r) { return (r.L + r.R) / 2; }
int CentreY(const IRECT& r) { return (r.T + r.B) / 2; }

// ---- Menu trees like the ones the plug-in builds ----

struct MenuTree {
    // emplace_back on a std::deque never moves the elements already stored, so the submenu
    // pointers handed to AddItem stay valid while more menus are added. The root is built by the
    // constructor, so it is always menus.front(), and the tests' final scan over menus covers
    // every menu in the tree.
    std::deque<IPopupMenu> menus;  // the root first; a deque keeps addresses
    MenuTree() { menus.emplace_back(); }
    IPopupMenu* Root() { return &menus.front(); }
    IPopupMenu* Add() {
        menus.emplace_back();
        return &menus.back();
    }
};

// The name comes from v % 12 and the octave from v / 12 - 2: 57 gives "A" and 4 - 2, so "A2". 0
// gives "C-2" and 127 gives "G8".
std::string NoteName(int v) {
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return kNames[v % 12] + std::to_string(v / 12 - 2);
}

// The parameter context menu of a note: "Reset", the learn entry, a
// separator and 11 octave submenus; the current note and its group checked.
IPopupMenu* NoteMenu(MenuTree& t, int current) {
    // The root rows are 0 "Reset", 1 the learn entry, 2 the separator, and then the groups from
    // index 3 on. The loop runs for first = 0, 12, ..., 120, which makes 11 groups; min() cuts the
    // last group short to 120..127, so it holds 8 notes.
    IPopupMenu* root = t.Root();
    root->AddItem("Reset");
    root->AddItem("press MIDI key...");
    root->AddSeparator();
    for (int first = 0; first < 128; first += 12) {
        IPopupMenu* group = t.Add();
        const int last = std::min(first + 11, 127);
        for (int v = first; v <= last; ++v)
            group->AddItem(NoteName(v).c_str(), v == current ? IPopupMenu::kChecked : 0);
        // The title uses the first and last note of the group, for example "C2 .. B2" for 48..59.
        // The group that holds current is checked on the root as well, so the path down to the
        // current note shows checks at both levels.
        const std::string title = NoteName(first) + " .. " + NoteName(last);
        root->AddItem(title.c_str(), group, current >= first && current <= last ? IPopupMenu::kChecked : 0);
    }
    return root;
}

// The program chooser of a chain slot: 8 submenus of 16 programs.
IPopupMenu* ProgramChooser(MenuTree& t, int current) {
    // Names repeat every six programs (p % 6). Numbers are 1-based and zero-padded, so p = 0 reads
    // "P001: Init". Group g holds p = g*16 .. g*16+15, which gives 8 x 16 = 128 programs.
    static const char* const kNames[] = {"Init", "Bass 1", "Lead", "Pluck Arp", "Chords", "Drums 4/4"};
    IPopupMenu* root = t.Root();
    root->AddItem("- no program -");
    root->AddItem("=> Set step to prog. 5");
    root->AddSeparator();
    // 64 bytes are enough for the longest text made here, "Program 113 .. 128" or "P128: Drums
    // 4/4"; snprintf would cut anything longer rather than overrun.
    char text[64];
    for (int g = 0; g < 8; ++g) {
        IPopupMenu* group = t.Add();
        for (int p = g * 16; p < g * 16 + 16; ++p) {
            std::snprintf(text, sizeof(text), "P%03d: %s", p + 1, kNames[p % 6]);
            group->AddItem(text, p == current ? IPopupMenu::kChecked : 0);
        }
        std::snprintf(text, sizeof(text), "Program %03d .. %03d", g * 16 + 1, g * 16 + 16);
        // current / 16 picks the checked group: current 20 checks group 1, which is root row 4
        // after the three fixed rows. In the "program-chooser" case, D D D D reaches rows 0, 1, 3,
        // 4, R enters with row 0 highlighted, and U wraps to row 15, "P032".
        root->AddItem(text, group, current / 16 == g ? IPopupMenu::kChecked : 0);
    }
    return root;
}

// The editor's main menu tree.
IPopupMenu* MainMenu(MenuTree& t) {
    // A nullptr in the list becomes a separator. Each submenu is added to the tree before any root
    // item refers to it, so tree.menus holds the root and then bank, program, chain, variation,
    // page, debug and manual, in that order.
    auto sub = [&](std::vector<const char*> items) {
        IPopupMenu* m = t.Add();
        for (const char* i : items) i ? m->AddItem(i) : m->AddSeparator();
        return m;
    };
    IPopupMenu* bank = sub({"Load from file (*.fxb)", "Save to file (*.fxb)", nullptr, "Initialize"});
    IPopupMenu* program = sub({"Load from file (*.fxp)", "Save to file (*.fxp)", nullptr, "Copy ... ", "Paste",
                               "Duplicate", "Insert initial", "Delete", nullptr, "Initialize", "Shuffle steps"});
    IPopupMenu* chain = sub(
        {"Copy ...", "Paste", "Duplicate", "Insert initial", "Delete ", nullptr, "Clear chain", "Clear all chains"});
    IPopupMenu* variation = sub({"Copy ...", "Paste", "Duplicate", "Insert initial", "Delete ", nullptr,
                                 "Clear variation", "Clear all variations"});
    IPopupMenu* page = sub({"Copy ...", "Paste", nullptr, "Initialize"});
    IPopupMenu* debug =
        sub({"Open Cindral.ini location", "pGraphics->GetGUIAPI()", "pGraphics->PluginPath()", "pGraphics->HostPath()",
             "PatchVer loaded (bank)", "PatchVer loaded (program)", "Cindral class data size"});
    IPopupMenu* manual = sub({"PDF, English (EN)", "PDF, Pycckuu (RU)", "PDF, Deutsch (DE)", "Video manual (YouTube)"});
    // Root rows: 0 Bank, 1 Program, 2 Chain, 3 Chain variation, 4 Page, 5 separator, 6 Debug info.
    // Six Downs from nothing visit 0, 1, 2, 3, 4 and 6, which is why the "main-menu" case ends on
    // "Debug info".
    IPopupMenu* root = t.Root();
    root->AddItem("Bank", bank);
    root->AddItem("Program", program);
    root->AddItem("Chain", chain);
    root->AddItem("Chain variation", variation);
    root->AddItem("Page", page);
    root->AddSeparator();
    root->AddItem("Debug info", debug);
    root->AddSeparator();
    root->AddItem("Open Manual", manual);
    root->AddSeparator();
    root->AddItem("Make a Donation");
    root->AddItem("Developer's website");
    return root;
}

// A chord-type value: "Reset", a separator, "---" and the 32 chord names.
IPopupMenu* ChordMenu(MenuTree& t) {
    // With "Reset", the separator and "---", the 32 chord names give 35 rows. At half scale that
    // is too tall for the 295-pixel window, so this menu exercises scrolling.
    static const char* const kChords[] = {"4",    "5",       "5 add(b9)", "Maj",  "m",     "dim",  "dim7",   "aug",
                                          "aug6", "(b5)",    "sus2",      "sus4", "7sus4", "7",    "7 add6", "Maj7",
                                          "m7",   "m7 add6", "mM7",       "6",    "6(b5)", "m6",   "add2",   "m add2",
                                          "add4", "m add4",  "m add(b5)", "9",    "m9",    "Maj9", "9sus2",  "m11"};
    IPopupMenu* root = t.Root();
    root->AddItem("Reset");
    root->AddSeparator();
    root->AddItem("---", IPopupMenu::kChecked);
    for (const char* c : kChords) root->AddItem(c);
    return root;
}

// A small tree for navigation: 0 "Bank" > (Load, Save, separator,
// Initialize), 1 separator, 2 "Locked" (disabled), 3 "Page" > (Copy ...,
// Paste), 4 "Leaf".
struct SmallTree {
    // The root rows are 0 Bank, 1 separator, 2 Locked (disabled), 3 Page and 4 Leaf. Keyboard
    // moves skip rows 1 and 2, so Down from row 0 goes straight to row 3.
    IPopupMenu root, bank, page;
    SmallTree() {
        bank.AddItem("Load");
        bank.AddItem("Save");
        bank.AddSeparator();
        bank.AddItem("Initialize");
        page.AddItem("Copy ...");
        page.AddItem("Paste");
        root.AddItem("Bank", &bank);
        root.AddSeparator();
        root.AddItem("Locked", IPopupMenu::kDisabled);
        root.AddItem("Page", &page);
        root.AddItem("Leaf");
        // Every test expects -1 in all three menus until something is chosen, so the stale 7
        // proves that starting a session clears the chosen index of every menu in the tree.
        for (IPopupMenu* m : {&root, &bank, &page}) m->SetChosenItemIdx(7);  // left over from an earlier use
    }
    // The order is root, bank, page, the same order as the chosen vectors in the test cases.
    std::vector<int> Chosen() const {
        return {root.GetChosenItemIdx(), bank.GetChosenItemIdx(), page.GetChosenItemIdx()};
    }
};

// ---- The editor window: a draw bitmap that must never change, and the overlay ----

uint64_t Fingerprint(const LICE_SysBitmap& b) {
    // Each pixel, row by row, is XORed into a 64-bit state, which is then multiplied by a fixed
    // odd constant. Equal fingerprints therefore mean, barring a collision, identical bitmaps. Any
    // overlay write into the draw bitmap would show up as a changed value.
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) h = (h ^ b.GetPixel(x, y)) * 1099511628211ull;
    return h;
}

struct Window {
    LICE_SysBitmap draw;
    ModalOverlay overlay;
    uint64_t drawPrint;

    // The defaults make the editor size at half scale. Every test builds a fresh Window, so no
    // overlay content or pending damage carries over from one test to the next.
    Window(int w = kW, int h = kH) : draw(w, h) {
        // Something like the editor: panels, a row of boxes and a step grid.
        draw.Clear(0xFF23272E);
        // Opaque fills in copy mode: the draw bitmap has no transparent pixels, so in Compose
        // output any pixel that differs from it can only come from the overlay.
        LICE_FillRect(&draw, 4, 4, w - 8, h / 8, 0xFF384250, 1.0f, LICE_BLIT_MODE_COPY);
        for (int i = 0; i < 8; ++i)
            LICE_FillRect(&draw, 8 + i * (w / 9), h / 5, w / 11, h / 16, 0xFF4E6A8A, 1.0f, LICE_BLIT_MODE_COPY);
        // The grid alternates two greens by (x / 7 + y) % 3, so the fingerprint depends on the
        // positions of the cells and not just on how many there are.
        for (int y = h / 2; y < h - 6; y += h / 24)
            for (int x = 8; x < w - 12; x += w / 34)
                LICE_FillRect(&draw, x, y, w / 40, h / 30, (x / 7 + y) % 3 ? 0xFF2F5F4F : 0xFF6FBF8F, 1.0f,
                              LICE_BLIT_MODE_COPY);
        // The fingerprint is taken after all painting and before the overlay is used; the tests
        // compare Fingerprint(draw) against this value after every Show.
        drawPrint = Fingerprint(draw);
        // The overlay bitmap matches the draw bitmap's size, so they share coordinates.
        // TakeDamage(nullptr) empties any pending damage, and the overlay test relies on this when
        // it expects its first damage to equal the root menu's box.
        overlay.Resize(w, h);
        overlay.TakeDamage(nullptr);
    }

    // The composed picture as PNG under out/modal/, for a person to open.
    bool Png(const std::string& name) {
        // The overlay is composed into a separate frame over the full rectangle, so draw itself
        // stays untouched.
        LICE_SysBitmap frame(draw.Width(), draw.Height());
        overlay.Compose(draw, &frame, IRECT(0, 0, draw.Width() - 1, draw.Height() - 1));
        std::error_code ec;
        // The error_code overload does not throw when the folder exists or cannot be made; a
        // failure then surfaces as a failed WritePng below.
        std::filesystem::create_directories(CINDRAL_MODAL_PNG_DIR, ec);
        const std::string path = std::string(CINDRAL_MODAL_PNG_DIR) + "/" + name + ".png";
        std::string error;
        const bool ok = WritePng(&frame, path.c_str(), &error);
        // A failed write marks the test failed with the path and the reason, but the caller goes
        // on; the return value is there for any caller that wants to stop.
        EXPECT_TRUE(ok) << path << ": " << error;
        return ok;
    }
};

// ---- Menus ----

// Every menu of the plug-in inside the editor at 50 %, driven by keys into
// the state a picture should show.
TEST(ModalUiTest, MenusStayInsideTheEditorAtHalfScale) {
    // kAny skips that check for a case. Each flip is tested against the deepest menu's parent
    // entry.
    enum Tri { kNo, kYes, kAny };
    const int D = kModalKeyDown, U = kModalKeyUp, R = kModalKeyRight;
    struct Case {
        const char* name;
        std::function<IPopupMenu*(MenuTree&)> build;
        IRECT anchor;
        std::vector<int> keys;
        int levels;
        Tri flippedLeft, flippedUp, scrolls;  // of the deepest menu
    } cases[] = {
        // The fifth octave opened; its checked A2 highlighted.
        {"note-menu",
         [](MenuTree& t) { return NoteMenu(t, 57); },
         IRECT(40, 60, 120, 74),
         {D, D, D, D, D, D, D, R, D, D, D, D, D, D, D, D, D},
         2,
         kNo,
         kAny,
         kNo},
        // A box near the bottom-right corner: the menu opens above, the last
        // octave to the left and upward.
        {"note-menu-flipped",
         [](MenuTree& t) { return NoteMenu(t, 100); },
         IRECT(400, 262, 470, 276),
         {U, R},
         2,
         kYes,
         kYes,
         kNo},
        // The second group of 16 programs fits the window whole; Up wraps
        // to its last entry.
        {"program-chooser",
         [](MenuTree& t) { return ProgramChooser(t, 20); },
         IRECT(30, 30, 140, 44),
         {D, D, D, D, R, U},
         2,
         kNo,
         kAny,
         kNo},
        // The main menu from its button in the top-right corner: submenus
        // open to the left, and "Debug info" upward as well.
        {"main-menu",
         [](MenuTree& t) { return MainMenu(t); },
         IRECT(440, 4, 478, 18),
         {D, D, D, D, D, D, R, D},
         2,
         kYes,
         kYes,
         kNo},
        {"main-menu-program",
         [](MenuTree& t) { return MainMenu(t); },
         IRECT(4, 4, 60, 18),
         {D, D, R},
         2,
         kNo,
         kNo,
         kNo},
        // 35 entries: the menu scrolls; Up wraps to the last one.
        {"chord-menu-scrolled",
         [](MenuTree& t) { return ChordMenu(t); },
         IRECT(200, 100, 260, 114),
         {U},
         1,
         kAny,
         kAny,
         kYes},
    };
    // One menu tree and one Window per case, because choosing writes into the tree and showing a
    // session changes the overlay. In "note-menu", seven Downs visit rows 0, 1, 3, 4, 5, 6, 7 and
    // stop on group 48..59, which is the fifth octave. R enters it on row 0, and nine Downs reach
    // row 9, note 57, which is A2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuTree tree;
        IPopupMenu* root = c.build(tree);
        Window w;
        PopupMenuSession s(root, c.anchor, kW, kH, StyleAt(0.5f));
        for (int k : c.keys) s.Handle(ModalInput::Key(k));
        // None of the key lists chooses anything or dismisses the menu, so the session is still
        // open and its geometry can be read.
        ASSERT_FALSE(s.Done());
        ASSERT_EQ(s.OpenLevels(), c.levels);
        for (int l = 0; l < s.OpenLevels(); ++l) EXPECT_TRUE(InsideWindow(s.LevelBox(l))) << "level " << l;
        // The keyboard's item is always in view.
        const int deepest = s.OpenLevels() - 1;
        // An empty ItemRect is how the session reports a row that is scrolled out of view (see the
        // scrolling test), so this checks that the highlighted row is visible.
        EXPECT_FALSE(s.ItemRect(deepest, s.LevelHot(deepest)).Empty());
        const IRECT box = s.LevelBox(deepest);
        if (deepest > 0) {
            const IRECT parent = s.LevelBox(deepest - 1);
            const IRECT entry = s.ItemRect(deepest - 1, s.LevelHot(deepest - 1));
            ASSERT_FALSE(entry.Empty());
            if (c.flippedLeft == kYes) {
                // Flipped left means the whole submenu lies to the left of its parent, not merely
                // overlapping it.
                EXPECT_LT(box.R, parent.L);
            }
            if (c.flippedLeft == kNo) {
                EXPECT_GT(box.L, parent.R);
            }
            if (c.flippedUp == kYes) {
                // Flipped up means the submenu starts above its entry yet still reaches down at
                // least to the entry's bottom edge.
                EXPECT_LT(box.T, entry.T);
                EXPECT_GE(box.B, entry.B);
            }
            if (c.flippedUp == kNo) {
                EXPECT_EQ(box.T, entry.T - 1);  // first row beside the entry
            }
        }
        if (c.scrolls != kAny) {
            EXPECT_EQ(s.LevelScrolls(deepest), c.scrolls == kYes);
            if (c.scrolls == kYes) {
                // A scrolling menu takes the whole window height: 295 rows of pixels at this size.
                EXPECT_EQ(box.B - box.T + 1, kH);
                // After Up has wrapped to the last chord, the first visible row must have moved
                // past row 0.
                EXPECT_GT(s.LevelFirst(deepest), 0);
            }
        }
        // Show renders the session into the overlay only. The unchanged fingerprint proves that,
        // and the PNG is for a person to look at.
        w.overlay.Show(&s);
        EXPECT_EQ(Fingerprint(w.draw), w.drawPrint);
        w.Png(c.name);
    }
}

// The expected sizes show the fraction being dropped: 13 x 1.5 = 19.5 gives 19. At 0.5 the
// product, 6.5, is below the floor of 13, so 13 is used.
TEST(ModalUiTest, MenuTextIsThirteenPixelsTimesTheScaleButNeverSmaller) {
    struct Case {
        float scale;
        int size;
    } cases[] = {{0.5f, 13}, {1.0f, 13}, {1.5f, 19}, {2.0f, 26}, {4.0f, 52}};
    for (const Case& c : cases) {
        SmallTree t;
        // The window is the editor's 964 x 591 at each scale, so at 4.0 it is 3856 x 2364.
        const int w = static_cast<int>(964 * c.scale), h = static_cast<int>(591 * c.scale);
        PopupMenuSession s(&t.root, IRECT(10, 10, 40, 20), w, h, StyleAt(c.scale));
        LICE_SysBitmap overlay(w, h);
        std::vector<DrawTextRecord> log;
        SetDrawTextLog(&log);
        s.Render(&overlay);
        SetDrawTextLog(nullptr);
        // Four texts: Bank, Locked, Page and Leaf. The disabled row is still drawn; only the
        // separator has no text.
        ASSERT_EQ(log.size(), 4u) << c.scale;  // every item but the separator
        for (const DrawTextRecord& r : log) EXPECT_EQ(r.size, c.size) << c.scale << " " << r.text;
        EXPECT_EQ(log[0].text, "Bank");
    }
}

// hot -1 means nothing is highlighted yet. In "separator and disabled item skipped", D goes to row
// 0 and the next D skips rows 1 and 2 to reach row 3, Page. In "into the other submenu", L goes
// back to Bank, D moves to Page, R enters it on row 0, D moves to Paste, and E writes 1 into the
// page menu.
TEST(ModalUiTest, KeyboardNavigation) {
    const int D = kModalKeyDown, U = kModalKeyUp, L = kModalKeyLeft, R = kModalKeyRight, E = kModalKeyEnter,
              X = kModalKeyEscape;
    struct Case {
        const char* name;
        std::vector<int> keys;
        int levels, active, hot;  // hot: in the active menu; levels 0: done
        std::vector<int> chosen;  // root, bank, page
    } cases[] = {
        {"nothing yet", {}, 1, 0, -1, {-1, -1, -1}},
        {"down takes the first", {D}, 1, 0, 0, {-1, -1, -1}},
        {"separator and disabled item skipped", {D, D}, 1, 0, 3, {-1, -1, -1}},
        {"up wraps to the last", {U}, 1, 0, 4, {-1, -1, -1}},
        {"down wraps to the first", {D, D, D, D}, 1, 0, 0, {-1, -1, -1}},
        {"right enters a submenu", {D, R}, 2, 1, 0, {-1, -1, -1}},
        {"enter enters a submenu", {D, E}, 2, 1, 0, {-1, -1, -1}},
        {"up wraps inside the submenu", {D, R, U}, 2, 1, 3, {-1, -1, -1}},
        {"left leaves it", {D, R, L}, 1, 0, 0, {-1, -1, -1}},
        {"escape closes one level", {D, R, X}, 1, 0, 0, {-1, -1, -1}},
        {"escape twice dismisses", {D, R, X, X}, 0, 0, -1, {-1, -1, -1}},
        {"escape at the top dismisses", {X}, 0, 0, -1, {-1, -1, -1}},
        {"enter chooses in the submenu", {D, R, D, E}, 0, 0, -1, {-1, 1, -1}},
        {"enter chooses at the top", {D, D, D, E}, 0, 0, -1, {4, -1, -1}},
        {"right on an item without submenu", {D, D, R, R}, 2, 1, 0, {-1, -1, -1}},
        {"left at the top", {L}, 1, 0, -1, {-1, -1, -1}},
        {"enter with nothing highlighted", {E}, 1, 0, -1, {-1, -1, -1}},
        {"moving on closes the submenu", {D, R, L, D}, 1, 0, 3, {-1, -1, -1}},
        {"into the other submenu", {D, R, L, D, R, D, E}, 0, 0, -1, {-1, -1, 1}},
    };
    // A fresh SmallTree per case, because choosing writes into the tree and the stale 7s must be
    // there for each session to clear.
    for (const Case& c : cases) {
        SmallTree t;
        PopupMenuSession s(&t.root, IRECT(10, 10, 60, 24), kW, kH, StyleAt(0.5f));
        for (int k : c.keys) s.Handle(ModalInput::Key(k));
        EXPECT_EQ(s.Done(), c.levels == 0) << c.name;
        if (c.levels > 0) {
            EXPECT_EQ(s.OpenLevels(), c.levels) << c.name;
            EXPECT_EQ(s.ActiveLevel(), c.active) << c.name;
            EXPECT_EQ(s.LevelHot(c.active), c.hot) << c.name;
        }
        EXPECT_EQ(t.Chosen(), c.chosen) << c.name;
        IPopupMenu* menus[] = {&t.root, &t.bank, &t.page};
        IPopupMenu* holder = nullptr;
        // The holder is the menu whose chosen index is set; with at most one such menu, it is the
        // menu that Chosen() must return, or nullptr when nothing was chosen.
        for (int i = 0; i < 3; ++i)
            if (c.chosen[static_cast<size_t>(i)] >= 0) holder = menus[i];
        EXPECT_EQ(s.Chosen(), holder) << c.name;
    }
}

TEST(ModalUiTest, HoverOpensASubmenuAndAClickChoosesInIt) {
    SmallTree t;
    PopupMenuSession s(&t.root, IRECT(10, 10, 60, 24), kW, kH, StyleAt(0.5f));
    // Hovering over row 3, Page, opens its submenu without a click.
    const IRECT page = s.ItemRect(0, 3);
    s.Handle(ModalInput::Move(CentreX(page), CentreY(page)));
    ASSERT_EQ(s.OpenLevels(), 2);
    EXPECT_EQ(s.LevelMenu(1), &t.page);

    // Another entry opens its own submenu in place of the first.
    const IRECT bank = s.ItemRect(0, 0);
    // Hovering over another entry that has a submenu replaces level 1 rather than adding a third
    // level.
    s.Handle(ModalInput::Move(CentreX(bank), CentreY(bank)));
    ASSERT_EQ(s.OpenLevels(), 2);
    EXPECT_EQ(s.LevelMenu(1), &t.bank);

    const IRECT save = s.ItemRect(1, 1);
    s.Handle(ModalInput::Move(CentreX(save), CentreY(save)));
    EXPECT_EQ(s.LevelHot(1), 1);
    // Back on its entry the submenu stays.
    s.Handle(ModalInput::Move(CentreX(bank), CentreY(bank)));
    EXPECT_EQ(s.OpenLevels(), 2);
    s.Handle(ModalInput::Move(CentreX(save), CentreY(save)));
    // The full press and release on Save writes index 1 into the bank menu and finishes the
    // session.
    s.Handle(ModalInput::Press(CentreX(save), CentreY(save)));
    s.Handle(ModalInput::Release(CentreX(save), CentreY(save)));
    ASSERT_TRUE(s.Done());
    EXPECT_EQ(s.Chosen(), &t.bank);
    EXPECT_EQ(t.Chosen(), (std::vector<int>{-1, 1, -1}));
}

TEST(ModalUiTest, ClicksThatChooseNothing) {
    struct Case {
        const char* name;
        int item;  // an item of the root, or -1 for a point outside every menu
        bool dismissed;
        int levels;
    } cases[] = {
        {"on the separator", 1, false, 1},
        {"on the disabled item", 2, false, 1},
        {"on a submenu entry", 3, false, 2},
        {"outside", -1, true, 0},
    };
    for (const Case& c : cases) {
        SmallTree t;
        PopupMenuSession s(&t.root, IRECT(10, 10, 60, 24), kW, kH, StyleAt(0.5f));
        // (400, 250) is chosen to lie far from a menu anchored at (10, 10) in a 482 x 295 window;
        // a press and release there must dismiss the session.
        const IRECT r = c.item >= 0 ? s.ItemRect(0, c.item) : IRECT(400, 250, 400, 250);
        s.Handle(ModalInput::Press(CentreX(r), CentreY(r)));
        s.Handle(ModalInput::Release(CentreX(r), CentreY(r)));
        EXPECT_EQ(s.Done(), c.dismissed) << c.name;
        EXPECT_EQ(s.Chosen(), nullptr) << c.name;
        EXPECT_EQ(t.Chosen(), (std::vector<int>{-1, -1, -1})) << c.name;
        if (!c.dismissed) {
            EXPECT_EQ(s.OpenLevels(), c.levels) << c.name;
        }
    }
}

TEST(ModalUiTest, TheReleaseOfTheOpeningPressChoosesNothing) {
    SmallTree t;
    // The menu opens right under the pointer that pressed the anchor.
    PopupMenuSession s(&t.root, IRECT(10, 10, 60, 10), kW, kH, StyleAt(0.5f));
    const IRECT leaf = s.ItemRect(0, 4);
    // A release arriving without a press the session has seen is treated as the end of the click
    // that opened the menu, so it chooses nothing and the menu stays open.
    s.Handle(ModalInput::Release(CentreX(leaf), CentreY(leaf)));
    EXPECT_FALSE(s.Done());
    // A real click on it chooses.
    s.Handle(ModalInput::Press(CentreX(leaf), CentreY(leaf)));
    s.Handle(ModalInput::Release(CentreX(leaf), CentreY(leaf)));
    EXPECT_EQ(s.Chosen(), &t.root);
    EXPECT_EQ(t.Chosen(), (std::vector<int>{4, -1, -1}));
}

TEST(ModalUiTest, LosingTheFocusOrAnEmptyMenuDismisses) {
    SmallTree t;
    PopupMenuSession s(&t.root, IRECT(10, 10, 60, 24), kW, kH, StyleAt(0.5f));
    s.Handle(ModalInput::Key(kModalKeyDown));
    // Losing the focus dismisses the menu even with row 0 highlighted, and nothing is written into
    // the tree.
    s.Handle(ModalInput::FocusLost());
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(t.Chosen(), (std::vector<int>{-1, -1, -1}));

    // A menu with no items finishes at once with empty bounds, so it never draws. A null root
    // finishes at once as well.
    IPopupMenu empty;
    PopupMenuSession none(&empty, IRECT(10, 10, 60, 24), kW, kH, StyleAt(0.5f));
    EXPECT_TRUE(none.Done());
    EXPECT_EQ(none.Chosen(), nullptr);
    EXPECT_TRUE(none.Bounds().Empty());
    PopupMenuSession null(nullptr, IRECT(), kW, kH, StyleAt(0.5f));
    EXPECT_TRUE(null.Done());
}

TEST(ModalUiTest, ATallMenuScrollsWithItsArrowRowsTheWheelAndTheKeys) {
    MenuTree tree;
    IPopupMenu* root = ChordMenu(tree);
    PopupMenuSession s(root, IRECT(200, 100, 260, 114), kW, kH, StyleAt(0.5f));
    // 35 rows do not fit, so the root menu fills rows 0..kH-1 and gains the two arrow rows.
    ASSERT_TRUE(s.LevelScrolls(0));
    EXPECT_EQ(s.LevelBox(0).T, 0);
    EXPECT_EQ(s.LevelBox(0).B, kH - 1);
    const IRECT up = s.ArrowRect(0, false), down = s.ArrowRect(0, true);
    ASSERT_FALSE(up.Empty());
    ASSERT_FALSE(down.Empty());

    // Down through every entry and around twice: the highlighted entry is
    // always in view, and entries scrolled away take no clicks.
    for (int k = 0; k < 70; ++k) {
        s.Handle(ModalInput::Key(kModalKeyDown));
        ASSERT_FALSE(s.ItemRect(0, s.LevelHot(0)).Empty()) << "step " << k;
    }
    while (s.LevelHot(0) != 0) s.Handle(ModalInput::Key(kModalKeyUp));
    // Up from row 0 wraps to row 34, which scrolls the menu to its lowest position. maxFirst
    // records that first visible row, and row 0 is now out of view.
    s.Handle(ModalInput::Key(kModalKeyUp));  // from the top entry around to the last one
    EXPECT_EQ(s.LevelHot(0), root->GetNItems() - 1);
    const int maxFirst = s.LevelFirst(0);
    EXPECT_GT(maxFirst, 0);
    EXPECT_TRUE(s.ItemRect(0, 0).Empty());

    // The wheel is aimed 40 pixels below the up arrow so that it lands inside the menu. A positive
    // delta scrolls up, and 100 stops at row 0. A negative delta scrolls down, one row for -1.
    s.Handle(ModalInput::Wheel(CentreX(up), CentreY(up) + 40, 100));
    EXPECT_EQ(s.LevelFirst(0), 0);
    s.Handle(ModalInput::Wheel(CentreX(up), CentreY(up) + 40, -1));
    EXPECT_EQ(s.LevelFirst(0), 1);
    // A press on the down arrow scrolls one row at once, and its release neither chooses nor
    // dismisses.
    s.Handle(ModalInput::Press(CentreX(down), CentreY(down)));
    EXPECT_EQ(s.LevelFirst(0), 2);
    s.Handle(ModalInput::Release(CentreX(down), CentreY(down)));
    EXPECT_FALSE(s.Done());
    // -100 stops at maxFirst, and the down arrow does nothing more there.
    s.Handle(ModalInput::Wheel(CentreX(up), CentreY(up) + 40, -100));
    EXPECT_EQ(s.LevelFirst(0), maxFirst);
    s.Handle(ModalInput::Press(CentreX(down), CentreY(down)));
    EXPECT_EQ(s.LevelFirst(0), maxFirst);

    // Resting on the up row scrolls one entry every 60 ms.
    s.Handle(ModalInput::Move(CentreX(up), CentreY(up)));
    // The auto-scroll timer adds up ticks: 59 ms does nothing, 1 more ms makes 60 and scrolls one
    // row, and 120 ms scrolls two more, reaching maxFirst - 3.
    s.Handle(ModalInput::Tick(59));
    EXPECT_EQ(s.LevelFirst(0), maxFirst);
    s.Handle(ModalInput::Tick(1));
    EXPECT_EQ(s.LevelFirst(0), maxFirst - 1);
    s.Handle(ModalInput::Tick(120));
    EXPECT_EQ(s.LevelFirst(0), maxFirst - 3);
    // Moving off the arrow stops the timer, so 600 ms scrolls nothing.
    s.Handle(ModalInput::Move(200, 150));
    s.Handle(ModalInput::Tick(600));
    EXPECT_EQ(s.LevelFirst(0), maxFirst - 3);

    // A click lands on the entry drawn under the pointer.
    const int first = s.LevelFirst(0);
    // ItemRect gives the scrolled position of a row, so a click at its centre must choose that
    // row's index, first + 2, and not the row that would sit there unscrolled.
    const IRECT row = s.ItemRect(0, first + 2);
    s.Handle(ModalInput::Move(CentreX(row), CentreY(row)));
    s.Handle(ModalInput::Press(CentreX(row), CentreY(row)));
    s.Handle(ModalInput::Release(CentreX(row), CentreY(row)));
    EXPECT_EQ(s.Chosen(), root);
    EXPECT_EQ(root->GetChosenItemIdx(), first + 2);
}

// Invariants over random input on the plug-in's trees, in windows of many
// sizes: every menu stays inside the window, the keyboard's entry stays in
// view, and at the end the choice sits in at most one menu, the one the
// session names.
TEST(ModalUiTest, MenuInvariantsOverRandomInput) {
    // The fixed seed makes every run repeat exactly, so a failure message with its run and step
    // can be reproduced.
    std::mt19937 rng(20240611);
    const std::function<IPopupMenu*(MenuTree&)> builders[] = {
        [](MenuTree& t) { return NoteMenu(t, 60); }, [](MenuTree& t) { return ProgramChooser(t, 3); },
        [](MenuTree& t) { return MainMenu(t); }, [](MenuTree& t) { return ChordMenu(t); }};
    const int keys[] = {kModalKeyUp, kModalKeyDown, kModalKeyLeft, kModalKeyRight, kModalKeyEnter, kModalKeyEscape};
    for (int run = 0; run < 300; ++run) {
        MenuTree tree;
        IPopupMenu* root = builders[run % 4](tree);
        // Index 3 is set in every menu beforehand; the end check allows at most one holder, so the
        // session must clear the others.
        for (IPopupMenu& m : tree.menus) m.SetChosenItemIdx(3);
        // The editor's size at its scale, give or take; every tenth window is
        // far too small to hold even one row, where only the boxes are checked.
        const float scale = 0.5f + static_cast<float>(rng() % 4) * 0.5f;
        const bool tiny = run % 10 == 9;
        const float size = tiny ? 0.05f : static_cast<float>(60 + rng() % 60) / 100.0f;
        const int w = static_cast<int>(964 * scale * size), h = static_cast<int>(591 * scale * size);
        // The anchor can reach to ax + 30 and ay + 12, past the window's edge, so placement is
        // also tested for an anchor that is partly outside.
        const int ax = static_cast<int>(rng() % static_cast<unsigned>(w));
        const int ay = static_cast<int>(rng() % static_cast<unsigned>(h));
        PopupMenuSession s(root, IRECT(ax, ay, ax + 30, ay + 12), w, h, StyleAt(scale));
        for (int step = 0; step < 60 && !s.Done(); ++step) {
            const int x = static_cast<int>(rng() % static_cast<unsigned>(w));
            const int y = static_cast<int>(rng() % static_cast<unsigned>(h));
            // Values 5..7 send a key, so about three steps in eight are keys, drawn evenly from
            // the six keys.
            const unsigned what = rng() % 8;
            int lastKey = 0;
            switch (what) {
                case 0: s.Handle(ModalInput::Press(x, y)); break;
                case 1: s.Handle(ModalInput::Release(x, y)); break;
                case 2: s.Handle(ModalInput::Wheel(x, y, static_cast<int>(rng() % 5) - 2)); break;
                case 3: s.Handle(ModalInput::Tick(static_cast<int>(rng() % 200))); break;
                case 4: s.Handle(ModalInput::Move(x, y)); break;
                default:
                    lastKey = keys[rng() % 6];
                    s.Handle(ModalInput::Key(lastKey));
                    break;
            }
            if (s.Done()) break;
            for (int l = 0; l < s.OpenLevels(); ++l)
                ASSERT_TRUE(InsideWindow(s.LevelBox(l), w, h)) << "run " << run << " level " << l;
            // Up and Down bring the entry they highlight into view (the wheel may
            // scroll it away again).
            const int active = s.ActiveLevel();
            // Only Up and Down, and not in tiny windows, promise that the highlighted row is
            // visible. Mouse steps and the wheel may legitimately scroll it away.
            if (!tiny && what >= 5 && s.LevelHot(active) >= 0 && (lastKey == kModalKeyUp || lastKey == kModalKeyDown)) {
                ASSERT_FALSE(s.ItemRect(active, s.LevelHot(active)).Empty()) << "run " << run << " step " << step;
            }
        }
        // Only the menu the session names may keep a chosen index, and that index must be
        // choosable (not a separator or a disabled row). With nothing chosen, every menu must have
        // been cleared.
        int holders = 0;
        for (IPopupMenu& m : tree.menus)
            if (m.GetChosenItemIdx() >= 0) {
                ++holders;
                EXPECT_EQ(&m, s.Chosen()) << "run " << run;
                EXPECT_TRUE(m.IsItemChoosable(m.GetChosenItemIdx())) << "run " << run;
            }
        EXPECT_EQ(holders, s.Chosen() ? 1 : 0) << "run " << run;
    }
}

// ---- The overlay ----

TEST(ModalUiTest, TheOverlayComposesOverTheDrawBitmapAndLeavesNoTrace) {
    Window w;
    SmallTree t;
    PopupMenuSession s(&t.root, IRECT(100, 40, 160, 54), kW, kH, StyleAt(0.5f));
    // Show renders the root menu and records its box as damage. TakeDamage hands that box over
    // once and then reports nothing until the next change.
    w.overlay.Show(&s);
    IRECT damage;
    ASSERT_TRUE(w.overlay.TakeDamage(&damage));
    const IRECT root = s.LevelBox(0);
    EXPECT_EQ(damage, root);
    EXPECT_FALSE(w.overlay.TakeDamage(&damage));

    LICE_SysBitmap frame(kW, kH);
    w.overlay.Compose(w.draw, &frame, IRECT(0, 0, kW - 1, kH - 1));
    // Every pixel inside the menu box must come from the overlay and be fully opaque. Every pixel
    // outside must equal the draw bitmap, so Compose changes nothing outside the session's area.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool in = x >= root.L && x <= root.R && y >= root.T && y <= root.B;
            const LICE_pixel want = in ? w.overlay.Bitmap().GetPixel(x, y) : w.draw.GetPixel(x, y);
            ASSERT_EQ(frame.GetPixel(x, y), want) << x << "," << y;
            if (in) {
                ASSERT_EQ(want >> 24, 0xFFu) << x << "," << y;
            }
        }

    // A submenu opens and closes again: its area is damage both times and
    // holds nothing afterwards.
    s.Handle(ModalInput::Key(kModalKeyDown));
    s.Handle(ModalInput::Key(kModalKeyRight));
    w.overlay.Show(&s);
    const IRECT sub = s.LevelBox(1);
    ASSERT_TRUE(w.overlay.TakeDamage(&damage));
    EXPECT_LE(damage.L, std::min(root.L, sub.L));
    EXPECT_GE(damage.R, std::max(root.R, sub.R));
    // Escape closes the submenu. Its old area is damage again, and the overlay must hold zero
    // pixels there. Columns up to root.R are skipped because the root menu still draws where the
    // two boxes overlap.
    s.Handle(ModalInput::Key(kModalKeyEscape));
    w.overlay.Show(&s);
    ASSERT_TRUE(w.overlay.TakeDamage(&damage));
    EXPECT_GE(damage.R, sub.R);
    EXPECT_GE(damage.B, sub.B);
    for (int y = sub.T; y <= sub.B; ++y)
        for (int x = std::max(sub.L, root.R + 1); x <= sub.R; ++x)
            ASSERT_EQ(w.overlay.Bitmap().GetPixel(x, y), 0u) << x << "," << y;

    // After Hide, the composed frame must equal the draw bitmap exactly, so no menu pixel is left
    // behind.
    w.overlay.Hide();
    ASSERT_TRUE(w.overlay.TakeDamage(&damage));
    w.overlay.Compose(w.draw, &frame, IRECT(0, 0, kW - 1, kH - 1));
    EXPECT_EQ(Fingerprint(frame), w.drawPrint);
    EXPECT_EQ(Fingerprint(w.draw), w.drawPrint);
}

// ---- Message box ----

TEST(ModalUiTest, MessageBoxShowsCaptionLinesAndOk) {
    Window w;
    // The text contains a CR LF pair; Lines() splits on it and keeps neither character in the two
    // lines.
    MessageBoxSession box("Can't change parameter,\r\nsince current Chain is '---'", "Cindral", kW, kH, StyleAt(0.5f));
    EXPECT_EQ(box.Lines(), (std::vector<std::string>{"Can't change parameter,", "since current Chain is '---'"}));
    const IRECT b = box.Bounds(), ok = box.ButtonRect();
    EXPECT_TRUE(InsideWindow(b));
    // kW - 1 = 481 is odd, so an exact centre is impossible; L + R may differ from it by one. The
    // same holds vertically, with 294 allowed to differ by one.
    EXPECT_LE(std::abs((b.L + b.R) - (kW - 1)), 1);  // in the middle
    EXPECT_LE(std::abs((b.T + b.B) - (kH - 1)), 1);
    EXPECT_TRUE(ok.L > b.L && ok.R < b.R && ok.T > b.T && ok.B < b.B);

    std::vector<DrawTextRecord> log;
    SetDrawTextLog(&log);
    // The drawing order is the caption, then each line, then "OK". log[1] to log[3] are therefore
    // the two lines and the button, and their tops must increase in that order.
    w.overlay.Show(&box);
    SetDrawTextLog(nullptr);
    std::vector<std::string> texts;
    for (const DrawTextRecord& r : log) texts.push_back(r.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Cindral", "Can't change parameter,", "since current Chain is '---'", "OK"}));
    for (const DrawTextRecord& r : log) {
        // Drawn inside the box (the log has the box's own coordinates), each
        // line below the one before.
        EXPECT_GE(r.box.T, 0) << r.text;
        EXPECT_LT(r.box.T, b.B - b.T) << r.text;
    }
    EXPECT_LT(log[1].box.T, log[2].box.T);
    EXPECT_LT(log[2].box.T, log[3].box.T);
    EXPECT_EQ(Fingerprint(w.draw), w.drawPrint);
    w.Png("message-box");
}

TEST(ModalUiTest, MessageBoxCloses) {
    struct Case {
        const char* name;
        std::function<std::vector<ModalInput>(const IRECT& ok)> input;
        bool closed;
    } cases[] = {
        {"Enter", [](const IRECT&) { return std::vector<ModalInput>{ModalInput::Key(kModalKeyEnter)}; }, true},
        {"Escape", [](const IRECT&) { return std::vector<ModalInput>{ModalInput::Key(kModalKeyEscape)}; }, true},
        {"click on OK",
         [](const IRECT& ok) {
             // Only a press and a release that both fall on the button close the box. The two
             // cases after this one move one end of the click two to three pixels off the button.
             return std::vector<ModalInput>{ModalInput::Press(ok.L + 2, ok.T + 2),
                                            ModalInput::Release(ok.L + 2, ok.T + 2)};
         },
         true},
        {"pressed on OK, released beside it",
         [](const IRECT& ok) {
             return std::vector<ModalInput>{ModalInput::Press(ok.L + 2, ok.T + 2), ModalInput::Release(ok.L - 3, ok.T)};
         },
         false},
        {"pressed beside OK, released on it",
         [](const IRECT& ok) {
             return std::vector<ModalInput>{ModalInput::Press(ok.L - 3, ok.T), ModalInput::Release(ok.L + 2, ok.T + 2)};
         },
         false},
        {"a click outside the box",
         [](const IRECT&) {
             return std::vector<ModalInput>{ModalInput::Press(1, 1), ModalInput::Release(1, 1)};
         },
         false},
        {"another key", [](const IRECT&) { return std::vector<ModalInput>{ModalInput::Key('a')}; }, false},
        {"focus lost", [](const IRECT&) { return std::vector<ModalInput>{ModalInput::FocusLost()}; }, false},
    };
    for (const Case& c : cases) {
        MessageBoxSession box("Bank was initialized", "Cindral", kW, kH, StyleAt(0.5f));
        for (const ModalInput& in : c.input(box.ButtonRect())) box.Handle(in);
        EXPECT_EQ(box.Done(), c.closed) << c.name;
    }
}

// ---- Text entry ----

IText EntryStyle() {
    // A white background and a black foreground. The pixel check in the drawing test accepts
    // exactly these two opaque values inside the entry area.
    IText style("Oxanium Medium", 12, IColor(255, 200, 200, 200), kAlignCenter, kQualityDefault);
    style.mTextEntryBGColor = IColor(255, 255, 255, 255);
    style.mTextEntryFGColor = IColor(255, 0, 0, 0);
    return style;
}

class ModalUiEntryTest : public ::testing::Test {
protected:
    // The font is installed once for the whole suite, before any test draws text in "Oxanium
    // Medium".
    static void SetUpTestSuite() { InstallFont((gfxkit::FontsFolder() + "Oxanium-Medium.ttf").c_str()); }
    // 121 x 17 pixels, inclusive. The tests press at y = 58, a row inside it.
    const IRECT area{100, 50, 220, 66};
};

TEST_F(ModalUiEntryTest, Editing) {
    const int BS = kModalKeyBackspace, DEL = kModalKeyDelete, L = kModalKeyLeft, R = kModalKeyRight,
              HOME = kModalKeyHome, END = kModalKeyEnd;
    struct Case {
        const char* name;
        std::string initial;
        int maxLen;
        std::vector<int> keys;
        std::string text;
        int caret;
    } cases[] = {
        {"typing at the end", "Bass 1", 48, {BS, '2'}, "Bass 2", 6},
        {"home and delete", "Bass", 48, {HOME, DEL}, "ass", 0},
        {"left and insert", "Bas1", 48, {L, 's', ' '}, "Bass 1", 5},
        {"right stops at the end", "ab", 48, {R, R}, "ab", 2},
        {"backspace at the start", "ab", 48, {HOME, BS}, "ab", 0},
        {"delete at the end", "ab", 48, {DEL}, "ab", 2},
        {"end after home", "abc", 48, {HOME, END, 'd'}, "abcd", 4},
        {"at most maxLen characters", "abc", 4, {'d', 'e', 'f'}, "abcd", 4},
        {"a longer initial text is cut", "abcdef", 4, {}, "abcd", 4},
        {"no limit", "", 0, std::vector<int>(60, 'x'), std::string(60, 'x'), 60},
        {"only printable ASCII", "a", 48, {0x7F, 0x1F, 200, '\t', 0x10101}, "a", 1},
        {"a UTF-8 character is one step back", "B\xC3\xA9", 48, {BS}, "B", 1},
        {"and one step forward", "\xC3\xA9x", 48, {HOME, DEL}, "x", 0},
        {"a UTF-8 character is not cut by the limit", "ab\xC3\xA9", 3, {}, "ab", 2},
    };
    // The caret starts at the end of the initial text, and it counts bytes: "B\xC3\xA9" has its
    // caret at 3, and one Backspace removes both bytes. maxLen counts bytes too: "ab\xC3\xA9" is
    // four bytes, so a limit of 3 would split the character, and the whole character goes, which
    // leaves "ab". A limit of 0 means no limit.
    for (const Case& c : cases) {
        TextEntrySession e(area, EntryStyle(), c.initial, c.maxLen);
        for (int k : c.keys) e.Handle(ModalInput::Key(k));
        EXPECT_EQ(e.Text(), c.text) << c.name;
        EXPECT_EQ(e.Caret(), c.caret) << c.name;
        EXPECT_EQ(e.State(), TextEntrySession::kEditing) << c.name;
    }
}

TEST_F(ModalUiEntryTest, CommitAndCancel) {
    struct Case {
        const char* name;
        ModalInput input;
        int state;
    } cases[] = {
        {"Enter commits", ModalInput::Key(kModalKeyEnter), TextEntrySession::kCommit},
        {"losing the focus commits", ModalInput::FocusLost(), TextEntrySession::kCommit},
        {"Escape cancels", ModalInput::Key(kModalKeyEscape), TextEntrySession::kCancel},
        {"a press elsewhere cancels", ModalInput::Press(300, 200), TextEntrySession::kCancel},
        {"a right press elsewhere cancels", ModalInput::Press(10, 10, IMouseMod(false, true)),
         TextEntrySession::kCancel},
        {"a press inside keeps editing", ModalInput::Press(150, 58), TextEntrySession::kEditing},
        {"the wheel does nothing", ModalInput::Wheel(300, 200, 1), TextEntrySession::kEditing},
        {"moving does nothing", ModalInput::Move(300, 200), TextEntrySession::kEditing},
    };
    for (const Case& c : cases) {
        // The same initial text for every case, so the check below can show that text and state
        // are frozen after a decision.
        TextEntrySession e(area, EntryStyle(), "Bass 2", 48);
        e.Handle(c.input);
        EXPECT_EQ(e.State(), c.state) << c.name;
        EXPECT_EQ(e.Done(), c.state != TextEntrySession::kEditing) << c.name;
        // Once decided, the entry takes no more input.
        e.Handle(ModalInput::Key('x'));
        e.Handle(ModalInput::Key(kModalKeyEscape));
        if (c.state != TextEntrySession::kEditing) {
            EXPECT_EQ(e.Text(), "Bass 2") << c.name;
            EXPECT_EQ(e.State(), c.state) << c.name;
        }
    }
}

TEST_F(ModalUiEntryTest, APressInsideMovesTheCaret) {
    TextEntrySession e(area, EntryStyle(), "Bass 2", 48);
    // A press at the left edge puts the caret before the first character, and one at the right
    // edge puts it after the last, 6.
    e.Handle(ModalInput::Press(area.L, 58));
    EXPECT_EQ(e.Caret(), 0);
    e.Handle(ModalInput::Press(area.R, 58));
    EXPECT_EQ(e.Caret(), 6);
    e.Handle(ModalInput::Key(kModalKeyHome));
    e.Handle(ModalInput::Key(kModalKeyRight));
    e.Handle(ModalInput::Key(kModalKeyRight));
    // CaretX is the caret's pixel column; pressing at the column found for caret 2 must map back
    // to 2, so the two directions agree.
    const int x = e.CaretX();
    e.Handle(ModalInput::Key(kModalKeyEnd));
    e.Handle(ModalInput::Press(x, 58));
    EXPECT_EQ(e.Caret(), 2);
}

TEST_F(ModalUiEntryTest, DrawnWithoutAntiAliasingAndTheCaretInView) {
    Window w;
    TextEntrySession e(area, EntryStyle(), "Bass 1", 48);
    // Backspace and '2' turn "Bass 1" into "Bass 2", and the one drawn text is that final string.
    e.Handle(ModalInput::Key(kModalKeyBackspace));
    e.Handle(ModalInput::Key('2'));
    std::vector<DrawTextRecord> log;
    SetDrawTextLog(&log);
    w.overlay.Show(&e);
    SetDrawTextLog(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Bass 2");
    // The style asks for default quality, yet the entry is drawn non-anti-aliased, which keeps its
    // pixels to the two colours checked below.
    EXPECT_EQ(log[0].quality, kQualityNonAntiAliased);
    EXPECT_EQ(log[0].face, "Oxanium Medium");
    EXPECT_EQ(log[0].size, 12);

    // Only the two entry colours inside; the caret's column is dark over the
    // text's height, after the text's ink (or before it, at Home); nothing
    // outside the area.
    auto check = [&](bool caretAtEnd) {
        const LICE_SysBitmap& o = w.overlay.Bitmap();
        // inkL starts at the right edge and inkR at the left, so inkL < inkR holds only when text
        // ink was found in at least two columns other than the caret's.
        int caretInk = 0, inkL = area.R, inkR = area.L;
        for (int y = area.T; y <= area.B; ++y)
            for (int x = area.L; x <= area.R; ++x) {
                const LICE_pixel p = o.GetPixel(x, y);
                ASSERT_TRUE(p == 0xFFFFFFFFu || p == 0xFF000000u) << x << "," << y << " " << gfxkit::Hex(p);
                if (p != 0xFF000000u) continue;
                if (x == e.CaretX()) {
                    ++caretInk;
                } else {
                    inkL = std::min(inkL, x);
                    inkR = std::max(inkR, x);
                }
            }
        // At least eight dark pixels in the caret's column: a visible caret line at this 12-pixel
        // text size.
        EXPECT_GE(caretInk, 8);
        ASSERT_LT(inkL, inkR);
        if (caretAtEnd) {
            EXPECT_GT(e.CaretX(), inkR);
        } else {
            EXPECT_LT(e.CaretX(), inkL);
        }
        // Points one pixel outside the area must stay transparent, so the entry draws nothing
        // beyond its box.
        EXPECT_EQ(o.GetPixel(area.L - 1, area.T), 0u);
        EXPECT_EQ(o.GetPixel(area.R + 1, area.B), 0u);
        EXPECT_EQ(o.GetPixel(area.L, area.B + 1), 0u);
    };
    check(true);
    EXPECT_EQ(Fingerprint(w.draw), w.drawPrint);
    w.Png("text-entry");
    // After Home, the entry is shown again and the caret column must lie before the text's first
    // ink.
    e.Handle(ModalInput::Key(kModalKeyHome));
    w.overlay.Show(&e);
    check(false);

    // A text wider than the box scrolls so that the caret stays inside.
    TextEntrySession longer(area, EntryStyle(), "", 48);
    // Forty 'W's are wider than the 121-pixel box, so the text scrolls after each key to keep the
    // caret inside.
    for (int i = 0; i < 40; ++i) {
        longer.Handle(ModalInput::Key('W'));
        ASSERT_GE(longer.CaretX(), area.L) << i;
        ASSERT_LE(longer.CaretX(), area.R) << i;
    }
    // Home scrolls back, so the caret sits within 4 pixels of the left edge.
    longer.Handle(ModalInput::Key(kModalKeyHome));
    EXPECT_GE(longer.CaretX(), area.L);
    EXPECT_LE(longer.CaretX(), area.L + 4);
}

}  // namespace
}  // namespace cindral
