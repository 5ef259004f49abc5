// A UiServices driver for tests and headless runs: every request is
// recorded as one text, and answered from a queue of answers given in
// advance, in order.
//
// Request texts:
//   menu L,T,R,B            the anchor as given, then one line per item,
//     Reset                 indented two spaces per level (the top level
//     [x] Maj               included): the item's text, "[x] " before a
//     <separator>           checked item, " (disabled)" after a disabled
//     Select Chain          one, "<separator>" for a separator; a submenu's
//       01: Chain 01        items follow its entry one level deeper.
//   file open "START" fxb
//   file save "START" fxp "NAME"
//   message "CAPTION" "TEXT"
//   text L,T,R,B "INITIAL"
//   url "TARGET"            (takes no answer)
// Lines are joined by "\n"; texts stand as given, nothing is escaped.
//
// Each request takes the answer at the front of the queue when it fits:
// AnswerMenu a menu, AnswerFile a file dialog, AnswerOk a message box,
// AnswerText a text entry, AnswerDismiss any of them. A web address opened
// while InternetAvailable() is false shows its error text as a message box,
// which takes an answer as any message box does.
//
// Every call: the editor thread (the test's thread).
#pragma once

#include "platform/UiServices.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace cindral {

class ScriptedUi : public UiServices {
public:
    // One answer per expected request, used in order.
    void AnswerMenu(std::vector<std::string> textPath);  // {"Select Chain", "03: Chain 03"}
    void AnswerFile(std::string path);                   // a file dialog returns this path
    void AnswerOk();                                     // a message box
    void AnswerText(std::string text);                   // a text entry commits this text
    void AnswerDismiss();                                // closed without a choice, a cancel
    void SetPluginPath(std::string folder);              // what PluginPath() answers
    void SetInternetAvailable(bool available);           // default: no connection
    // Every request so far, in order, one text each.
    const std::vector<std::string>& Requests() const;
    // A request with no fitting answer queued, or a menu path naming no item:
    // recorded, answered as dismissed and passed here (tests: ADD_FAILURE).
    std::function<void(const std::string&)> onUnanswered;
    // Every queued answer used and every request answered.
    bool Clean() const;

    IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const IRECT& anchor) override;
    int ShowMessageBox(const std::string& text, const std::string& caption, int type) override;
    std::string ChooseFile(FileDialogAction action, const std::string& startFolder, const std::string& suggestedName,
                           const std::string& extension) override;
    bool OpenTextEntry(const IRECT& area, const IText& style, const std::string& initial, int maxLen,
                       std::string* committed) override;
    bool OpenURL(const std::string& target, const std::string& caption, const std::string& errorText) override;
    bool InternetAvailable() override;
    // The folder given to SetPluginPath with a "/" added when it lacks one;
    // empty until one is set.
    std::string PluginPath() override;
    // Asks the file system.
    bool IsFolderAvailable(const std::string& path) override;

private:
    enum class Kind { kMenu, kFile, kOk, kText, kDismiss };
    struct Answer {
        Kind kind;
        std::vector<std::string> path;  // kMenu
        std::string text;               // kFile, kText
    };

    // Records the request; the front answer when it is of `kind` or a
    // dismissal (taken from the queue), else null and the request unanswered.
    const Answer* Take(const std::string& request, Kind kind);
    void Unanswered(const std::string& request);

    std::deque<Answer> mAnswers;
    Answer mCurrent{Kind::kDismiss, {}, {}};
    std::vector<std::string> mRequests;
    bool mAllAnswered = true;
    std::string mPluginPath;
    bool mInternet = false;
};

// The request text of a menu tree shown at the anchor (format above).
std::string MenuRequestText(const IPopupMenu& menu, const IRECT& anchor);

}  // namespace cindral
