/*
 * Makes a second local X display that relays each client, byte for byte, to the real server named
 * by $DISPLAY, holding back what clients send by a fixed delay. The constructor claims a free
 * display number from 300 to 399 by taking its X lock file and binding the abstract socket name.
 * It then writes a private authority file that copies the real display's cookies under the new
 * number, and hands the listening socket to a Carrier. The Carrier's single thread accepts
 * clients, opens one server connection for each, and moves bytes both ways in a poll loop.
 * Destruction stops that thread before the lock file is removed.
 */
#include "tests/hosteditor/SlowDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "TestFolders.h"

namespace cindral::test {

namespace {

using Clock = std::chrono::steady_clock;

// Where local X servers listen: the abstract name first, as clients look.
constexpr const char* kSocketPrefix = "/tmp/.X11-unix/X";
// Display numbers well above the ones xvfb-run and desktops pick.
constexpr int kFirstNumber = 300, kLastNumber = 399;

// The display number of a local display name (":99", "unix:99.0"); empty
// for any other.
std::string LocalDisplayNumber(const std::string& name) {
    // Takes the text after the last colon and before any dot, and accepts it only when the colon
    // is first or preceded by "unix". For example, "unix:99.0" gives "99", while "host:1" and ":"
    // give "".
    const size_t colon = name.rfind(':');
    if (colon == std::string::npos || (colon != 0 && name.compare(0, colon, "unix") != 0)) return "";
    std::string number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return "";
    return number;
}

// sun_path is zeroed by a{}, so an abstract name starts with the required zero byte and its length
// counts no terminator. The filesystem form adds one byte for the terminating zero. For example,
// with "99" the path is 18 bytes and both forms give offset + 19.
sockaddr_un SocketAddress(const std::string& number, bool abstract, socklen_t* length) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = kSocketPrefix + number;
    const size_t start = abstract ? 1 : 0;  // the abstract name starts with a zero byte
    std::memcpy(a.sun_path + start, path.data(), path.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size() + (abstract ? 0 : 1));
    return a;
}

int ConnectToServer(const std::string& number) {
    // Tries the abstract name first, then the filesystem socket, with a fresh socket for each
    // attempt. The descriptor returned is blocking; Accept makes it non-blocking.
    for (bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un a = SocketAddress(number, abstract, &length);
        if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0) return fd;
        if (fd >= 0) close(fd);
    }
    return -1;
}

// The lock file X servers take for their display number (their process id,
// as ten characters and a newline), so that no server starts on ours. A
// lock whose process is gone is taken over.
bool TakeLock(const std::string& path) {
    // The second attempt exists only after a stale lock was unlinked, so O_EXCL can then succeed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd >= 0) {
            char text[16];
            const int n = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
            const bool written = write(fd, text, static_cast<size_t>(n)) == n;
            close(fd);
            if (!written) unlink(path.c_str());
            return written;
        }
        if (errno != EEXIST) return false;
        const long owner = std::strtol(ReadWholeFile(path).c_str(), nullptr, 10);
        // The lock is kept when its content is unparsable, when kill(owner, 0) succeeds, or when
        // it fails for any reason other than ESRCH, such as EPERM. In each case the process may
        // still exist.
        if (owner <= 0 || kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) return false;
        unlink(path.c_str());
    }
    return false;
}

// The authority file's records: a family, then the address, the display
// number, the method's name and its data, each a big-endian length and
// its bytes. `number`'s records are copied under `copy`.
std::string AuthorityWithCopies(const std::string& file, const std::string& number, const std::string& copy) {
    // Every existing record is kept as is, and the copies are appended after them. Parsing stops
    // at the first record whose lengths run past the end of the file.
    std::string out = file;
    size_t at = 0;
    auto field = [&](std::string* value) {
        if (at + 2 > file.size()) return false;
        // Two big-endian bytes; for example 0x01 0x02 gives 258.
        const size_t length = (static_cast<uint8_t>(file[at]) << 8) | static_cast<uint8_t>(file[at + 1]);
        if (at + 2 + length > file.size()) return false;
        *value = file.substr(at + 2, length);
        at += 2 + length;
        return true;
    };
    auto counted = [](const std::string& value) {
        return std::string{static_cast<char>(value.size() >> 8), static_cast<char>(value.size() & 0xFF)} + value;
    };
    std::string family, address, recordNumber, name, data;
    while (at + 2 <= file.size()) {
        family = file.substr(at, 2);
        at += 2;
        if (!field(&address) || !field(&recordNumber) || !field(&name) || !field(&data)) break;
        // Keeps the family, address, method name and data, and puts `copy` in place of the display
        // number.
        if (recordNumber == number) out += family + counted(address) + counted(copy) + counted(name) + counted(data);
    }
    return out;
}

