// cindral-host.exe with the module's editor open in windows of the host's
// own while a script plays in real time (--editor), through both Windows
// modules, as the Linux tool's tests run it: the editors are closed and
// reopened while several plug-in objects play, and the run must print what
// the module prints without an editor and leave no note sounding; the
// grabbed host window shows the editor, and the VST 2 host's window takes
// the size its editor asks for. The tool runs as its own process,
// its script on standard input. Needs a display: the program runs under
// xvfb-run with Wine keeping it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestFolders.h"
#include "platform/Bitmap.h"
#include "platform/Png.h"
#include "tests/hosteditor/EditorGrabs.h"
#include "tests/hosteditor/HeldChord.h"

namespace cindral::test {
namespace {

struct Module {
    const char* name;
    std::vector<std::string> kind;  // the tool's option for the module's kind
    std::string path;
};

const Module kModules[] = {
    {"Vst3", {}, CINDRAL_VST3_BUNDLE},
    {"Vst2", {"--vst2"}, CINDRAL_VST2_MODULE},
};

void PrintTo(const Module& m, std::ostream* os) { *os << m.name; }

struct Result {
    DWORD status = 1;
    std::string out, err;
};

// One argument of a command line, quoted as the C runtime reads it back.
std::string Quoted(const std::string& arg) {
    std::string q = "\"";
    for (char c : arg) q += c == '"' ? std::string("\\\"") : std::string(1, c);
    return q + "\"";
}

HANDLE Inheritable(const std::string& path, bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the command line in `folder` (empty: ours), with the script in
// `tmp` as its standard input and its output into `tmp`'s files out and err.
bool StartWithFiles(const std::string& command, const TempFolder& tmp, const std::string& script,
                    const std::string& folder, PROCESS_INFORMATION* pi) {
    WriteWholeFile(tmp / "in", script);
    HANDLE in = Inheritable(tmp / "in", false), out = Inheritable(tmp / "out", true),
           err = Inheritable(tmp / "err", true);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    const bool started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.empty() ? nullptr : folder.c_str(), &si, pi);
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) *pi = PROCESS_INFORMATION{};
    return started;
}

// Runs the command line, the script on its standard input, in `folder`
// (empty: ours); its output with CR LF read as LF.
Result RunCommandLine(const std::string& command, const std::string& script, const std::string& folder = "") {
    TempFolder tmp;
    Result r;
    PROCESS_INFORMATION pi{};
    if (!StartWithFiles(command, tmp, script, folder, &pi)) {
        r.err = "cannot start " + command;
        return r;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &r.status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (auto [file, text] : {std::pair{"out", &r.out}, std::pair{"err", &r.err}}) {
        *text = ReadWholeFile(tmp / file);
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    }
    return r;
}

// Runs the host tool on the module with `options`. `module` names the
// module in place of its path, `after` follows it (a script file), and
// `folder` is the tool's working folder (empty: ours).
Result RunTool(const Module& m, const std::vector<std::string>& options, const std::string& script,
               const std::string& module = "", const std::vector<std::string>& after = {},
               const std::string& folder = "") {
    std::string command = Quoted(CINDRAL_HOST_TOOL);
    for (const std::string& a : m.kind) command += " " + Quoted(a);
    for (const std::string& a : options) command += " " + Quoted(a);
    command += " " + Quoted(module.empty() ? m.path : module);
    for (const std::string& a : after) command += " " + Quoted(a);
    return RunCommandLine(command, script, folder);
}

class HostEditorToolWin32 : public ::testing::TestWithParam<Module> {};

INSTANTIATE_TEST_SUITE_P(Modules, HostEditorToolWin32, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param.name); });

// Four plug-in objects, each editor closed and reopened twenty times while
// the chord plays: the same lines as without an editor, no note left on.
TEST_P(HostEditorToolWin32, EditorsClosedAndReopenedWhilePlayingChangeNothingHeard) {
    const Result plain = RunTool(GetParam(), {}, kChord);
    ASSERT_EQ(plain.status, 0u) << plain.err;
    ASSERT_GT(std::count(plain.out.begin(), plain.out.end(), '\n'), 32) << "an arpeggio, not a chord";
    ASSERT_TRUE(Sounding(plain.out).empty());

    const Result r = RunTool(GetParam(), {"--editor", "--instances", "4", "--cycles", "20"}, kChord);
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_TRUE(Sounding(r.out).empty());
}

