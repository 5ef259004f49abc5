#include "platform/HostEditorWindow.h"

#include "platform/EditorLoop.h"
#include "platform/UiServicesX11.h"
#include "platform/X11Window.h"

namespace cindral {

// The services and the loop reach the window, so they are declared after it
// and destroyed before it.
struct HostEditorWindow::Parts {
    X11Window window;
    EditorLoop loop{window};
    UiServicesX11 services{loop, window};
};

HostEditorWindow::HostEditorWindow() : mParts(std::make_unique<Parts>()) {}

// Out of line: the parts' types are complete only here.
HostEditorWindow::~HostEditorWindow() = default;

Window& HostEditorWindow::BackEnd() { return mParts->window; }

UiServices& HostEditorWindow::Services() { return mParts->services; }

void HostEditorWindow::SetCoordScale(float scale) { mParts->services.SetCoordScale(scale); }

int HostEditorWindow::Fd() const { return mParts->loop.Fd(); }

void HostEditorWindow::OnDescriptorReadable() {
    if (mParts->window.IsOpen()) mParts->loop.OnDescriptorReadable();
}

void HostEditorWindow::OnTimerDue() {
    if (mParts->window.IsOpen()) mParts->loop.OnTimerDue();
}

// The host's run loop calls the view's timer handler, which does that work.
void HostEditorWindow::SetOwnTimerHook(std::function<void()> /*hook*/) {}

void HostEditorWindow::Pump() {
    if (!mParts->window.IsOpen()) return;
    mParts->loop.OnDescriptorReadable();
    if (mParts->loop.MsUntilTimer() == 0) mParts->loop.OnTimerDue();
}

}  // namespace cindral
