// The program-name and chain-name fields: a press opens the window's text
// entry (or the name's menu), and a committed entry is stored through the
// commit callback the editor builder binds.
#pragma once

#include "editor/CindControlKit.h"
#include "editor/IControl.h"

#include <functional>

// What a name field names.
enum CindEditType_t { kEditNone = 0, kEditProgramName = 1, kEditChainName = 2 };

class ICindEdit : public IControl {
public:
    static constexpr int kTextSize = 104;
    static constexpr int kMaxNameLen = 47;  // names stored in the bank

    using CommitFunc = std::function<void(CindEditType_t kind, const char* text)>;
    using EnabledFunc = std::function<bool(CindEditType_t kind)>;
    using ClickFunc = std::function<void(CindEditType_t kind, IRECT* rect)>;

    // colorSlot 0 draws no background. Editor thread.
    ICindEdit(IGraphics* graphics, uint32_t pageMask, int colorSlot, CommitFunc commit, EnabledFunc enabled,
              ClickFunc click);

    // Editor thread, as every handler below.
    void OnMouseDown(int x, int y, IMouseMod* mod) override;
    bool Draw(IGraphics* graphics) override;
    // The committed entry: names are cut to 47 characters, stored, drawn and
    // handed to the commit callback.
    void TextFromTextEntry(const char* text) override;

    // Copies at most 103 characters; marks dirty only when the text changed.
    // Editor thread.
    void SetText(const char* text);
    const char* GetText() const { return mFieldText; }

    // Which name the field edits. Editor thread.
    void SetKind(CindEditType_t kind) { mKind = kind; }

    CindEditType_t mKind = kEditNone;
    CommitFunc mCommit;
    EnabledFunc mEnabled;
    ClickFunc mClickFunc;
    // From the press that opened the entry until it is committed; the field
    // draws nothing meanwhile so that the entry box stands alone.
    bool mEntryOpen = false;
    int mPanelSlot;
    char mFieldText[kTextSize] = {};

private:
    // Clears the entry flag once the window no longer holds an entry for
    // this field; answers the flag.
    bool EntryStillOpen();
};