// The grabbed host window shows the editor: a picture of many colours, at
// the editor's size for the VST 3 module, whose view gives the host its
// size (964 x 591 at 100 %).
TEST_P(HostEditorToolWin32, TheGrabShowsTheEditorInTheHostsWindow) {
    TempFolder tmp;
    const std::string png = tmp / "host.png";
    const Result r = RunTool(GetParam(), {"--editor", "--grab", png}, "run 4800\n");
    ASSERT_EQ(r.status, 0u) << r.err;
    LICE_SysBitmap pixels;
    std::string error;
    ASSERT_TRUE(ReadPng(png.c_str(), &pixels, &error)) << error;
    if (std::string(GetParam().name) == "Vst3") {
        EXPECT_EQ(pixels.Width(), 964);
        EXPECT_EQ(pixels.Height(), 591);
    }
    std::set<LICE_pixel> colours;
    for (int y = 0; y < pixels.Height(); y += 3)
        for (int x = 0; x < pixels.Width(); x += 3) colours.insert(pixels.Bits()[y * pixels.RowSpan() + x]);
    EXPECT_GT(colours.size(), 20u) << "a drawn editor, not an empty window";
}

// A path as a Windows user types it: the drive letter and backslashes.
std::string WindowsPath(const std::string& path) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

// Every path the tool takes, written as a Windows user writes it: the
// module (with its drive letter, and relative to the working folder as
// "build-win\\Cindral.vst3"), the script, the state read and written, the
// MIDI file and the grabbed PNG. The runs play and write what the run with
// the build's own paths does.
TEST_P(HostEditorToolWin32, EveryPathTakesBackslashesAndADriveLetter) {
    TempFolder tmp;
    const std::string script = "play\nposition 0\nat 0 on 60 100\nat 0 on 64 100\nrun 48000\n";
    WriteWholeFile(tmp / "play.txt", script);
    const Result plain = RunTool(GetParam(), {"--state-out", tmp / "start.state", "--mid", tmp / "plain.mid"}, script);
    ASSERT_EQ(plain.status, 0u) << plain.err;
    ASSERT_GT(std::count(plain.out.begin(), plain.out.end(), '\n'), 8);

    const std::string module = WindowsPath(GetParam().path);
    ASSERT_TRUE(module.size() > 3 && module[1] == ':' && module.find('/') == std::string::npos) << module;
    // The module's folder and its parent: the working folder of the relative run.
    const size_t name = module.find_last_of('\\');
    const size_t folder = module.find_last_of('\\', name - 1);
    ASSERT_NE(folder, std::string::npos) << module;
    const std::string relative = module.substr(folder + 1);
    ASSERT_NE(relative.find('\\'), std::string::npos) << relative;
    struct Case {
        const char* name;
        std::string module, folder;
    } const cases[] = {
        {"with a drive letter", module, ""},
        {"relative to the working folder", relative, module.substr(0, folder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = RunTool(GetParam(),
                                 {"--state-in", WindowsPath(tmp / "start.state"), "--state-out",
                                  WindowsPath(tmp / "end.state"), "--mid", WindowsPath(tmp / "windows.mid")},
                                 "", c.module, {WindowsPath(tmp / "play.txt")}, c.folder);
        ASSERT_EQ(r.status, 0u) << r.err;
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(ReadWholeFile(tmp / "windows.mid"), ReadWholeFile(tmp / "plain.mid"));
        EXPECT_EQ(ReadWholeFile(tmp / "end.state"), ReadWholeFile(tmp / "start.state"));
    }
    const std::string png = WindowsPath(tmp / "grab.png");
    const Result grab = RunTool(GetParam(), {"--editor", "--grab", png}, "run 4800\n", module);
    ASSERT_EQ(grab.status, 0u) << grab.err;
    LICE_SysBitmap pixels;
    std::string error;
    EXPECT_TRUE(ReadPng((tmp / "grab.png").c_str(), &pixels, &error)) << error;
}

// The host window's picture once a still second has played and the editor
// has settled, with the tool's further options.
std::unique_ptr<LICE_SysBitmap> StillGrab(const Module& m, std::vector<std::string> options) {
    TempFolder tmp;
    const std::string png = tmp / "host.png";
    for (const std::string& a : {std::string("--editor"), std::string("--grab"), png}) options.push_back(a);
    const Result r = RunTool(m, options, kStillSecond);
    auto pixels = std::make_unique<LICE_SysBitmap>();
    EXPECT_EQ(r.status, 0u) << r.err;
    std::string error;
    if (r.status == 0) {
        EXPECT_TRUE(ReadPng(png.c_str(), pixels.get(), &error)) << error;
    }
    return pixels;
}

// Closed and reopened once or nineteen times, the same plug-in object's
// editor shows the picture its first open shows.
TEST_P(HostEditorToolWin32, AReopenedEditorShowsWhatItsFirstOpenShowed) {
    const auto first = StillGrab(GetParam(), {});
    ASSERT_GT(ColoursOf(*first), 20u) << "a drawn editor, not an empty window";
    for (const char* cycles : {"1", "19"}) {
        const auto again = StillGrab(GetParam(), {"--cycles", cycles});
        EXPECT_EQ(PictureDifference(*first, *again), "") << cycles << " cycles";
    }
}

// The desktop's resolution ("LogPixels" of the user's desktop settings,
// which Wine reads as each process starts) while it lives, and the value
// before it after. The display's tests have their Wine prefix to
// themselves, one at a time.
class DesktopDpi {
public:
    explicit DesktopDpi(DWORD dpi) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &mKey, nullptr) != ERROR_SUCCESS) {
            mKey = nullptr;
            return;
        }
        DWORD type = 0, size = sizeof mOld;
        mHadOld =
            RegQueryValueExW(mKey, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&mOld), &size) == ERROR_SUCCESS &&
            type == REG_DWORD;
        mSet = RegSetValueExW(mKey, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
               ERROR_SUCCESS;
    }
    ~DesktopDpi() {
        if (mKey == nullptr) return;
        if (mHadOld)
            RegSetValueExW(mKey, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mOld), sizeof mOld);
        else
            RegDeleteValueW(mKey, kValue);
        RegCloseKey(mKey);
    }
    DesktopDpi(const DesktopDpi&) = delete;
    DesktopDpi& operator=(const DesktopDpi&) = delete;
    bool Set() const { return mSet; }

