/*
 * Implements ScriptedUi. Each UI request becomes a text that is appended to mRequests and matched
 * against the front of mAnswers through Take. Menu answers are text paths that FollowPath resolves
 * in the live menu tree before the choice is marked there. File, text and message requests return
 * the stored text or an OK. Each mismatch goes through Unanswered, which clears mAllAnswered and
 * calls onUnanswered, so Clean() reports it.
 */
#include "platform/ScriptedUi.h"

#include <algorithm>
#include <filesystem>

namespace cindral {
namespace {

std::string RectText(const IRECT& r) {
    return std::to_string(r.L) + "," + std::to_string(r.T) + "," + std::to_string(r.R) + "," + std::to_string(r.B);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// One line per item; `path` holds the menus above, so a menu that holds
// itself is listed once instead of forever.
void ListItems(const IPopupMenu& menu, int level, std::vector<const IPopupMenu*>* path, std::string* out) {
    // The menu is pushed before its items are walked and popped afterwards, so only its ancestors
    // are on the path when a submenu is checked.
    path->push_back(&menu);
    for (int i = 0; i < menu.GetNItems(); ++i) {
        const IPopupMenu::Item* item = menu.GetItem(i);
        *out += "\n" + std::string(static_cast<size_t>(2 * level), ' ');
        if (item->GetIsSeparator()) {
            *out += "<separator>";
            continue;
        }
        if (item->GetChecked()) *out += "[x] ";
        *out += item->GetText();
        if (!item->GetEnabled()) *out += " (disabled)";
        const IPopupMenu* sub = item->GetSubmenu();
        // A submenu already on the path closes a cycle: its entry line is written but its items
        // are not listed again. A submenu shared by separate branches is listed in each.
        if (sub && std::find(path->begin(), path->end(), sub) == path->end()) ListItems(*sub, level + 1, path, out);
    }
    path->pop_back();
}

// The menu holding the item the path names and the item's position, or
// false when the path names no item a user could pick.
bool FollowPath(IPopupMenu* root, const std::vector<std::string>& path, IPopupMenu** holder, int* index) {
    IPopupMenu* menu = root;
    for (size_t step = 0; step < path.size(); ++step) {
        int found = -1;
        // The first non-separator item with matching text wins, so of two items with the same text
        // only the first can be reached.
        for (int i = 0; i < menu->GetNItems() && found < 0; ++i) {
            const IPopupMenu::Item* item = menu->GetItem(i);
            if (!item->GetIsSeparator() && path[step] == item->GetText()) found = i;
        }
        if (found < 0) return false;
        if (step + 1 == path.size()) {
            // The last step must name an item the menu accepts as a choice.
            if (!menu->IsItemChoosable(found)) return false;
            *holder = menu;
            *index = found;
            return true;
        }
        const IPopupMenu::Item* entry = menu->GetItem(found);
        // Each step before the last needs an enabled entry with a submenu, since only such an
        // entry opens.
        if (!entry->GetEnabled() || !entry->GetSubmenu()) return false;
        menu = entry->GetSubmenu();
    }
    // Reached only with an empty path, which names no item.
    return false;
}

}  // namespace

std::string MenuRequestText(const IPopupMenu& menu, const IRECT& anchor) {
    std::string out = "menu " + RectText(anchor);
    std::vector<const IPopupMenu*> path;
    ListItems(menu, 1, &path, &out);
    return out;
}

void ScriptedUi::AnswerMenu(std::vector<std::string> textPath) {
    mAnswers.push_back({Kind::kMenu, std::move(textPath), {}});
}
void ScriptedUi::AnswerFile(std::string path) { mAnswers.push_back({Kind::kFile, {}, std::move(path)}); }
void ScriptedUi::AnswerOk() { mAnswers.push_back({Kind::kOk, {}, {}}); }
void ScriptedUi::AnswerText(std::string text) { mAnswers.push_back({Kind::kText, {}, std::move(text)}); }
void ScriptedUi::AnswerDismiss() { mAnswers.push_back({Kind::kDismiss, {}, {}}); }
void ScriptedUi::SetPluginPath(std::string folder) { mPluginPath = std::move(folder); }
void ScriptedUi::SetInternetAvailable(bool available) { mInternet = available; }
const std::vector<std::string>& ScriptedUi::Requests() const { return mRequests; }
bool ScriptedUi::Clean() const { return mAnswers.empty() && mAllAnswered; }

void ScriptedUi::Unanswered(const std::string& request) {
    mAllAnswered = false;
    if (onUnanswered) onUnanswered(request);
}

const ScriptedUi::Answer* ScriptedUi::Take(const std::string& request, Kind kind) {
    mRequests.push_back(request);
    // An answer of another kind stays queued: the script expected another
    // request here, and Clean() reports it as unused.
    if (mAnswers.empty() || (mAnswers.front().kind != kind && mAnswers.front().kind != Kind::kDismiss)) {
        Unanswered(request);
        return nullptr;
    }
    // Moved into mCurrent so the returned pointer outlives pop_front; it stays valid until the
    // next Take.
    mCurrent = std::move(mAnswers.front());
    mAnswers.pop_front();
    return &mCurrent;
}

IPopupMenu* ScriptedUi::ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) {
    if (!menu) return nullptr;
    // Earlier choices are cleared before asking, so a dismissed or failed menu leaves nothing
    // chosen.
    menu->ClearChosenInTree();
    const std::string request = MenuRequestText(*menu, anchor);
    const Answer* answer = Take(request, Kind::kMenu);
    if (!answer || answer->kind == Kind::kDismiss) return nullptr;
    IPopupMenu* holder = nullptr;
    int index = -1;
    // The answer has been used, yet a path that names no choosable item still counts as
    // unanswered.
    if (!FollowPath(menu, answer->path, &holder, &index)) {
        Unanswered(request);
        return nullptr;
    }
    // Returns the menu that holds the item, which may be a submenu rather than the root.
    menu->SetChoiceInTree(holder, index);
    return holder;
}

int ScriptedUi::ShowMessageBox(const std::string& text, const std::string& caption, int /*type*/) {
    const Answer* answer = Take("message " + Quoted(caption) + " " + Quoted(text), Kind::kOk);
    // With no fitting answer, the box also reports kMessageBoxDismissed.
    return answer && answer->kind == Kind::kOk ? kMessageBoxOk : kMessageBoxDismissed;
}

std::string ScriptedUi::ChooseFile(FileDialogAction action, const std::string& startFolder,
                                   const std::string& suggestedName, const std::string& extension) {
    std::string request = action == FileDialogAction::kSave ? "file save " : "file open ";
    // Saving to "/p" with extension "fxp" and name "a" gives: file save "/p" fxp "a".
    request += Quoted(startFolder) + " " + extension;
    if (action == FileDialogAction::kSave) request += " " + Quoted(suggestedName);
    const Answer* answer = Take(request, Kind::kFile);
    // A dismissal, or no fitting answer, returns "" as a cancelled dialog does.
    return answer && answer->kind == Kind::kFile ? answer->text : std::string();
}

bool ScriptedUi::OpenTextEntry(const IRECT& area, const IText& /*style*/, const std::string& initial, int maxLen,
                               std::string* committed) {
    const Answer* answer = Take("text " + RectText(area) + " " + Quoted(initial), Kind::kText);
    if (!answer || answer->kind != Kind::kText) return false;
    // The drawn entry takes no more than maxLen characters; neither does this.
    std::string text = answer->text;
    // A maxLen of 0 or less sets no limit; with maxLen 3, "abcd" becomes "abc".
    if (maxLen > 0 && text.size() > static_cast<size_t>(maxLen)) text.resize(static_cast<size_t>(maxLen));
    if (committed) *committed = text;
    return true;
}

bool ScriptedUi::OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) {
    // Recorded without taking an answer; only the error message box, when it is shown, takes one.
    mRequests.push_back("url " + Quoted(target));
    // Only web addresses depend on the connection; any other target succeeds at once.
    if (IsWebAddress(target) && !mInternet) {
        ShowMessageBox(errorText, caption, kMessageBoxTypeOk);
        return false;
    }
    return true;
}

bool ScriptedUi::InternetAvailable() { return mInternet; }

std::string ScriptedUi::PluginPath() {
    // "/x/plug" gives "/x/plug/"; an empty path stays empty.
    if (!mPluginPath.empty() && mPluginPath.back() != '/') return mPluginPath + "/";
    return mPluginPath;
}

bool ScriptedUi::IsFolderAvailable(const std::string& path) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; it then answers
    // false.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace cindral
