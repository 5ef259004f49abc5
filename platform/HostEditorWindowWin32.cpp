// The editor's window in a Windows host: a Win32 child of the host's HWND,
// the editor loop for its modal UI and the drawn dialogs over it. The
// host's message loop delivers the window's messages and its 16 ms timer,
// so the entry points a Linux host drives do nothing here.
#include "platform/HostEditorWindow.h"

#include "platform/Win32EditorLoop.h"
#include "platform/Win32UiServices.h"
#include "platform/Win32Window.h"

namespace cindral {

// The services and the loop reach the window, so they are declared after it
// and destroyed before it.
struct HostEditorWindow::Parts {
    Win32Window window;
    Win32EditorLoop loop{window};
    Win32UiServices services{loop, window};
};

HostEditorWindow::HostEditorWindow() : mParts(std::make_unique<Parts>()) {}

// Out of line: the parts' types are complete only here.
HostEditorWindow::~HostEditorWindow() = default;

Window& HostEditorWindow::BackEnd() { return mParts->window; }

UiServices& HostEditorWindow::Services() { return mParts->services; }

void HostEditorWindow::SetCoordScale(float scale) { mParts->services.SetCoordScale(scale); }

int HostEditorWindow::Fd() const { return -1; }

void HostEditorWindow::OnDescriptorReadable() {}

void HostEditorWindow::OnTimerDue() {}

void HostEditorWindow::Pump() {}

void HostEditorWindow::SetOwnTimerHook(std::function<void()> hook) { mParts->window.SetTimerHook(std::move(hook)); }

}  // namespace cindral