private:
    static constexpr const wchar_t* kValue = L"LogPixels";
    HKEY mKey = nullptr;
    DWORD mOld = 0;
    bool mHadOld = false, mSet = false;
};

// The settings folder of the programs this process starts (the prefix's
// application-data folder follows CINDRAL_APPDATA) while it lives.
class AppDataFolder {
public:
    explicit AppDataFolder(const std::string& folder) {
        char old[MAX_PATH] = {};
        const DWORD n = GetEnvironmentVariableA("CINDRAL_APPDATA", old, sizeof old);
        if (n > 0 && n < sizeof old) mOld = old;
        SetEnvironmentVariableA("CINDRAL_APPDATA", folder.c_str());
    }
    ~AppDataFolder() { SetEnvironmentVariableA("CINDRAL_APPDATA", mOld.empty() ? nullptr : mOld.c_str()); }
    AppDataFolder(const AppDataFolder&) = delete;
    AppDataFolder& operator=(const AppDataFolder&) = delete;

private:
    std::string mOld;
};

// The "system" scale follows the desktop's resolution from the editor's
// first open: settings that say "system" at 150 % open at the desktop's
// scale, in both modules and the editor alone, and the settings file keeps
// that scale.
TEST(HostEditorToolWin32Scale, TheSystemScaleFollowsTheDesktopFromTheFirstOpen) {
    struct Tool {
        const char* name;
        std::function<Result(const std::string& png)> run;
    } const tools[] = {
        {"VST 3",
         [](const std::string& png) {
             return RunTool(kModules[0], {"--editor", "--grab-after-ms", "400", png}, "run 4800\n");
         }},
        {"VST 2",
         [](const std::string& png) {
             return RunTool(kModules[1], {"--editor", "--grab-after-ms", "400", png}, "run 4800\n");
         }},
        {"the editor alone",
         [](const std::string& png) {
             TempFolder tmp;
             WriteWholeFile(tmp / "still.txt", "# nothing\n");
             return RunCommandLine(Quoted(CINDRAL_EDITOR_TOOL) + " --win32 --script " + Quoted(tmp / "still.txt") +
                                       " --grab " + Quoted(png),
                                   "");
         }},
    };
    struct Case {
        DWORD dpi;
        int width, height, percent;
    } const cases[] = {
        {144, 1446, 887, 150},
        {120, 1205, 739, 125},
    };
    for (const Case& c : cases) {
        const DesktopDpi dpi(c.dpi);
        ASSERT_TRUE(dpi.Set());
        for (const Tool& tool : tools) {
            SCOPED_TRACE(std::string(tool.name) + " at " + std::to_string(c.dpi) + " dpi");
            TempFolder tmp;
            std::filesystem::create_directories(tmp.Path() + "/Cindral");
            WriteWholeFile(tmp / "Cindral/Cindral.ini", "[SETTINGS]\ngui_scale_index=-3\ngui_scale_percent=150\n");
            const AppDataFolder appData(WindowsPath(tmp.Path()));
            const std::string png = tmp / "editor.png";
            const Result r = tool.run(png);
            ASSERT_EQ(r.status, 0u) << r.out << r.err;
            LICE_SysBitmap pixels;
            std::string error;
            ASSERT_TRUE(ReadPng(png.c_str(), &pixels, &error)) << error;
            EXPECT_EQ(pixels.Width(), c.width);
            EXPECT_EQ(pixels.Height(), c.height);
            std::string settings = ReadWholeFile(tmp / "Cindral/Cindral.ini");
            settings.erase(std::remove(settings.begin(), settings.end(), '\r'), settings.end());
            EXPECT_NE(settings.find("\ngui_scale_index=-3\n"), std::string::npos) << settings;
            EXPECT_NE(settings.find("\ngui_scale_percent=" + std::to_string(c.percent) + "\n"), std::string::npos)
                << settings;
        }
    }
}

