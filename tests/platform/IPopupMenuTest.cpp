/*
 * Pins down how IPopupMenu keeps check marks, enabled state, choosability and the chosen index.
 * FiveItems builds one fixed menu with a separator, a disabled item and a submenu entry, and
 * Checks reads back every position's check mark, so each case can compare the whole menu at once.
 * The tree test builds a shared and cyclic submenu graph and checks that SetChoiceInTree and
 * ClearChosenInTree end and touch the right menus. Clear is checked to drop both the items and the
 * choice.
 */
#include "platform/IPopupMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Positions 0..4: "A", separator, "B" (disabled), "C" with a submenu, "D".
struct FiveItems {
    // sub is declared first, so it is built before menu is given its address and destroyed after
    // menu.
    IPopupMenu sub;
    IPopupMenu menu;
    FiveItems() {
        sub.AddItem("sub");
        menu.AddItem("A");
        menu.AddSeparator();
        menu.AddItem("B", IPopupMenu::kDisabled);
        menu.AddItem("C", &sub);
        menu.AddItem("D");
    }
    // One entry per position from 0 to GetNItems() - 1, separator included, so expected vectors
    // have five entries.
    std::vector<bool> Checks() const {
        std::vector<bool> out;
        for (int i = 0; i < menu.GetNItems(); ++i) out.push_back(menu.IsItemChecked(i));
        return out;
    }
};

TEST(IPopupMenuTest, CheckItemExclusiveChecksOneAndIgnoresPositionsOutOfRange) {
    struct Case {
        const char* name;
        int index;
        // Out-of-range indexes must leave both starting checks as they were, while any valid index
        // clears the other checked item, even when that index is the separator or the submenu
        // entry.
        std::vector<bool> expected;  // starting from items 0 and 4 checked
    } cases[] = {
        {"first", 0, {true, false, false, false, false}},
        {"submenu entry", 3, {false, false, false, true, false}},
        {"last", 4, {false, false, false, false, true}},
        {"negative", -1, {true, false, false, false, true}},
        {"one past the end", 5, {true, false, false, false, true}},
        {"far past the end", 1000, {true, false, false, false, true}},
    };
    for (const Case& c : cases) {
        FiveItems m;
        m.menu.CheckItem(0, true);
        m.menu.CheckItem(4, true);
        m.menu.CheckItemExclusive(c.index);
        EXPECT_EQ(m.Checks(), c.expected) << c.name;
    }
}

TEST(IPopupMenuTest, WhatAUserCanPick) {
    FiveItems m;
    // Only plain enabled items count: the separator, the disabled B and the submenu entry C all
    // answer false.
    const bool choosable[] = {true, false, false, false, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.menu.IsItemChoosable(i), choosable[i]) << "position " << i;
    EXPECT_FALSE(m.menu.IsItemChoosable(-1));
    EXPECT_FALSE(m.menu.IsItemChoosable(5));
    // Enabling B makes it choosable, so disabled state alone was what kept it out.
    m.menu.EnableItem(2, true);
    EXPECT_TRUE(m.menu.IsItemChoosable(2));
    m.menu.EnableItem(4, false);
    EXPECT_FALSE(m.menu.IsItemChoosable(4));
    // Setters ignore positions out of range; questions about them answer false.
    m.menu.CheckItem(7, true);
    m.menu.EnableItem(-2, true);
    EXPECT_FALSE(m.menu.IsItemChecked(7));
    EXPECT_FALSE(m.menu.IsItemEnabled(-2));
    EXPECT_STREQ(m.menu.GetItemText(9), "");
}

TEST(IPopupMenuTest, TheChoiceStaysOnlyInTheMenuThatHoldsIt) {
    // A tree that reaches one submenu twice and holds itself further down.
    IPopupMenu root, a, b, shared;
    root.AddItem("a", &a);
    root.AddItem("b", &b);
    a.AddItem("shared", &shared);
    b.AddItem("shared", &shared);
    shared.AddItem("root again", &root);
    shared.AddItem("leaf");
    IPopupMenu* all[] = {&root, &a, &b, &shared};
    // Every menu starts at 5 so that a reset to -1 is visible on each one.
    for (IPopupMenu* m : all) m->SetChosenItemIdx(5);

    // The tree reaches shared twice and cycles back to root through shared, so the call has to end
    // despite the loop; only shared keeps index 1.
    root.SetChoiceInTree(&shared, 1);
    EXPECT_EQ(shared.GetChosenItemIdx(), 1);
    for (IPopupMenu* m : {&root, &a, &b}) EXPECT_EQ(m->GetChosenItemIdx(), -1);

    // With the same cycle in place, every menu ends at -1, including shared, which is reached by
    // two paths.
    root.ClearChosenInTree();
    for (IPopupMenu* m : all) EXPECT_EQ(m->GetChosenItemIdx(), -1);
}

TEST(IPopupMenuTest, ClearEmptiesTheMenuAndItsChoice) {
    FiveItems m;
    m.menu.SetChosenItemIdx(3);
    m.menu.Clear();
    EXPECT_EQ(m.menu.GetNItems(), 0);
    EXPECT_EQ(m.menu.GetChosenItemIdx(), -1);
    // Position 0 no longer exists after Clear, so GetItem returns null rather than an item.
    EXPECT_EQ(m.menu.GetItem(0), nullptr);
}

}  // namespace
