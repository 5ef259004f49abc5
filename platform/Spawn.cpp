/*
 * Starts helper programs with posix_spawnp and collects their results: the file dialog tool
 * (zenity or kdialog) and xdg-open. StartChild builds the argument vector and a filtered
 * environment, wires stdin and stdout, and returns a process id and a nonblocking read end.
 * FileDialogJob::Start picks the tool and starts it, Pump drains the pipe until end of output,
 * then waits on the process, and Conclude turns the wait status into a path or a status text.
 * Children nobody waits for directly (xdg-open, abandoned dialogs) go into a mutex-guarded list
 * that ReapChildren polls with WNOHANG. zenity's version comes from a separate blocking run and is
 * cached under its own lock.
 */
#include "platform/Spawn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

// The child's environment is copied from this, minus the dropped entries.
extern char** environ;

namespace cindral {
namespace {

// ---- Starting a child ----

bool IsDirectory(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts as a folder; a failing stat counts
    // as not a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The tool's absolute path from PATH, or empty. Relative PATH entries are
// skipped: a plug-in must not run a "zenity" lying in the host's working
// folder.
std::string FindTool(const char* name) {
    const char* path = std::getenv("PATH");
    // With PATH unset, only /usr/bin and /bin are searched.
    std::string list = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The "<=" lets a trailing colon yield a last, empty entry (skipped below); after the final
    // entry start is size+1, ending the loop.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        // Empty entries would mean the working folder, so they are skipped along with relative
        // ones.
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + "/" + name;
        struct stat st;
        // The first regular, executable file in PATH order wins.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool DroppedFromChild(const char* entry) {
    for (const char* name : {"LD_PRELOAD", "LD_LIBRARY_PATH"}) {
        size_t n = std::strlen(name);
        // The name must be followed by '=', so "LD_PRELOAD_X=1" is kept while "LD_PRELOAD=x.so" is
        // dropped.
        if (std::strncmp(entry, name, n) == 0 && entry[n] == '=') return true;
    }
    return false;
}

struct Spawned {
    pid_t pid = -1;
    int readFd = -1;  // the child's stdout when captured
    // errno from pipe2 or the error number posix_spawnp returns; pid stays -1 whenever this is
    // set.
    int error = 0;
};

enum class ChildOutput { kCaptured, kDiscarded };

// Starts the program at `file` with `args` (args[0] is its name). stdin is
// /dev/null; stdout goes into a pipe or to /dev/null; stderr stays the host's
// so that the tool's complaints land where the host's own do.
Spawned StartChild(const std::string& file, const std::vector<std::string>& args, ChildOutput output) {
    Spawned s;
    std::vector<char*> argv;
    // argv points into args' strings, so args must stay alive until posix_spawnp returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; e && *e; ++e)
        if (!DroppedFromChild(*e)) envp.push_back(*e);
    envp.push_back(nullptr);

    // Both ends close on exec, so a child that another host thread starts
    // meanwhile cannot hold our pipe open.
    int fds[2] = {-1, -1};
    if (output == ChildOutput::kCaptured && pipe2(fds, O_CLOEXEC) != 0) {
        s.error = errno;
        return s;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The child's fd 0 opens /dev/null read-only.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output == ChildOutput::kCaptured)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Closes every descriptor from 3 up in the child, which includes the original pipe ends.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // A host's threads may block or ignore signals; the tool starts clean.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    // The full set resets every signal's disposition to its default in the child.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // file is an absolute path, so no PATH search happens; the result is an error number, not
    // errno.
    int rc = posix_spawnp(&s.pid, file.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);

    // The parent must drop its write end: otherwise the read end never reaches end of output after
    // the child exits.
    if (output == ChildOutput::kCaptured) close(fds[1]);
    if (rc != 0) {
        if (fds[0] >= 0) close(fds[0]);
        s.pid = -1;
        s.error = rc;
        return s;
    }
    if (fds[0] >= 0) {
        // Nonblocking so Pump can drain without stalling; ReadAll polls on EAGAIN instead.
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        s.readFd = fds[0];
    }
    return s;
}

// Waits for the child's exit. False when the status is lost: a host that
// ignores SIGCHLD, or reaps every child itself, leaves none to collect.
bool WaitForChild(pid_t pid, int* status) {
    for (;;) {
        // Interrupted waits are retried; ECHILD (already reaped elsewhere) and other errors give
        // false.
        if (waitpid(pid, status, 0) == pid) return true;
        if (errno != EINTR) return false;
    }
}

// Reads a captured output to its end, blocking.
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno == EAGAIN) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, -1);
        } else if (errno != EINTR) {
            break;
        }
    }
    return out;
}