// The host tool running in a process of its own, its script on standard
// input; the process is ended with the object.
class RunningTool {
public:
    RunningTool(const Module& m, const std::vector<std::string>& options, const std::string& script) {
        std::string command = Quoted(CINDRAL_HOST_TOOL);
        for (const std::string& a : m.kind) command += " " + Quoted(a);
        for (const std::string& a : options) command += " " + Quoted(a);
        command += " " + Quoted(m.path);
        StartWithFiles(command, mTmp, script, "", &mProcess);
    }
    ~RunningTool() {
        if (mProcess.hProcess == nullptr) return;
        TerminateProcess(mProcess.hProcess, 1);
        WaitForSingleObject(mProcess.hProcess, INFINITE);
        CloseHandle(mProcess.hThread);
        CloseHandle(mProcess.hProcess);
    }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    bool Running() const {
        return mProcess.hProcess != nullptr && WaitForSingleObject(mProcess.hProcess, 0) == WAIT_TIMEOUT;
    }
    DWORD Id() const { return mProcess.dwProcessId; }
    std::string Err() const { return ReadWholeFile(mTmp / "err"); }

private:
    TempFolder mTmp;
    PROCESS_INFORMATION mProcess{};
};

// Waits while the tool runs until `done` holds, within a generous deadline.
bool WaitWhileRunning(const RunningTool& tool, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (tool.Running() && std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        Sleep(20);
    }
    return done();
}

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << " x " << s.height; }

Size ClientSize(HWND window) {
    RECT r{};
    return GetClientRect(window, &r) ? Size{r.right - r.left, r.bottom - r.top} : Size{};
}

struct HostWindow {
    HWND host = nullptr, editor = nullptr;
    Size hostSize, editorSize;
};

// The tool's host windows that hold an editor.
std::vector<HostWindow> HostWindowsWithEditors(DWORD process) {
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            wchar_t name[64] = {};
            GetWindowThreadProcessId(w, &owner);
            if (owner == s->process && GetClassNameW(w, name, 64) && std::wstring(name) == L"CindralHostWindow")
                s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    std::vector<HostWindow> windows;
    for (HWND host : search.found) {
        HWND editor = GetWindow(host, GW_CHILD);
        if (editor == nullptr) continue;
        windows.push_back({host, editor, ClientSize(host), ClientSize(editor)});
    }
    return windows;
}

// The pointer to a client point of `window`, as a user moves it.
bool PointerTo(HWND window, int x, int y) {
    POINT p{x, y};
    if (!ClientToScreen(window, &p)) return false;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((static_cast<int64_t>(p.x) * 65536 + w - 1) / w);
    in.mi.dy = static_cast<LONG>((static_cast<int64_t>(p.y) * 65536 + h - 1) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return SendInput(1, &in, sizeof in) == 1;
}

bool LeftButton(bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    return SendInput(1, &in, sizeof in) == 1;
}

HWND CaptureOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndCapture : nullptr;
}