// Returns XAUTHORITY if set and non-empty, then $HOME/.Xauthority, and otherwise "".
std::string AuthorityFile() {
    if (const char* f = std::getenv("XAUTHORITY"); f && *f) return f;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.Xauthority";
    return "";
}

}  // namespace

// ---- The carrier: one thread, every client's pair of sockets ----------------------------

struct SlowDisplay::Carrier {
    // What a client sent, passed to the server at `due`; `end`: the client
    // closed, and its connection ends once what it sent before has gone.
    struct Held {
        Clock::time_point due;
        std::string bytes;
        // The number of bytes already sent, so that a chunk the socket took only partly resumes
        // where it stopped.
        size_t sent = 0;
        bool end = false;
    };
    struct Link {
        // The deque keeps chunks in arrival order. `down` has no limit: the server's bytes wait
        // there until the client takes them.
        int client = -1, server = -1;
        std::deque<Held> up;
        std::string down;  // from the server, not yet taken by the client
        bool clientClosed = false;
        // A broken link is closed and removed at the end of the same loop pass.
        bool broken = false;
    };

    Carrier(int listenOn, std::string number, std::chrono::milliseconds delay)
        : listenFd(listenOn), realNumber(std::move(number)), delay(delay) {
        // The thread starts only when the stop pipe exists. Otherwise thread stays unjoinable,
        // which the SlowDisplay constructor reports as an error.
        if (pipe2(stop, O_CLOEXEC) == 0) thread = std::thread([this] { Run(); });
    }
    ~Carrier() {
        const char b = 0;
        if (thread.joinable()) {
            // One byte on the stop pipe wakes poll, and Run returns when it sees fds[0].revents.
            if (write(stop[1], &b, 1) != 1) std::abort();  // the thread would never end
            thread.join();
        }
        // The links are closed only after join, so the thread can no longer touch them.
        for (Link& l : links) Drop(l);
        for (int fd : {listenFd, stop[0], stop[1]})
            if (fd >= 0) close(fd);
    }

