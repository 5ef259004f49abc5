#include "platform/HostEditorWindow.h"

#include "platform/EditorLoop.h"
#include "platform/UiServicesX11.h"
#include "platform/X11Window.h"

namespace cindral {

HostEditorWindow::HostEditorWindow()
    : mWindow(std::make_unique<X11Window>()),
      mLoop(std::make_unique<EditorLoop>(*mWindow)),
      mServices(std::make_unique<UiServicesX11>(*mLoop, *mWindow)) {}

// Out of line: the members' types are complete only here.
HostEditorWindow::~HostEditorWindow() = default;

Window& HostEditorWindow::BackEnd() { return *mWindow; }

UiServices& HostEditorWindow::Services() { return *mServices; }

void HostEditorWindow::SetCoordScale(float scale) { mServices->SetCoordScale(scale); }

int HostEditorWindow::Fd() const { return mLoop->Fd(); }

void HostEditorWindow::OnDescriptorReadable() {
    if (mWindow->IsOpen()) mLoop->OnDescriptorReadable();
}

void HostEditorWindow::OnTimerDue() {
    if (mWindow->IsOpen()) mLoop->OnTimerDue();
}

void HostEditorWindow::Pump() {
    if (!mWindow->IsOpen()) return;
    mLoop->OnDescriptorReadable();
    if (mLoop->MsUntilTimer() == 0) mLoop->OnTimerDue();
}

}  // namespace cindral
