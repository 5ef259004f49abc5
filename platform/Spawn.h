// Child programs of the editor: the file dialog (zenity or kdialog; on Windows
// the system's own, SpawnWin32.cpp), opening web addresses, files and folders
// with the desktop's handler (xdg-open), the connection test that guards web
// addresses, and the reaping of children.
//
// Every child starts through posix_spawnp with an argument vector, so no shell
// ever parses a path or an address. It gets /dev/null as its input, the
// default signal dispositions and an empty signal mask, no descriptor of 3 or
// more (the host's audio devices and sockets stay the host's), and an
// environment without LD_PRELOAD and LD_LIBRARY_PATH (libraries a host
// bundles must not break the system's tools). No signal handler is
// installed: every child is reaped by waitpid of its own process id.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <string>

struct ifaddrs;

namespace cindral {

inline constexpr const char* kFileDialogTitle = "Cindral";
inline constexpr const char* kNoFileDialogText = "No file dialog available (install zenity or kdialog)";

enum class FileDialogAction { kOpen = 0, kSave = 1 };

struct FileDialogRequest {
    FileDialogAction action = FileDialogAction::kOpen;
    // Where the dialog starts: a folder, or a file whose folder is meant. A
    // path that does not exist falls back to its nearest existing parent; a
    // path that is not absolute falls back to $HOME.
    std::string startFolder;
    std::string fileName;   // suggested name without extension (save only)
    std::string extension;  // without its dot: "fxb"
    // The editor's window, which the dialog belongs to and keeps disabled
    // while it is open (an HWND on Windows; the Linux tools ignore it).
    std::uintptr_t owner = 0;
};

struct FileDialogResult {
    std::string path;    // the chosen file; empty when cancelled or failed
    std::string status;  // why the dialog failed; empty for a choice or a cancel
};

// One run of the file dialog tool, built so that a nested modal loop can wait
// for it among its other descriptors:
//
//     job.Start(request);
//     while (!job.Finished()) { poll(job.ReadFd() and the window's fd); job.Pump(); }
//     use job.Result();
//
// Editor thread only; one Start per job.
class FileDialogJob {
public:
    FileDialogJob() = default;
    FileDialogJob(const FileDialogJob&) = delete;
    FileDialogJob& operator=(const FileDialogJob&) = delete;
    // Editor thread. A dialog still open is closed (see Abandon).
    ~FileDialogJob();

    // Editor thread. Starts zenity, or kdialog on a KDE desktop or when zenity
    // is missing. False when no dialog could start; Result() then says why.
    bool Start(const FileDialogRequest& request);

    // Editor thread. The descriptor to poll for reading while the dialog is
    // open; -1 once it has finished.
    int ReadFd() const { return readFd_; }

    // Editor thread. Takes what the tool wrote, without blocking while its
    // output is open; at the end of its output it reaps the tool and sets the
    // result. Answers Finished().
    bool Pump();

    // Editor thread. Closes a dialog that is still open (the editor window
    // went away): the tool is terminated and reaped by later ReapChildren
    // calls; the result is a cancel.
    void Abandon();

    bool Finished() const { return finished_; }
    const FileDialogResult& Result() const { return result_; }
    pid_t Pid() const { return pid_; }

private:
    void Conclude(int waitStatus, bool statusKnown);

    std::string tool_;
    std::string output_;
    FileDialogResult result_;
    pid_t pid_ = -1;
    int readFd_ = -1;
    bool started_ = false;
    bool finished_ = false;
};

// Editor thread (tests, and callers without a loop of their own). Runs the
// dialog to its end, blocking.
FileDialogResult RunFileDialog(const FileDialogRequest& request);

struct OpenTargetResult {
    bool opened = false;
    std::string message;  // the caller's error text when nothing was opened
};

// Any thread. True for the targets the connection test guards: web
// addresses, http:// or https:// in any case.
bool IsWebAddress(const std::string& target);

// Editor thread. Opens a web address (http:// or https://) or an absolute
// local path with xdg-open, the target as its only argument. A web address
// opens only when ConnectionAvailable() answers true; a local file or folder
// opens offline but must exist; anything else (a relative path, another
// scheme) is refused, so no target can read as an option. xdg-open is reaped
// by later ReapChildren calls.
OpenTargetResult OpenWithDesktop(const std::string& target, const std::string& errorText);

// Any thread. The connection test: an interface that is up and running, not
// loopback, with an address that is not link-local. It reads the interface
// list only and sends no traffic.
bool ConnectionAvailable();

// Any thread. The decision of the connection test over an interface list.
bool InterfacesShowConnection(const ifaddrs* list);

enum class ConnectionTestMode { kSystem, kAlwaysOnline, kAlwaysOffline };
// Any thread. Tests switch the connection test; kSystem asks the system.
void SetConnectionTestMode(ConnectionTestMode mode);

// Any thread; the editor calls it on every tick. Reaps the children that were
// left to run on (xdg-open, abandoned dialogs) once they have exited.
void ReapChildren();
// Any thread. Children started here that are not reaped yet.
int UnreapedChildCount();

// Any thread (tests). zenity's version is read once a process; this forgets it.
void ForgetZenityVersion();

}  // namespace cindral
