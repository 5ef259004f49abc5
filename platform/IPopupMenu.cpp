/*
 * Items sit in one vector in display order, so an item's index is its command code and every
 * lookup goes through GetItem's bounds check. The chosen-position setters work on a tree of menus
 * linked only through items' submenu pointers: SetChoiceInTree clears every reachable menu with
 * ClearChosenInTree, then marks the holder.
 */
#include "platform/IPopupMenu.h"

#include <algorithm>

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int flags) {
    // Masking kSeparator out means only AddSeparator makes separators: flags kChecked | kSeparator
    // (6) are stored as kChecked (2).
    mItems.emplace_back(text, flags & ~kSeparator, nullptr);
    return &mItems.back();
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, IPopupMenu* submenu, int flags) {
    mItems.emplace_back(text, flags & ~kSeparator, submenu);
    return &mItems.back();
}

IPopupMenu::Item* IPopupMenu::AddSeparator() {
    // A separator takes a position like any item, so the items after it keep counting past it:
    // after "A", a separator and "B", "B" is at 2.
    mItems.emplace_back("", kSeparator, nullptr);
    return &mItems.back();
}

void IPopupMenu::Clear() {
    mItems.clear();
    mChosenItem = -1;
}

IPopupMenu::Item* IPopupMenu::GetItem(int index) {
    return index >= 0 && index < GetNItems() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

const IPopupMenu::Item* IPopupMenu::GetItem(int index) const {
    return index >= 0 && index < GetNItems() ? &mItems[static_cast<size_t>(index)] : nullptr;
}

const char* IPopupMenu::GetItemText(int index) const {
    const Item* item = GetItem(index);
    return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool checked) {
    if (Item* item = GetItem(index)) item->SetChecked(checked);
}

void IPopupMenu::CheckItemExclusive(int index) {
    if (!GetItem(index)) return;
    // Every item, separators and submenu entries included, is written: the one at index gets the
    // mark and the rest lose it.
    for (int i = 0; i < GetNItems(); ++i) mItems[static_cast<size_t>(i)].SetChecked(i == index);
}

bool IPopupMenu::IsItemChecked(int index) const {
    const Item* item = GetItem(index);
    return item && item->GetChecked();
}

void IPopupMenu::EnableItem(int index, bool enabled) {
    if (Item* item = GetItem(index)) item->SetEnabled(enabled);
}

bool IPopupMenu::IsItemEnabled(int index) const {
    const Item* item = GetItem(index);
    return item && item->GetEnabled();
}

bool IPopupMenu::IsItemChoosable(int index) const {
    const Item* item = GetItem(index);
    return item && item->GetEnabled() && !item->GetIsSeparator() && !item->GetSubmenu();
}

void IPopupMenu::ClearChosenInTree() {
    // Menus are built by hand, so a tree may reach one menu twice or even hold
    // itself; the visited list keeps the walk finite.
    std::vector<IPopupMenu*> visited{this}, pending{this};
    while (!pending.empty()) {
        IPopupMenu* menu = pending.back();
        pending.pop_back();
        // Cleared as each menu is popped; the walk only reaches menus through submenu pointers of
        // menus already visited.
        menu->mChosenItem = -1;
        for (const Item& item : menu->mItems) {
            IPopupMenu* sub = item.GetSubmenu();
            if (sub && std::find(visited.begin(), visited.end(), sub) == visited.end()) {
                visited.push_back(sub);
                pending.push_back(sub);
            }
        }
    }
}

void IPopupMenu::SetChoiceInTree(IPopupMenu* holder, int index) {
    // The clear comes first, so a holder inside the tree keeps index instead of being reset to -1
    // by the walk.
    ClearChosenInTree();
    if (holder) holder->mChosenItem = index;
}