    void Run() {
        for (;;) {
            // The poll set is rebuilt every pass: 0 is stop, 1 is listen, and then link k has its
            // client at 2+2k and its server at 3+2k. Links that Accept adds later in the pass have
            // no entries yet, which the loop bound skips.
            std::vector<pollfd> fds{{stop[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
            int timeoutMs = -1;
            const Clock::time_point now = Clock::now();
            for (const Link& l : links) {
                const bool upDue = !l.up.empty() && l.up.front().due <= now;
                // A client that closed is asked nothing more: its hang-up would wake us until its end is due.
                fds.push_back(
                    {l.clientClosed ? -1 : l.client, static_cast<short>(POLLIN | (l.down.empty() ? 0 : POLLOUT)), 0});
                // POLLOUT is asked for only once the front chunk is due. Before that, the timeout
                // wakes the loop.
                fds.push_back({l.server, static_cast<short>(POLLIN | (upDue ? POLLOUT : 0)), 0});
                if (!l.up.empty() && !upDue) {
                    // Rounded up so poll never wakes before the chunk is due; for example, 2.3 ms
                    // left gives 3. A timeout of -1 means nothing is pending.
                    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(l.up.front().due - now).count();
                    timeoutMs = timeoutMs < 0 ? static_cast<int>(wait) : std::min(timeoutMs, static_cast<int>(wait));
                }
            }
            // On EINTR every revents is still 0 as built, so only Pump runs before the next poll.
            if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            if (fds[1].revents & POLLIN) Accept();
            for (size_t k = 0; k < links.size() && 2 + 2 * k + 1 < fds.size(); ++k) {
                Link& l = links[k];
                if (fds[2 + 2 * k].revents & (POLLIN | POLLHUP | POLLERR)) ReadClient(l);
                if (fds[3 + 2 * k].revents & (POLLIN | POLLHUP | POLLERR)) ReadServer(l);
            }
            for (Link& l : links) Pump(l);
            // erase_if keeps the surviving links in order, so the next pass rebuilds matching
            // indexes.
            std::erase_if(links, [&](Link& l) { return l.broken ? (Drop(l), true) : false; });
        }
    }

    void Accept() {
        const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) return;
        // Each client gets its own server connection. A client whose server cannot be reached is
        // closed at once.
        const int server = ConnectToServer(realNumber);
        if (server < 0) {
            close(client);
            return;
        }
        fcntl(server, F_SETFL, fcntl(server, F_GETFL) | O_NONBLOCK);
        links.push_back(Link{client, server, {}, {}, false, false});
    }

    void ReadClient(Link& l) {
        char buf[65536];
        const ssize_t n = read(l.client, buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // Each read becomes one chunk due `delay` after it arrived. A read of 0 or a hard error
        // queues an end marker behind the earlier chunks, so those still reach the server first.
        Held h{Clock::now() + delay, {}, 0, n <= 0};
        if (n > 0) h.bytes.assign(buf, static_cast<size_t>(n));
        l.clientClosed = h.end;
        l.up.push_back(std::move(h));
    }

    void ReadServer(Link& l) {
        char buf[65536];
        const ssize_t n = read(l.server, buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // The server's bytes pass on without delay. A server close or error breaks the link at
        // once, dropping any chunks still held.
        if (n <= 0)
            l.broken = true;
        else
            l.down.append(buf, static_cast<size_t>(n));
    }

    // Sends what is due each way, as much as the sockets take now.
    void Pump(Link& l) {
        const Clock::time_point now = Clock::now();
        // Due chunks go out in order. A partly sent chunk stays at the front with its progress,
        // and the end marker breaks the link only once everything before it has been sent.
        while (!l.broken && !l.up.empty() && l.up.front().due <= now) {
            Held& h = l.up.front();
            if (h.end) {
                l.broken = true;
                break;
            }
            if (!Send(l.server, h.bytes, &h.sent, &l.broken)) break;
            l.up.pop_front();
        }
        size_t sent = 0;
        // Once the client has closed, nothing can read the server's reply, so it is discarded.
        if (l.clientClosed) l.down.clear();
        if (!l.broken && !l.down.empty()) {
            Send(l.client, l.down, &sent, &l.broken);
            l.down.erase(0, sent);
        }
    }

    // True when all of `bytes` from `*sent` on has gone.
    static bool Send(int fd, const std::string& bytes, size_t* sent, bool* broken) {
        while (*sent < bytes.size()) {
            // MSG_NOSIGNAL makes a closed peer an error instead of SIGPIPE. EAGAIN returns false
            // without breaking the link; any other error breaks it.
            const ssize_t n = send(fd, bytes.data() + *sent, bytes.size() - *sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *broken = errno != EAGAIN;
                return false;
            }
            *sent += static_cast<size_t>(n);
        }
        return true;
    }

    static void Drop(Link& l) {
        close(l.client);
        close(l.server);
    }

    int listenFd;
    int stop[2] = {-1, -1};
    std::string realNumber;
    std::chrono::milliseconds delay;
    std::vector<Link> links;
    std::thread thread;
};

// ---- The display -------------------------------------------------------------------------

SlowDisplay::SlowDisplay(std::chrono::milliseconds delay) {
    // An unset DISPLAY leaves mRealDisplay empty, which LocalDisplayNumber rejects.
    if (const char* d = std::getenv("DISPLAY")) mRealDisplay = d;
    const std::string realNumber = LocalDisplayNumber(mRealDisplay);
    if (realNumber.empty()) {
        mError = "no local X display in $DISPLAY ('" + mRealDisplay + "')";
        return;
    }
    int listenFd = -1;
    std::string number;
    // The lock is taken before bind, so a server that respects X lock files will not start on this
    // number. If bind or listen fails, the lock is removed and the next number is tried.
    for (int n = kFirstNumber; n <= kLastNumber && listenFd < 0; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (!TakeLock(lock)) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        socklen_t length = 0;
        // Only the abstract name is bound; no socket file is created under /tmp/.X11-unix.
        const sockaddr_un a = SocketAddress(std::to_string(n), true, &length);
        if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&a), length) == 0 && listen(fd, 16) == 0) {
            listenFd = fd;
            number = std::to_string(n);
            mLockFile = lock;
            break;
        }
        if (fd >= 0) close(fd);
        unlink(lock.c_str());
    }
    if (listenFd < 0) {
        mError = "no free display number from " + std::to_string(kFirstNumber) + " to " + std::to_string(kLastNumber);
        return;
    }
    mName = ":" + number;
    // Without a readable authority file, mAuthority stays empty and Environment sets no
    // XAUTHORITY.
    if (const std::string file = AuthorityFile(); !file.empty() && access(file.c_str(), R_OK) == 0) {
        mAuthorityFolder = std::make_unique<TempFolder>();
        mAuthority = *mAuthorityFolder / "Xauthority";
        WriteWholeFile(mAuthority, AuthorityWithCopies(ReadWholeFile(file), realNumber, number));
    }
    // The Carrier owns listenFd from here on and closes it.
    mCarrier = std::make_unique<Carrier>(listenFd, realNumber, delay);
    if (!mCarrier->thread.joinable()) mError = "the display's thread could not start";
}

SlowDisplay::~SlowDisplay() {
    // The carrier goes first, so its thread has stopped and the listening socket is closed before
    // the number's lock is released.
    mCarrier.reset();
    if (!mLockFile.empty()) unlink(mLockFile.c_str());
}

std::string SlowDisplay::Environment() const {
    // Each value is single-quoted and followed by a space, ready to be placed before a shell
    // command.
    std::string env = "DISPLAY='" + mName + "' ";
    if (!mAuthority.empty()) env += "XAUTHORITY='" + mAuthority + "' ";
    return env;
}

}  // namespace cindral::test
