// poll() for the Windows build of our host tools. Windows has no descriptors
// to wait on; the Linux run loop that the host tools offer a plug-in view
// (tools/Vst3HostObjects.cpp, tools/HostEditor.cpp) is the only user, and a
// view on Windows registers no descriptor in it. This build puts
// platform/win32 on the include path, so <poll.h> is this file there.
#pragma once

struct pollfd {
    int fd;
    short events;
    short revents;
};

constexpr short POLLIN = 0x0001;
constexpr short POLLERR = 0x0008;
constexpr short POLLHUP = 0x0010;

// Waits `timeoutMs` (not at all when negative) and answers that no
// descriptor is ready. Any thread.
int poll(pollfd* fds, unsigned long count, int timeoutMs);
