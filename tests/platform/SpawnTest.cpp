// The editor's child programs against fake zenity, kdialog and xdg-open
// scripts (tests/platform/fake-bin), which record how they were started into
// a log this test names. PATH holds nothing but fakes, so nothing real ever
// opens.
#include "platform/Spawn.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cindral {
namespace {

namespace fs = std::filesystem;

using Args = std::vector<std::string>;

// One start of a fake tool, as it recorded itself.
struct ToolRun {
    // The name of the fake that recorded the run and its process id, both read from the log's run
    // line.
    std::string tool;
    pid_t pid = -1;
    // The arguments after argv[0], one per arg line, in order.
    Args args;
    // Each recorded variable name mapped to its value.
    std::map<std::string, std::string> env;
    // Each open descriptor number mapped to what it refers to, such as /dev/null or a text
    // starting with "pipe:".
    std::map<int, std::string> fds;
    // Each /proc status field, such as SigBlk or SigIgn, mapped to its hex signal set.
    std::map<std::string, std::string> signals;
};

// Replaces every occurrence of from with to. The search resumes just past each inserted text, so a
// to that contains from is not expanded again; the tests use it to put the test folder in place of
// {T}.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Environment variables the tests change, put back afterwards.
const char* const kTouchedVariables[] = {"PATH",
                                         "HOME",
                                         "XDG_CURRENT_DESKTOP",
                                         "LD_PRELOAD",
                                         "LD_LIBRARY_PATH",
                                         "LD_PRELOAD_NOT",
                                         "CINDRAL_FAKE_LOG",
                                         "CINDRAL_FAKE_ZENITY_VERSION",
                                         "CINDRAL_FAKE_ANSWER",
                                         "CINDRAL_FAKE_EXIT",
                                         "CINDRAL_FAKE_HANG"};

class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kTouchedVariables) {
            const char* v = std::getenv(name);
            // nullopt records that the variable was unset, so TearDown unsets it instead of
            // setting it empty.
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        char pattern[] = "/tmp/cindral-spawn-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern must be a writable array; afterwards it
        // holds the folder's name.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temp_ = pattern;
        log_ = temp_ + "/log";
        fs::create_directories(temp_ + "/banks");
        fs::create_directories(temp_ + "/home");
        std::ofstream(temp_ + "/banks/last.fxb") << "bank";
        std::ofstream(temp_ + "/manual.pdf") << "manual";
        oldCwd_ = fs::current_path();
        // Working inside the test folder lets the relative-path cases in OpenTargets name files
        // that really exist.
        fs::current_path(temp_);

