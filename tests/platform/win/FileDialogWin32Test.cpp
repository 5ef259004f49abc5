// The system's file dialog as the editor runs it on Windows
// (platform/SpawnWin32.cpp): a real GetOpenFileNameW / GetSaveFileNameW
// dialog, answered from a second thread the way a person would, by text put
// into its file name field and a posted button press. It needs a display:
// the build runs this program under xvfb-run (scripts/wine-run.sh with
// CINDRAL_WINE_DISPLAY=1).
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/Spawn.h"
#include "platform/Win32Text.h"
#include "tests/plugin/TestFolders.h"

namespace cindral {
namespace {

struct Found {
    HWND dialog = nullptr;
};

BOOL CALLBACK FindOurDialog(HWND window, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (process == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(window)) {
        reinterpret_cast<Found*>(param)->dialog = window;
        return FALSE;
    }
    return TRUE;
}

// Waits (up to 30 s) for the dialog this process shows, then lets `answer`
// read and fill it, and presses OK or Cancel by a posted message.
class DialogAnswerer {
public:
    DialogAnswerer(std::function<void(HWND)> answer, int button)
        : mThread([this, answer, button] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              Found found;
              while (!found.dialog && std::chrono::steady_clock::now() < end) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  EnumWindows(FindOurDialog, reinterpret_cast<LPARAM>(&found));
              }
              if (!found.dialog) return;
              mSeen = true;
              wchar_t title[64] = {};
              GetWindowTextW(found.dialog, title, 64);
              mTitle = WideToUtf8(title);
              if (answer) answer(found.dialog);
              PostMessageW(found.dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
          }) {}
    ~DialogAnswerer() { Join(); }
    void Join() {
        if (mThread.joinable()) mThread.join();
    }
    bool Seen() const { return mSeen; }
    const std::string& Title() const { return mTitle; }

private:
    std::atomic<bool> mSeen{false};
    std::string mTitle;
    std::thread mThread;
};

// The explorer-style dialog's messages to its parent frame.
std::string DialogText(HWND dialog, UINT message) {
    wchar_t text[1024] = {};
    SendMessageW(dialog, message, 1024, reinterpret_cast<LPARAM>(text));
    return WideToUtf8(text);
}

void TypeFileName(HWND dialog, const std::wstring& name) {
    // The file name field is a combo box (cmb13) or, in older dialogs, an
    // edit field (edt1).
    SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(name.c_str()));
}

std::string Slashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

class RealFileDialog : public ::testing::Test {
protected:
    test::TempFolder temp;
    // A folder whose name is not ASCII: UTF-8 inside, UTF-16 at the dialog.
    std::string folder = Slashes(temp.Path()) + "/B\xC3\xA4nke \xD0\x91";

    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty());
        ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr));
        std::ofstream(std::filesystem::path(Utf8ToWide(folder + "/Probe.fxb"))) << "bank";
    }
};

TEST_F(RealFileDialog, CancelledByAPostedCancelAnswersNoPathAndNoStatus) {
    DialogAnswerer answerer(nullptr, IDCANCEL);
    FileDialogRequest request;
    request.action = FileDialogAction::kOpen;
    request.startFolder = folder + "/";
    request.extension = "fxb";
    const FileDialogResult result = RunFileDialog(request);
    answerer.Join();
    ASSERT_TRUE(answerer.Seen()) << "no dialog was shown";
    EXPECT_EQ(answerer.Title(), kFileDialogTitle);
    EXPECT_EQ(result.path, "");
    EXPECT_EQ(result.status, "");
}

TEST_F(RealFileDialog, OpenStartsInTheStartFolderAndAnswersTheChosenFileInUtf8) {
    std::string shownFolder;
    DialogAnswerer answerer(
        [&](HWND dialog) {
            shownFolder = Slashes(DialogText(dialog, CDM_GETFOLDERPATH));
            TypeFileName(dialog, L"Probe.fxb");
        },
        IDOK);
    FileDialogRequest request;
    request.action = FileDialogAction::kOpen;
    // The last path names a file: its folder is where the dialog opens.
    request.startFolder = folder + "/Probe.fxb";
    request.extension = "fxb";
    const FileDialogResult result = RunFileDialog(request);
    answerer.Join();
    ASSERT_TRUE(answerer.Seen()) << "no dialog was shown";
    EXPECT_EQ(shownFolder, folder);
    EXPECT_EQ(result.path, folder + "/Probe.fxb");
    EXPECT_EQ(result.status, "");
}

TEST_F(RealFileDialog, SaveSuggestsTheNameWithItsExtensionAndAddsTheExtensionToATypedName) {
    std::string suggested;
    DialogAnswerer answerer(
        [&](HWND dialog) {
            suggested = DialogText(dialog, CDM_GETSPEC);
            TypeFileName(dialog, L"Neu");
        },
        IDOK);
    FileDialogRequest request;
    request.action = FileDialogAction::kSave;
    request.startFolder = folder + "/";
    // A slash in a program name would point into another folder.
    request.fileName = "Bass/Line";
    request.extension = "fxp";
    const FileDialogResult result = RunFileDialog(request);
    answerer.Join();
    ASSERT_TRUE(answerer.Seen()) << "no dialog was shown";
    EXPECT_EQ(suggested, "Bass_Line.fxp");
    EXPECT_EQ(result.path, folder + "/Neu.fxp");
    EXPECT_EQ(result.status, "");
}

}  // namespace
}  // namespace cindral