// ---- Children left to run on ----

std::mutex& OrphanLock() {
    // A function-local static is built on first use, and its initialization is thread-safe.
    static std::mutex m;
    return m;
}

std::vector<pid_t>& Orphans() {
    static std::vector<pid_t> pids;
    return pids;
}

void LeaveToReap(pid_t pid) {
    std::lock_guard<std::mutex> lock(OrphanLock());
    // ReapChildren collects it later; nothing waits on it here.
    Orphans().push_back(pid);
}

// ---- The dialog tools ----

struct ZenityVersion {
    int major = 0;
    int minor = 0;
};

std::mutex& VersionLock() {
    static std::mutex m;
    return m;
}

// Outer optional: whether the version was read yet; inner: the version or "unreadable". An
// unreadable result is cached too, so zenity is not rerun.
std::optional<std::optional<ZenityVersion>>& CachedVersion() {
    static std::optional<std::optional<ZenityVersion>> v;
    return v;
}

std::optional<ZenityVersion> ReadZenityVersion(const std::string& file) {
    Spawned s = StartChild(file, {"zenity", "--version"}, ChildOutput::kCaptured);
    if (s.pid < 0) return std::nullopt;
    std::string out = ReadAll(s.readFd);
    close(s.readFd);
    int status = 0;
    bool known = WaitForChild(s.pid, &status);
    // A non-zero or abnormal exit means no version; when the host reaped the child, the output
    // alone decides.
    if (known && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return std::nullopt;
    ZenityVersion v;
    // "3.44.0" gives major 3, minor 44; output without two leading numbers is unreadable.
    if (std::sscanf(out.c_str(), "%d.%d", &v.major, &v.minor) != 2) return std::nullopt;
    return v;
}

std::optional<ZenityVersion> ZenityVersionOnce(const std::string& file) {
    std::lock_guard<std::mutex> lock(VersionLock());
    // The lock is held across the run, so a concurrent caller waits instead of starting a second
    // zenity.
    if (!CachedVersion()) CachedVersion() = ReadZenityVersion(file);
    return *CachedVersion();
}

// zenity from 3.91 on ignores --confirm-overwrite and always asks. A version
// that cannot be read counts as older, where the option is still needed.
bool ZenityNeedsConfirmOverwrite(const std::optional<ZenityVersion>& v) {
    if (!v) return true;
    // 3.44 gives true, 3.91 and 4.0 give false.
    return v->major < 3 || (v->major == 3 && v->minor < 91);
}

// The folder the dialog opens in, without a trailing slash ("" for the root).
std::string DialogFolder(const std::string& start) {
    std::string dir = start;
    if (dir.empty() || dir[0] != '/') {
        const char* home = std::getenv("HOME");
        // A relative or empty start uses HOME when it is absolute, else "/".
        dir = (home && home[0] == '/') ? home : "/";
    }
    // Drops the last component until a folder remains: "/home/u/pad.fxb" becomes "/home/u"; a path
    // with no existing part ends as "".
    while (!dir.empty() && !IsDirectory(dir)) {
        size_t slash = dir.find_last_of('/');
        dir.erase(slash == std::string::npos ? 0 : slash);
    }
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

// A program name may hold a slash, which would point the suggestion into
// another folder.
std::string SuggestedName(const std::string& name) {
    std::string n = name;
    // "AC/DC" becomes "AC_DC".
    for (char& c : n)
        if (c == '/') c = '_';
    return n;
}

std::vector<std::string> ZenityArgs(const FileDialogRequest& r, const std::string& folder, bool confirmOverwrite) {
    std::vector<std::string> a = {"zenity", "--file-selection"};
    if (r.action == FileDialogAction::kSave) a.push_back("--save");
    // Each option and its value form one argv element, so spaces in values need no quoting.
    a.push_back(std::string("--title=") + kFileDialogTitle);
    if (r.action == FileDialogAction::kSave)
        a.push_back("--filename=" + folder + "/" + SuggestedName(r.fileName) + "." + r.extension);
    else
        a.push_back("--filename=" + folder + "/");
    a.push_back("--file-filter=*." + r.extension);
    if (r.action == FileDialogAction::kSave && confirmOverwrite) a.push_back("--confirm-overwrite");
    return a;
}

std::vector<std::string> KdialogArgs(const FileDialogRequest& r, const std::string& folder) {
    if (r.action == FileDialogAction::kSave)
        return {"kdialog",
                "--title",
                kFileDialogTitle,
                "--getsavefilename",
                folder + "/" + SuggestedName(r.fileName) + "." + r.extension,
                "*." + r.extension};
    // kdialog takes the start path and the filter as separate arguments.
    return {"kdialog", "--title", kFileDialogTitle, "--getopenfilename", folder + "/", "*." + r.extension};
}

bool OnKdeDesktop() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // Any value containing "KDE" matches, including a colon-separated list naming several
    // desktops.
    return desktop && std::strstr(desktop, "KDE");
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// The enum is stored as an int so it can be atomic, letting any thread switch or read the mode.
std::atomic<int> gConnectionTestMode{static_cast<int>(ConnectionTestMode::kSystem)};

}  // namespace

// ---- FileDialogJob ----

FileDialogJob::~FileDialogJob() { Abandon(); }

bool FileDialogJob::Start(const FileDialogRequest& request) {
    // A second Start returns false and leaves the first run's state alone.
    if (started_) return false;
    started_ = true;
    std::string zenity = FindTool("zenity");
    std::string kdialog = FindTool("kdialog");
    // kdialog when present and either zenity is missing or the desktop is KDE; zenity otherwise.
    bool useKdialog = !kdialog.empty() && (zenity.empty() || OnKdeDesktop());
    if (zenity.empty() && kdialog.empty()) {
        // Finished with a status and no child, so Pump and RunFileDialog have nothing to wait for.
        result_.status = kNoFileDialogText;
        finished_ = true;
        return false;
    }

    std::string folder = DialogFolder(request.startFolder);
    std::vector<std::string> args;
    std::string file;
    if (useKdialog) {
        tool_ = "kdialog";
        file = kdialog;
        args = KdialogArgs(request, folder);
    } else {
        tool_ = "zenity";
        file = zenity;
        // The version is read only when zenity is the chosen tool.
        args = ZenityArgs(request, folder, ZenityNeedsConfirmOverwrite(ZenityVersionOnce(zenity)));
    }

    Spawned s = StartChild(file, args, ChildOutput::kCaptured);
    if (s.pid < 0) {
        result_.status = "Could not start " + tool_ + ": " + std::strerror(s.error);
        finished_ = true;
        return false;
    }
    pid_ = s.pid;
    readFd_ = s.readFd;
    return true;
}

bool FileDialogJob::Pump() {
    // Not yet started (no descriptor) answers false; a finished job answers true without reading.
    if (finished_ || readFd_ < 0) return finished_;
    char buf[4096];
    for (;;) {
        ssize_t n = read(readFd_, buf, sizeof buf);
        if (n > 0) {
            output_.append(buf, static_cast<size_t>(n));
            // Reads until EAGAIN, so one readiness wakeup drains everything the tool has written.
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Output is still open but empty: the caller polls again.
        if (n < 0 && errno == EAGAIN) return false;
        break;  // end of output, or a read error that ends it all the same
    }
    close(readFd_);
    readFd_ = -1;
    // The tool closes its output as it exits, so this wait is short.
    int status = 0;
    bool known = WaitForChild(pid_, &status);
    pid_ = -1;
    Conclude(status, known);
    return true;
}

void FileDialogJob::Conclude(int waitStatus, bool statusKnown) {
    finished_ = true;
    std::string answer = output_;
    // Removes the single newline the tool prints after the path.
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    if (!statusKnown) {
        // The host reaped the tool for us: a printed path is the only sign of
        // a choice, and a cancel prints nothing.
        result_.path = answer;
        return;
    }
    if (WIFEXITED(waitStatus)) {
        int code = WEXITSTATUS(waitStatus);
        // Exit 0 is a choice; exit 1 sets neither path nor status, reading as a cancel; any other
        // code becomes a status.
        if (code == 0)
            result_.path = answer;
        else if (code != 1)
            result_.status = "The file dialog (" + tool_ + ") failed with exit status " + std::to_string(code);
        return;
    }
    // Only a fatal signal sets a status; any other wait status leaves both fields empty.
    if (WIFSIGNALED(waitStatus))
        result_.status = "The file dialog (" + tool_ + ") ended by signal " + std::to_string(WTERMSIG(waitStatus));
}

void FileDialogJob::Abandon() {
    if (readFd_ >= 0) {
        close(readFd_);
        readFd_ = -1;
    }
    if (pid_ > 0) {
        // The tool is signalled but not waited for, so Abandon does not block; ReapChildren
        // collects it.
        kill(pid_, SIGTERM);
        LeaveToReap(pid_);
        pid_ = -1;
    }
    // A finished result is kept; an unfinished one is cleared to read as a cancel.
    if (started_ && !finished_) {
        result_ = {};
        finished_ = true;
    }
}

FileDialogResult RunFileDialog(const FileDialogRequest& request) {
    FileDialogJob job;
    // A failed Start leaves the job finished, so the loop is skipped and its status returned.
    job.Start(request);
    while (!job.Finished()) {
        pollfd p{job.ReadFd(), POLLIN, 0};
        // Any poll error other than an interruption abandons the dialog and returns a cancel.
        if (poll(&p, 1, -1) < 0 && errno != EINTR) {
            job.Abandon();
            break;
        }
        job.Pump();
    }
    return job.Result();
}

// ---- Opening targets ----

bool IsWebAddress(const std::string& target) {
    return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://");
}

OpenTargetResult OpenWithDesktop(const std::string& target, const std::string& errorText) {
    OpenTargetResult refused{false, errorText};
    if (IsWebAddress(target)) {
        if (!ConnectionAvailable()) return refused;
    } else {
        struct stat st;
        // Only an existing absolute path passes, so a target starting with "-" cannot reach
        // xdg-open as an option.
        if (target.empty() || target[0] != '/' || stat(target.c_str(), &st) != 0) return refused;
    }
    std::string xdgOpen = FindTool("xdg-open");
    if (xdgOpen.empty()) return refused;
    Spawned s = StartChild(xdgOpen, {"xdg-open", target}, ChildOutput::kDiscarded);
    if (s.pid < 0) return refused;
    // Success means xdg-open started; whether the handler opened the target is not known here.
    LeaveToReap(s.pid);
    return {true, {}};
}

// ---- Connection test ----

bool InterfacesShowConnection(const ifaddrs* list) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        const unsigned need = IFF_UP | IFF_RUNNING;
        // Both flags must be set; loopback interfaces and entries without an address are skipped.
        if ((i->ifa_flags & need) != need || (i->ifa_flags & IFF_LOOPBACK) || !i->ifa_addr) continue;
        if (i->ifa_addr->sa_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            uint32_t host = ntohl(a->sin_addr.s_addr);
            if ((host >> 16) == 0xA9FE) continue;  // 169.254.0.0/16
            if (host == 0) continue;
            return true;
        }
        if (i->ifa_addr->sa_family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&a->sin6_addr) ||
                IN6_IS_ADDR_UNSPECIFIED(&a->sin6_addr))
                continue;
            // The first usable IPv4 or IPv6 address answers true; other families are ignored.
            return true;
        }
    }
    return false;
}