        // With PATH holding only the fake folder, no real dialog or opener can be found.
        setenv("PATH", CINDRAL_FAKE_BIN, 1);
        setenv("HOME", (temp_ + "/home").c_str(), 1);
        setenv("CINDRAL_FAKE_LOG", log_.c_str(), 1);
        // These steer the fakes' version output, answer, exit status and hanging; unsetting them
        // keeps one test's choice out of the next.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "CINDRAL_FAKE_ZENITY_VERSION", "CINDRAL_FAKE_ANSWER",
                                 "CINDRAL_FAKE_EXIT", "CINDRAL_FAKE_HANG"})
            unsetenv(name);
        // The zenity version is cached across dialogs (see ZenityVersionIsReadOnce), so it is
        // forgotten to make each test query the fake afresh.
        ForgetZenityVersion();
        // Offline by default, so no test depends on the machine's real network.
        SetConnectionTestMode(ConnectionTestMode::kAlwaysOffline);
    }

    void TearDown() override {
        // Children are reaped before the folder and variables go, because xdg-open runs outlive
        // the call that started them.
        WaitForOrphans();
        // kSystem puts back the real connection test for code outside this fixture.
        SetConnectionTestMode(ConnectionTestMode::kSystem);
        ForgetZenityVersion();
        fs::current_path(oldCwd_);
        fs::remove_all(temp_);
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // PATH holds only the named fakes.
    void OnlyTools(const std::vector<std::string>& tools) {
        // A new numbered folder each call, since create_symlink throws if the link already exists.
        // An empty tools list leaves PATH with no tools at all.
        std::string bin = temp_ + "/bin-" + std::to_string(binCount_++);
        fs::create_directories(bin);
        for (const std::string& t : tools) fs::create_symlink(std::string(CINDRAL_FAKE_BIN) + "/" + t, bin + "/" + t);
        setenv("PATH", bin.c_str(), 1);
    }

    // The children left to run on exit quickly; this only bounds the wait.
    static void WaitForOrphans() {
        // Twenty seconds only caps a hang; the loop returns as soon as no tracked child is left
        // unreaped.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            ReapChildren();
            if (UnreapedChildCount() == 0 || std::chrono::steady_clock::now() > deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Parses the log. Each "run <tool> <pid>" line starts a new ToolRun, and later arg, env, fd
    // and sig lines fill the latest one. End lines, and any line before the first run, are
    // skipped; a missing log gives no runs.
    std::vector<ToolRun> Runs() const {
        std::vector<ToolRun> runs;
        std::ifstream in(log_);
        std::string line;
        while (std::getline(in, line)) {
            std::string key = line.substr(0, line.find(' '));
            // key is the text up to the first space, or the whole line when there is none; rest is
            // what follows that space, or empty for a bare key.
            std::string rest = line.size() > key.size() ? line.substr(key.size() + 1) : "";
            if (key == "run") {
                runs.emplace_back();
                std::istringstream s(rest);
                s >> runs.back().tool >> runs.back().pid;
            } else if (runs.empty() || key == "end") {
                continue;
            } else if (key == "arg") {
                runs.back().args.push_back(rest);
            } else if (key == "env") {
                size_t eq = rest.find('=');
                if (eq != std::string::npos) runs.back().env[rest.substr(0, eq)] = rest.substr(eq + 1);
            } else if (key == "fd") {
                size_t sp = rest.find(' ');
                // An fd line reads "<number> <target>", and the number becomes the map key.
                runs.back().fds[std::stoi(rest.substr(0, sp))] = rest.substr(sp + 1);
            } else if (key == "sig") {
                size_t sp = rest.find(' ');
                runs.back().signals[rest.substr(0, sp)] = rest.substr(sp + 1);
            }
        }
        return runs;
    }

    // The runs that are not zenity's version query.
    std::vector<ToolRun> DialogRuns() const {
        std::vector<ToolRun> out;
        for (const ToolRun& r : Runs())
            if (!(r.args.size() == 1 && r.args[0] == "--version")) out.push_back(r);
        return out;
    }

    // Counts the --version runs, so a test can tell whether a cached version was reused.
    int VersionQueries() const {
        int n = 0;
        for (const ToolRun& r : Runs()) n += r.args.size() == 1 && r.args[0] == "--version";
        return n;
    }

    // Removing the log between cases makes Runs see only the next case's children.
    void ClearLog() { fs::remove(log_); }

    std::string temp_;
    std::string log_;
    fs::path oldCwd_;
    // Numbers the folders made by OnlyTools so each call gets a new one.
    int binCount_ = 0;
    std::map<std::string, std::optional<std::string>> saved_;
};

// ---- File dialogs ----

TEST_F(SpawnTest, DialogArgumentVectors) {
    // kBoth uses the full fake folder; the other two build a PATH with one dialog tool, to test
    // the fallback to the other.
    enum Tools { kBoth, kZenityOnly, kKdialogOnly };
    struct Case {
        const char* name;
        const char* desktop;  // null: unset
        Tools tools;
        const char* zenityVersion;
        FileDialogAction action;
        const char* start;  // {T}: the test's folder
        const char* fileName;
        const char* extension;
        const char* tool;
        Args args;  // after argv[0]
    };
    const auto kOpen = FileDialogAction::kOpen;
    const auto kSave = FileDialogAction::kSave;
    // kdialog is used when XDG_CURRENT_DESKTOP, possibly a colon-separated list, names KDE and
    // kdialog exists; otherwise zenity is used. Zenity below 3.91, or with an unreadable version,
    // gets --confirm-overwrite on save. The start becomes its nearest existing folder with one
    // trailing slash, or the home folder when empty or relative. A slash in the suggested name
    // becomes an underscore.
    const Case cases[] = {
        {"zenity 3.44 open",
         nullptr,
         kBoth,
         "3.44.0",
         kOpen,
         "{T}/banks",
         "",
         "fxb",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename={T}/banks/", "--file-filter=*.fxb"}},
        {"zenity 3.44 save asks before overwriting",
         nullptr,
         kBoth,
         "3.44.0",
         kSave,
         "{T}/banks",
         "Cindral_Bank",
         "fxb",
         "zenity",
         {"--file-selection", "--save", "--title=Cindral", "--filename={T}/banks/Cindral_Bank.fxb",
          "--file-filter=*.fxb", "--confirm-overwrite"}},
        {"zenity 4.0.1 open",
         "GNOME",
         kBoth,
         "4.0.1",
         kOpen,
         "{T}/banks",
         "",
         "fxp",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename={T}/banks/", "--file-filter=*.fxp"}},
        {"zenity 4.0.1 save",
         "GNOME",
         kBoth,
         "4.0.1",
         kSave,
         "{T}/banks",
         "Lead",
         "fxp",
         "zenity",
         {"--file-selection", "--save", "--title=Cindral", "--filename={T}/banks/Lead.fxp", "--file-filter=*.fxp"}},
        {"zenity 3.90 is below 3.91",
         nullptr,
         kBoth,
         "3.90.0",
         kSave,
         "{T}/banks",
         "B",
         "fxb",
         "zenity",
         {"--file-selection", "--save", "--title=Cindral", "--filename={T}/banks/B.fxb", "--file-filter=*.fxb",
          "--confirm-overwrite"}},
        {"zenity 3.91 is not",
         nullptr,
         kBoth,
         "3.91.0",
         kSave,
         "{T}/banks",
         "B",
         "fxb",
         "zenity",
         {"--file-selection", "--save", "--title=Cindral", "--filename={T}/banks/B.fxb", "--file-filter=*.fxb"}},
        {"unreadable zenity version counts as old",
         nullptr,
         kBoth,
         "unknown",
         kSave,
         "{T}/banks",
         "B",
         "fxb",
         "zenity",
         {"--file-selection", "--save", "--title=Cindral", "--filename={T}/banks/B.fxb", "--file-filter=*.fxb",
          "--confirm-overwrite"}},
        {"kdialog open on KDE",
         "KDE",
         kBoth,
         "3.44.0",
         kOpen,
         "{T}/banks",
         "",
         "fxp",
         "kdialog",
         {"--title", "Cindral", "--getopenfilename", "{T}/banks/", "*.fxp"}},
        {"kdialog save on a desktop list naming KDE",
         "X-Cinnamon:KDE",
         kBoth,
         "3.44.0",
         kSave,
         "{T}/banks",
         "Lead 1",
         "fxp",
         "kdialog",
         {"--title", "Cindral", "--getsavefilename", "{T}/banks/Lead 1.fxp", "*.fxp"}},
        {"kdialog when zenity is missing",
         "GNOME",
         kKdialogOnly,
         "",
         kOpen,
         "{T}/banks",
         "",
         "fxb",
         "kdialog",
         {"--title", "Cindral", "--getopenfilename", "{T}/banks/", "*.fxb"}},
        {"zenity on KDE when kdialog is missing",
         "KDE",
         kZenityOnly,
         "4.0.1",
         kOpen,
         "{T}/banks",
         "",
         "fxb",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename={T}/banks/", "--file-filter=*.fxb"}},
        {"missing folder starts in its nearest parent",
         nullptr,
         kBoth,
         "4.0.1",
         kOpen,
         "{T}/banks/gone/deeper",
         "",
         "fxb",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename={T}/banks/", "--file-filter=*.fxb"}},
        {"last chosen file starts in its folder",
         "KDE",
         kBoth,
         "",
         kSave,
         "{T}/banks/last.fxb",
         "Cindral_Bank",
         "fxb",
         "kdialog",
         {"--title", "Cindral", "--getsavefilename", "{T}/banks/Cindral_Bank.fxb", "*.fxb"}},
        {"trailing slash is not doubled",
         nullptr,
         kBoth,
         "4.0.1",
         kOpen,
         "{T}/banks/",
         "",
         "fxb",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename={T}/banks/", "--file-filter=*.fxb"}},
        {"root folder",
         nullptr,
         kBoth,
         "4.0.1",
         kOpen,
         "/",
         "",
         "fxb",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename=/", "--file-filter=*.fxb"}},
        {"empty start folder is the home folder",
         nullptr,
         kBoth,
         "4.0.1",
         kOpen,
         "",
         "",
         "fxb",
         "zenity",
         {"--file-selection", "--title=Cindral", "--filename={T}/home/", "--file-filter=*.fxb"}},
        {"relative start folder cannot read as an option",
         "KDE",
         kBoth,
         "",
         kOpen,
         "--help",
         "",
         "fxb",
         "kdialog",
         {"--title", "Cindral", "--getopenfilename", "{T}/home/", "*.fxb"}},
        {"slash in the suggested name stays in the folder",
         nullptr,
         kBoth,
         "4.0.1",
         kSave,
         "{T}/banks",
         "Bass/Lead",
         "fxp",
         "zenity",
         {"--file-selection", "--save", "--title=Cindral", "--filename={T}/banks/Bass_Lead.fxp",
          "--file-filter=*.fxp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        // Each case sets its own zenity version, so any cached one is dropped first.
        ForgetZenityVersion();
        if (c.tools == kBoth)
            setenv("PATH", CINDRAL_FAKE_BIN, 1);
        else
            OnlyTools({c.tools == kZenityOnly ? "zenity" : "kdialog"});
        if (c.desktop)
            setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        else
            unsetenv("XDG_CURRENT_DESKTOP");
        setenv("CINDRAL_FAKE_ZENITY_VERSION", c.zenityVersion, 1);
        // Exit 1 makes the fake report a cancel, which gives the empty path and status checked
        // next.
        setenv("CINDRAL_FAKE_EXIT", "1", 1);

        FileDialogResult r = RunFileDialog({c.action, Replace(c.start, "{T}", temp_), c.fileName, c.extension});
        EXPECT_EQ(r.path, "");
        EXPECT_EQ(r.status, "");
        std::vector<ToolRun> runs = DialogRuns();
        // Exactly one dialog per case; a version query, when made, is left out by DialogRuns.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].tool, c.tool);
        Args expected;
        for (const std::string& a : c.args) expected.push_back(Replace(a, "{T}", temp_));
        EXPECT_EQ(runs[0].args, expected);
    }
}

// After the first dialog caches 3.44.0, the fake's version changes to 4.0.1, yet only one query is
// logged and the save still gets --confirm-overwrite.
TEST_F(SpawnTest, ZenityVersionIsReadOnce) {
    setenv("CINDRAL_FAKE_ZENITY_VERSION", "3.44.0", 1);
    setenv("CINDRAL_FAKE_EXIT", "1", 1);
    RunFileDialog({FileDialogAction::kOpen, temp_, "", "fxb"});
    setenv("CINDRAL_FAKE_ZENITY_VERSION", "4.0.1", 1);
    RunFileDialog({FileDialogAction::kSave, temp_, "Cindral_Bank", "fxb"});

    EXPECT_EQ(VersionQueries(), 1);
    std::vector<ToolRun> runs = DialogRuns();
    ASSERT_EQ(runs.size(), 2u);
    // The second dialog still goes by the version read first.
    EXPECT_EQ(runs[1].args.back(), "--confirm-overwrite");
}

// Exit 0 gives the printed path without one trailing newline, and exit 1 is a cancel with empty
// path and status. Any other exit gives a status naming the tool and the code, with no path; no
// dialog tool at all gives kNoFileDialogText.
TEST_F(SpawnTest, DialogResults) {
    struct Case {
        const char* name;
        std::vector<std::string> tools;  // empty: none at all
        const char* desktop;
        const char* exitCode;
        const char* answer;
        std::string path;
        std::string status;
    };
    const std::vector<std::string> kBoth = {"zenity", "kdialog"};
    const Case cases[] = {
        {"chosen file without its newline", kBoth, nullptr, "0", "/home/u/my banks/a.fxb\n", "/home/u/my banks/a.fxb",
         ""},
        {"chosen file printed without a newline", kBoth, nullptr, "0", "/x/y.fxp", "/x/y.fxp", ""},
        {"kdialog's choice", kBoth, "KDE", "0", "/x/k.fxb\n", "/x/k.fxb", ""},
        {"exit 1 is a cancel", kBoth, nullptr, "1", "", "", ""},
        {"kdialog exit 1 is a cancel", kBoth, "KDE", "1", "", "", ""},
        {"exit 5 gives a status text", kBoth, nullptr, "5", "/ignored.fxb\n", "",
         "The file dialog (zenity) failed with exit status 5"},
        {"kdialog's failure names kdialog", kBoth, "KDE", "2", "", "",
         "The file dialog (kdialog) failed with exit status 2"},
        {"neither tool", {"xdg-open"}, nullptr, "0", "/x.fxb\n", "", kNoFileDialogText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PATH is built from the case's tools; in the last case it holds only xdg-open, so neither
        // dialog tool can be found.
        OnlyTools(c.tools);
        if (c.desktop)
            setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        else
            unsetenv("XDG_CURRENT_DESKTOP");
        setenv("CINDRAL_FAKE_EXIT", c.exitCode, 1);
        setenv("CINDRAL_FAKE_ANSWER", c.answer, 1);
        FileDialogResult r = RunFileDialog({FileDialogAction::kOpen, temp_, "", "fxb"});
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.status, c.status);
    }
}

// ---- What every child gets ----

// Signals 1-31 of a /proc signal set. The C library's own signals above them
// are its business: it keeps them ignored across every spawn.
uint64_t StandardSignals(const std::string& hexSet) { return std::stoull(hexSet, nullptr, 16) & 0x7FFFFFFFu; }

// Four runs are expected: zenity's version query, the zenity dialog, the kdialog dialog and
// xdg-open. Each may have only descriptors 0 to 2 open, with stdin from /dev/null and stdout a
// pipe for dialogs but /dev/null for xdg-open.
TEST_F(SpawnTest, ChildrenInheritNoDescriptorsLoaderVariablesOrSignalState) {
    // The host's state that must not reach a child: an inheritable descriptor
    // (twice, one of them high), loader variables, a blocked and an ignored
    // signal.
    int held = open((temp_ + "/manual.pdf").c_str(), O_RDONLY);
    ASSERT_GE(held, 3);
    // Descriptor 47 shows that closing reaches high numbers, not only the first few above 2.
    ASSERT_EQ(dup2(held, 47), 47);
    setenv("LD_PRELOAD", "/nonexistent/libcindral-test-preload.so", 1);
    setenv("LD_LIBRARY_PATH", "/nonexistent/cindral-test-lib", 1);
    setenv("LD_PRELOAD_NOT", "kept", 1);
    sigset_t term, oldMask;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // The old mask and SIGINT action are kept so both can be restored before the checks.
    pthread_sigmask(SIG_BLOCK, &term, &oldMask);
    struct sigaction ignore {
    }, oldInt{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &oldInt);

    setenv("CINDRAL_FAKE_EXIT", "1", 1);
    RunFileDialog({FileDialogAction::kOpen, temp_, "", "fxb"});  // zenity and its version query
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    // A KDE desktop makes this dialog use kdialog; the zenity version is already cached, so no
    // second query runs.
    RunFileDialog({FileDialogAction::kSave, temp_, "P", "fxp"});
    SetConnectionTestMode(ConnectionTestMode::kAlwaysOnline);
    EXPECT_TRUE(OpenWithDesktop("https://example.invalid/", "offline").opened);
    // xdg-open outlives OpenWithDesktop, so its log is complete only once it has been reaped.
    WaitForOrphans();

    // The host's signal state and descriptors are restored before the ASSERT below, which would
    // otherwise return with them still changed.
    sigaction(SIGINT, &oldInt, nullptr);
    pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    close(47);
    close(held);

    std::vector<ToolRun> runs = Runs();
    ASSERT_EQ(runs.size(), 4u);
    for (const ToolRun& r : runs) {
        SCOPED_TRACE(r.tool + (r.args.empty() ? "" : " " + r.args[0]));
        std::vector<int> open;
        for (const auto& [fd, target] : r.fds) open.push_back(fd);
        EXPECT_EQ(open, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(r.fds.at(0), "/dev/null");
        if (r.tool == "xdg-open")
            EXPECT_EQ(r.fds.at(1), "/dev/null");
        else
            EXPECT_EQ(r.fds.at(1).rfind("pipe:", 0), 0u) << r.fds.at(1);
        // Loader variables must be absent. LD_PRELOAD_NOT shows that only the exact names are
        // removed, not every name with their prefix, and CINDRAL_FAKE_LOG shows the rest of the
        // environment passes.
        EXPECT_EQ(r.env.count("LD_PRELOAD"), 0u);
        EXPECT_EQ(r.env.count("LD_LIBRARY_PATH"), 0u);
        EXPECT_EQ(r.env.count("LD_PRELOAD_NOT"), 1u);
        EXPECT_EQ(r.env.count("CINDRAL_FAKE_LOG"), 1u);
        // Blocked and ignored standard signals must both be empty in every child.
        EXPECT_EQ(StandardSignals(r.signals.at("SigBlk")), 0u) << r.signals.at("SigBlk");
        EXPECT_EQ(StandardSignals(r.signals.at("SigIgn")), 0u) << r.signals.at("SigIgn");
    }
}

// ---- Opening targets ----

TEST_F(SpawnTest, OpenTargets) {
    const char* kError = "Can't open: no internet connection";
    struct Case {
        const char* name;
        const char* target;  // {T}: the test's folder, also the working folder
        bool online;
        bool xdgOpenPresent;
        bool opened;
    };
    const Case cases[] = {
        {"web address online", "https://example.invalid/manual.pdf", true, true, true},
        {"shell characters stay one unchanged argument",
         "https://example.invalid/a b 'c' \"d\";e=$(touch {T}/pwned)`touch {T}/pwned2`&f|g>h", true, true, true},
        {"http offline", "http://example.invalid/", false, true, false},
        {"https offline", "https://example.invalid/", false, true, false},
        {"upper-case scheme is a web address too", "HTTPS://example.invalid/", false, true, false},
        {"local file offline", "{T}/manual.pdf", false, true, true},
        {"local folder offline", "{T}/banks", false, true, true},
        {"missing local file", "{T}/gone.pdf", true, true, false},
        {"relative path that exists", "manual.pdf", true, true, false},
        {"option-like target", "--help", true, true, false},
        {"empty target", "", true, true, false},
        {"other scheme", "file://{T}/manual.pdf", true, true, false},
        {"xdg-open missing", "{T}/manual.pdf", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        if (c.xdgOpenPresent)
            setenv("PATH", CINDRAL_FAKE_BIN, 1);
        else
            OnlyTools({"zenity", "kdialog"});
        // Each case forces the connection test, so the result never depends on the real network.
        SetConnectionTestMode(c.online ? ConnectionTestMode::kAlwaysOnline : ConnectionTestMode::kAlwaysOffline);
        std::string target = Replace(c.target, "{T}", temp_);

        OpenTargetResult r = OpenWithDesktop(target, kError);
        // The wait comes before reading the log, since xdg-open keeps running after the call
        // returns.
        WaitForOrphans();
        EXPECT_EQ(r.opened, c.opened);
        // The message is empty on success and the given text on every failure, not only the
        // offline ones.
        EXPECT_EQ(r.message, c.opened ? "" : kError);
        std::vector<ToolRun> runs = Runs();
        if (c.opened) {
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].tool, "xdg-open");
            EXPECT_EQ(runs[0].args, Args{target});
        } else {
            EXPECT_TRUE(runs.empty());
        }
    }
    // The shell-characters case would have made these files had the target passed through a shell;
    // their absence, together with the unchanged argument checked above, shows it went straight to
    // xdg-open.
    EXPECT_FALSE(fs::exists(temp_ + "/pwned"));
    EXPECT_FALSE(fs::exists(temp_ + "/pwned2"));
}

// ---- Reaping ----

bool Reaped(pid_t pid) {
    // A zombie of ours would still answer here; a reaped child is no child.
    return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Dialog children are reaped inside RunFileDialog before it returns. Each xdg-open child is left
// running and counted by UnreapedChildCount until ReapChildren, driven here by WaitForOrphans,
// collects it.
TEST_F(SpawnTest, NoChildIsLeftUnreaped) {
    struct sigaction before {};
    // The SIGCHLD action is read before and after, to show the spawn code leaves it as the host
    // set it.
    sigaction(SIGCHLD, nullptr, &before);

    setenv("CINDRAL_FAKE_EXIT", "1", 1);
    RunFileDialog({FileDialogAction::kOpen, temp_, "", "fxb"});
    for (const ToolRun& r : Runs()) EXPECT_TRUE(Reaped(r.pid)) << "dialog run " << r.tool;  // no tick needed

    ClearLog();
    SetConnectionTestMode(ConnectionTestMode::kAlwaysOnline);
    ASSERT_TRUE(OpenWithDesktop("https://example.invalid/one", "").opened);
    ASSERT_TRUE(OpenWithDesktop(temp_ + "/manual.pdf", "").opened);
    EXPECT_EQ(UnreapedChildCount(), 2);  // xdg-open runs on after the call
    WaitForOrphans();
    EXPECT_EQ(UnreapedChildCount(), 0);
    std::vector<ToolRun> runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    for (const ToolRun& r : runs) EXPECT_TRUE(Reaped(r.pid)) << r.args[0];

    struct sigaction after {};
    sigaction(SIGCHLD, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "a SIGCHLD handler was installed";
}

// Abandoning a dialog that never exits ends the job at once. Finished becomes true, the read
// descriptor becomes -1 and the result is empty; the child is terminated and reaped later.
TEST_F(SpawnTest, AbandonedDialogIsTerminatedAndReaped) {
    // CINDRAL_FAKE_HANG keeps the fake dialog open until it is killed.
    setenv("CINDRAL_FAKE_HANG", "1", 1);
    FileDialogJob job;
    ASSERT_TRUE(job.Start({FileDialogAction::kOpen, temp_, "", "fxb"}));
    ASSERT_GE(job.ReadFd(), 0);
    EXPECT_FALSE(job.Pump());  // the open dialog does not block the loop
    EXPECT_FALSE(job.Finished());
    // The pid is read before Abandon so the test can still check afterwards that it was reaped.
    pid_t pid = job.Pid();

    job.Abandon();
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(job.ReadFd(), -1);
    EXPECT_EQ(job.Result().path, "");
    EXPECT_EQ(job.Result().status, "");
    WaitForOrphans();
    EXPECT_EQ(UnreapedChildCount(), 0);
    EXPECT_TRUE(Reaped(pid));
}

// A host that ignores SIGCHLD has its children reaped by the kernel: the exit
// status is lost, and nothing may hang or lose the user's choice.
TEST_F(SpawnTest, HostIgnoringChildSignals) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    // With SIGCHLD ignored, the chosen path must still come through, and an empty answer with exit
    // 1 must still read as a cancel rather than a failure status.
    sigaction(SIGCHLD, &ignore, &old);

    setenv("CINDRAL_FAKE_ANSWER", "/x/chosen.fxb\n", 1);
    FileDialogResult chosen = RunFileDialog({FileDialogAction::kOpen, temp_, "", "fxb"});
    setenv("CINDRAL_FAKE_ANSWER", "", 1);
    setenv("CINDRAL_FAKE_EXIT", "1", 1);
    FileDialogResult cancelled = RunFileDialog({FileDialogAction::kOpen, temp_, "", "fxb"});
    SetConnectionTestMode(ConnectionTestMode::kAlwaysOnline);
    EXPECT_TRUE(OpenWithDesktop("https://example.invalid/", "").opened);
    WaitForOrphans();
    int left = UnreapedChildCount();

    // The host's usual SIGCHLD action is put back before the checks, for the tests that follow.
    sigaction(SIGCHLD, &old, nullptr);
    EXPECT_EQ(chosen.path, "/x/chosen.fxb");
    EXPECT_EQ(chosen.status, "");
    EXPECT_EQ(cancelled.path, "");
    EXPECT_EQ(cancelled.status, "");
    EXPECT_EQ(left, 0);
}

// ---- Connection test ----

// An interface list made by hand, as getifaddrs would give it.
class InterfaceList {
public:
    // Appends one interface and links the previous entry's ifa_next to it. An address with a colon
    // is parsed as IPv6, "packet" makes an AF_PACKET entry and any other text is parsed as IPv4;
    // null leaves ifa_addr null.
    void Add(const char* name, unsigned flags, const char* address) {
        auto e = std::make_unique<Entry>();
        e->name = name;
        // ifa_name points into the entry's own string. Each Entry is held by unique_ptr, so this
        // pointer and ifa_next stay valid when the vector grows.
        e->node.ifa_name = e->name.data();
        e->node.ifa_flags = flags;
        if (address && std::string(address).find(':') != std::string::npos) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&e->storage);
            a->sin6_family = AF_INET6;
            EXPECT_EQ(inet_pton(AF_INET6, address, &a->sin6_addr), 1) << address;
            e->node.ifa_addr = reinterpret_cast<sockaddr*>(&e->storage);
        } else if (address && std::string(address) == "packet") {
            // Only the family is set, as a link-layer entry needs no address here.
            e->storage.ss_family = AF_PACKET;
            e->node.ifa_addr = reinterpret_cast<sockaddr*>(&e->storage);
        } else if (address) {
            auto* a = reinterpret_cast<sockaddr_in*>(&e->storage);
            a->sin_family = AF_INET;
            EXPECT_EQ(inet_pton(AF_INET, address, &a->sin_addr), 1) << address;
            e->node.ifa_addr = reinterpret_cast<sockaddr*>(&e->storage);
        }
        if (!entries_.empty()) entries_.back()->node.ifa_next = &e->node;
        entries_.push_back(std::move(e));
    }
    // An empty list gives null, which must read as offline.
    const ifaddrs* Head() const { return entries_.empty() ? nullptr : &entries_.front()->node; }

private:
    struct Entry {
        // Value-initialised, so the last entry's ifa_next is null, and ifa_addr stays null unless
        // an address is set.
        ifaddrs node{};
        sockaddr_storage storage{};
        std::string name;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
};

// Online needs an interface both up and running, not loopback, with an IPv4 or IPv6 address that
// is not link-local (169.254.x.x or fe80::). Link-layer entries and interfaces without an address
// never count.
TEST(ConnectionTest, InterfaceListDecides) {
    // kUp needs both flags, since each flag alone is expected to read offline.
    const unsigned kUp = IFF_UP | IFF_RUNNING;
    const unsigned kLoop = kUp | IFF_LOOPBACK;
    struct Iface {
        const char* name;
        unsigned flags;
        const char* address;  // null: no address; "packet": a link-layer entry
    };
    struct Case {
        const char* name;
        std::vector<Iface> list;
        bool online;
    };
    const Case cases[] = {
        {"no interfaces", {}, false},
        {"loopback only", {{"lo", kLoop, "127.0.0.1"}, {"lo", kLoop, "::1"}}, false},
        {"wired IPv4", {{"lo", kLoop, "127.0.0.1"}, {"eth0", kUp, "192.168.1.20"}}, true},
        {"global IPv6", {{"eth0", kUp, "2001:db8::5"}}, true},
        {"up but no carrier", {{"eth0", IFF_UP, "192.168.1.20"}}, false},
        {"running but down", {{"eth0", IFF_RUNNING, "192.168.1.20"}}, false},
        {"IPv4 link-local only", {{"eth0", kUp, "169.254.3.4"}}, false},
        {"IPv6 link-local only", {{"wlan0", kUp, "fe80::1"}}, false},
        {"link layer entry only", {{"eth0", kUp, "packet"}}, false},
        {"no address", {{"ppp0", kUp, nullptr}}, false},
        {"one good among link-locals",
         {{"lo", kLoop, "127.0.0.1"},
          {"wlan0", kUp, "fe80::2"},
          {"eth0", kUp, "169.254.0.9"},
          {"eth1", kUp, "10.0.0.2"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceList list;
        for (const Iface& i : c.list) list.Add(i.name, i.flags, i.address);
        // One qualifying entry is enough, wherever it sits in the list.
        EXPECT_EQ(InterfacesShowConnection(list.Head()), c.online);
    }
}

}  // namespace
}  // namespace cindral
