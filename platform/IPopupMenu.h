// The kit's popup menu: a list of items (texts, separators and submenu
// entries) with check marks and a disabled state. An item's position in its
// menu, separators counted, is the command code the caller acts on; after a
// menu has been shown, the menu that holds the choice carries the chosen
// position and every other menu of the tree carries -1.
//
// A menu does not own its submenus: the caller keeps every menu of a tree
// alive (usually on its stack) while the tree is shown.
//
// Every call: the editor thread (the thread that builds and shows the menu).
#pragma once

#include <string>
#include <vector>

class IPopupMenu {
public:
    // Item flags; they combine.
    enum ItemFlags { kNoFlags = 0, kDisabled = 1, kChecked = 2, kSeparator = 4 };

    class Item {
    public:
        Item(const char* text, int flags, IPopupMenu* submenu)
            : mText(text ? text : ""), mFlags(flags), mSubmenu(submenu) {}

        const char* GetText() const { return mText.c_str(); }
        bool GetEnabled() const { return !(mFlags & kDisabled); }
        bool GetChecked() const { return (mFlags & kChecked) != 0; }
        bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
        IPopupMenu* GetSubmenu() const { return mSubmenu; }

        void SetEnabled(bool on) { SetFlag(kDisabled, !on); }
        void SetChecked(bool on) { SetFlag(kChecked, on); }

    private:
        void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

        std::string mText;
        int mFlags;
        IPopupMenu* mSubmenu;
    };

    // Each adds at the end and answers the new item (valid until the next add).
    Item* AddItem(const char* text, int flags = kNoFlags);
    Item* AddItem(const char* text, IPopupMenu* submenu, int flags = kNoFlags);
    Item* AddSeparator();
    // Drops every item; the chosen position becomes -1.
    void Clear();

    int GetNItems() const { return static_cast<int>(mItems.size()); }
    // Null for a position out of range.
    Item* GetItem(int index);
    const Item* GetItem(int index) const;
    // "" for a position out of range.
    const char* GetItemText(int index) const;

    // The setters ignore a position out of range; the questions answer false.
    void CheckItem(int index, bool checked);
    // Checks the item at index and unchecks every other item of this menu;
    // a position out of range changes nothing.
    void CheckItemExclusive(int index);
    bool IsItemChecked(int index) const;
    void EnableItem(int index, bool enabled);
    bool IsItemEnabled(int index) const;
    // An item a user can pick: enabled, not a separator, no submenu.
    bool IsItemChoosable(int index) const;

    int GetChosenItemIdx() const { return mChosenItem; }
    void SetChosenItemIdx(int index) { mChosenItem = index; }

    // Sets the chosen position of this menu and of every menu below it to -1.
    // A submenu reached twice (or a menu holding itself) is visited once.
    void ClearChosenInTree();
    // Leaves the choice in `holder`: -1 everywhere in this tree, then `index`
    // in holder, which should be a menu of the tree.
    void SetChoiceInTree(IPopupMenu* holder, int index);

private:
    std::vector<Item> mItems;
    int mChosenItem = -1;
};