bool ConnectionAvailable() {
    switch (static_cast<ConnectionTestMode>(gConnectionTestMode.load())) {
        case ConnectionTestMode::kAlwaysOnline: return true;
        case ConnectionTestMode::kAlwaysOffline: return false;
        case ConnectionTestMode::kSystem: break;
    }
    ifaddrs* list = nullptr;
    // A failing interface query counts as offline.
    if (getifaddrs(&list) != 0) return false;
    bool online = InterfacesShowConnection(list);
    freeifaddrs(list);
    return online;
}

void SetConnectionTestMode(ConnectionTestMode mode) { gConnectionTestMode.store(static_cast<int>(mode)); }

// ---- Reaping ----

void ReapChildren() {
    std::lock_guard<std::mutex> lock(OrphanLock());
    std::vector<pid_t>& pids = Orphans();
    for (size_t i = 0; i < pids.size();) {
        // WNOHANG returns 0 while the child still runs, keeping its entry for a later call.
        pid_t r = waitpid(pids[i], nullptr, WNOHANG);
        // An entry goes once reaped, or on ECHILD when no such child remains to collect; anything
        // else keeps it.
        if (r == pids[i] || (r < 0 && errno == ECHILD))
            pids.erase(pids.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

int UnreapedChildCount() {
    std::lock_guard<std::mutex> lock(OrphanLock());
    return static_cast<int>(Orphans().size());
}

void ForgetZenityVersion() {
    std::lock_guard<std::mutex> lock(VersionLock());
    // Resets to "never read", so the next zenity dialog runs zenity --version again.
    CachedVersion().reset();
}

}  // namespace cindral
