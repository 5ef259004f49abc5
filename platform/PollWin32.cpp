/*
 * A poll() that never reports readiness: it clears each revents, sleeps any positive timeout and
 * returns 0.
 */
#include <poll.h>

#include <chrono>
#include <thread>

int poll(pollfd* fds, unsigned long count, int timeoutMs) {
    for (unsigned long i = 0; i < count; ++i) fds[i].revents = 0;
    if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return 0;
}
