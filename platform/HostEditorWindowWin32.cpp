// Windows has no window back-end for a host's window yet
// (HostEditorWindowAvailable() answers false), so the plug-in never opens
// its editor in a host and never makes this object; these definitions only
// complete the plug-in object's link.
#include <exception>

#include "platform/HostEditorWindow.h"

namespace cindral {

struct HostEditorWindow::Parts {};

HostEditorWindow::HostEditorWindow() = default;

HostEditorWindow::~HostEditorWindow() = default;

// No window to hand out: reaching this is a fault of the caller, which must
// ask HostEditorWindowAvailable() first.
Window& HostEditorWindow::BackEnd() { std::terminate(); }

UiServices& HostEditorWindow::Services() { std::terminate(); }

void HostEditorWindow::SetCoordScale(float /*scale*/) {}

int HostEditorWindow::Fd() const { return -1; }

void HostEditorWindow::OnDescriptorReadable() {}

void HostEditorWindow::OnTimerDue() {}

void HostEditorWindow::Pump() {}

}  // namespace cindral
