// The edit commands' fixed menus: each item's text beside its command code.
// An item's position in its menu, separators counted, is its code, so a
// table lists the items alone with their codes in ascending order and a
// gap in the codes stands for a separator. The main menu's chain submenus
// start at code 3 (their first item is "Copy ..."). Internal to the plug-in
// object's command files and the main menu.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

#include "platform/IPopupMenu.h"

namespace cindral {

// The host's own menu for the clicked parameter: the last item of the
// program, chain and chain-variation menus, in the VST 3 module only.
inline constexpr int kHostMenuCode = 13;

// Program menu codes.
enum ProgramCommand : int {
    kProgramLoad = 0,
    kProgramSave = 1,
    kProgramCopy = 3,
    kProgramPaste = 4,
    kProgramDuplicate = 5,
    kProgramInsert = 6,
    kProgramDelete = 7,
    kProgramInit = 9,
    kProgramShuffle = 10,
    kProgramClone = 11,
    kProgramHostMenu = kHostMenuCode,
};

// Page menu codes.
enum PageCommand : int { kPageCopy = 0, kPagePaste = 1, kPageInit = 3 };

// Chain and chain-variation menu codes, the main menu's chain submenus' too.
enum ChainCommand : int {
    kChainReset = 0,
    kChainSelect = 1,
    kChainCopy = 3,
    kChainPaste = 4,
    kChainDuplicate = 5,
    kChainInsert = 6,
    kChainDelete = 7,
    kChainInit = 9,
    kChainInitAll = 10,
    kChainClone = 11,
    kChainHostMenu = kHostMenuCode,
};

// An item of a fixed menu.
struct MenuRow {
    const char* text;
    int code;
};

// A submenu and the code of the item that holds it.
struct Submenu {
    int code;
    IPopupMenu* menu;
};

// Whether the codes ascend, as positions do. Each table is checked with it
// where it is written.
template <typename Row, size_t N>
constexpr bool CodesAscend(const Row (&rows)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (rows[i].code <= rows[i - 1].code) return false;
    return true;
}

// Appends `rows` to `menu`, each at the position its code names (less
// `firstCode`, the code of the menu's position 0), with separators in the
// gaps; an item whose code `submenus` names holds that submenu. Appending
// again continues the positions. Thread: the editor thread.
inline void AddMenuRows(IPopupMenu& menu, std::span<const MenuRow> rows, std::initializer_list<Submenu> submenus = {},
                        int firstCode = 0) {
    for (const MenuRow& row : rows) {
        while (firstCode + menu.GetNItems() < row.code) menu.AddSeparator();
        IPopupMenu* holds = nullptr;
        for (const Submenu& submenu : submenus)
            if (submenu.code == row.code) holds = submenu.menu;
        menu.AddItem(row.text, holds);
    }
}

// An item of a chain menu: the chain-variation menu's own text where it
// words the item otherwise.
struct ChainMenuRow {
    const char* text;
    int code;
    const char* variationText = nullptr;
};

// The rows as the chain menu words them, or the chain-variation menu.
template <size_t N>
std::array<MenuRow, N> ChainMenuWords(const ChainMenuRow (&rows)[N], bool variations) {
    std::array<MenuRow, N> words{};
    for (size_t i = 0; i < N; ++i) {
        const bool own = variations && rows[i].variationText != nullptr;
        words[i] = {own ? rows[i].variationText : rows[i].text, rows[i].code};
    }
    return words;
}

// The host's menu item, appended after a menu's last own item.
inline constexpr MenuRow kHostMenuRows[] = {{"VST3 popup menu", kHostMenuCode}};

// The program menu. The main menu's "Program" submenu is all of it but
// its last item, "Clone till the last".
inline constexpr MenuRow kProgramMenuRows[] = {
    {"Load from file (*.fxp)", kProgramLoad},
    {"Save to file (*.fxp)", kProgramSave},
    {"Copy ... ", kProgramCopy},
    {"Paste", kProgramPaste},
    {"Duplicate", kProgramDuplicate},
    {"Insert initial", kProgramInsert},
    {"Delete", kProgramDelete},
    {"Initialize", kProgramInit},
    {"Shuffle steps", kProgramShuffle},
    {"Clone till the last", kProgramClone},
};
static_assert(CodesAscend(kProgramMenuRows));

// The page menu, the main menu's "Page" submenu as well.
inline constexpr MenuRow kPageMenuRows[] = {{"Copy ...", kPageCopy}, {"Paste", kPagePaste}, {"Initialize", kPageInit}};
static_assert(CodesAscend(kPageMenuRows));

}  // namespace cindral