// The VST 2 editor asks the host for its new size after its corner grip is
// dragged: the host's window takes the editor's size. One window, so that
// no other covers the grip.
TEST(HostEditorToolWin32Vst2, TheHostsWindowTakesTheEditorsSizeAfterADrag) {
    const Size base{964, 591};
    // The drag's scale is kept in a settings folder of the run's own, so
    // that the other tests' editors open at 100 %. The script is far longer
    // than the test, which ends the tool.
    TempFolder settings;
    std::filesystem::create_directories(settings.Path() + "/Cindral");
    const AppDataFolder appData(WindowsPath(settings.Path()));
    RunningTool tool(kModules[1], {"--editor"}, "run 480000000\n");
    std::vector<HostWindow> windows;
    ASSERT_TRUE(WaitWhileRunning(tool, [&] {
        windows = HostWindowsWithEditors(tool.Id());
        return windows.size() == 1 && windows[0].editorSize == base && IsWindowVisible(windows[0].host);
    })) << tool.Err();

    // Input goes to the foreground window's thread, and the pointer is in
    // the grip before the press, so that the editor's thread takes the move
    // (and the grip's cursor) first.
    HWND host = windows[0].host, editor = windows[0].editor;
    ASSERT_TRUE(WaitWhileRunning(tool, [&] {
        if (GetForegroundWindow() != host) SetForegroundWindow(host);
        return GetForegroundWindow() == host;
    })) << "the host's window in the foreground";
    constexpr int kGripInset = 4, kDrag = 200;
    POINT grip{base.width - kGripInset, base.height - kGripInset};
    ASSERT_TRUE(ClientToScreen(editor, &grip));
    POINT at{};
    HWND under = nullptr;
    ASSERT_TRUE(WaitWhileRunning(tool,
                                 [&] {
                                     PointerTo(editor, base.width - kGripInset, base.height - kGripInset);
                                     under = GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
                                     return at.x == grip.x && at.y == grip.y && under == editor;
                                 }))
        << "the pointer over the grip at " << grip.x << ", " << grip.y << ": at " << at.x << ", " << at.y << " over "
        << under << ", the editor " << editor;
    ASSERT_TRUE(LeftButton(true));
    ASSERT_TRUE(WaitWhileRunning(tool, [&] { return CaptureOf(editor) == editor; }))
        << "the press: the capture is " << CaptureOf(editor) << ", the foreground " << GetForegroundWindow();
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(
            PointerTo(editor, base.width - kGripInset + kDrag * i / 8, base.height - kGripInset + kDrag * i / 8));
    // The editor takes its new size only once its host has taken it.
    const bool grew = WaitWhileRunning(tool, [&] { return ClientSize(editor).width > base.width; });
    ASSERT_TRUE(LeftButton(false));
    ASSERT_TRUE(grew) << "the dragged editor is " << ClientSize(editor) << " in a host window of " << ClientSize(host)
                      << ": " << tool.Err();

    const bool followed = WaitWhileRunning(tool, [&] {
        windows = HostWindowsWithEditors(tool.Id());
        return windows.size() == 1 && windows[0].editorSize.width > base.width &&
               windows[0].hostSize == windows[0].editorSize;
    });
    ASSERT_EQ(windows.size(), 1u) << tool.Err();
    EXPECT_GT(windows[0].editorSize.width, base.width);
    EXPECT_GT(windows[0].editorSize.height, base.height);
    EXPECT_EQ(windows[0].hostSize, windows[0].editorSize);
    EXPECT_TRUE(followed) << tool.Err();
}

TEST(HostEditorToolWin32Options, EditorOptionsWithoutTheEditorOrWithBadCountsAreRefused) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    } const cases[] = {
        {{"--cycles", "2"}, "--cycles needs --editor"},
        {{"--instances", "2"}, "--instances needs --editor"},
        {{"--grab-after-ms", "10", "x.png"}, "--grab-after-ms needs --editor"},
        {{"--editor", "--instances", "0"}, "--instances takes a count of 1 or more"},
        {{"--editor", "--cycles", "-1"}, "--cycles takes a count of 0 or more"},
        {{"--editor", "--grab-after-ms", "soon", "x.png"}, "--grab-after-ms takes a time"},
        {{"--grab", "x.png"}, "--grab needs --editor"},
        {{"--editor", "--host-display", ":0"}, "--host-display names an X display: Windows has none"},
        {{"--editor", "--host-embed", "create-notify"}, "--host-embed create-notify is an X11 host's way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = RunTool(kModules[0], c.options, "run 512\n");
        EXPECT_NE(r.status, 0u);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
}  // namespace cindral::test
