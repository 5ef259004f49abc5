#include "tools/HostEditor.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Fonts.h"
#include "platform/Png.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst3/Vst3View.h"
#include "tools/HostScript.h"
#include "tools/HostWindows.h"
#include "tools/ScriptParser.h"
#include "tools/Vst2Plugin.h"
#include "tools/Vst3Plugin.h"

namespace cindral::host {

namespace {

using namespace vst3;
using SteadyClock = std::chrono::steady_clock;

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
// The pace of a VST 2 host's editor idle calls.
constexpr int64_t kIdleMs = 16;
// Where the first host window opens, and how far each next one is moved.
constexpr int kWindowStep = 40;
// How long a host that waits for the editor's CreateNotify waits before a
// grab shows what it shows without it.
constexpr int64_t kHearOfEditorMs = 10000;
// The timer or idle calls an editor is given, in each round of the settling
// before a grab, to draw what is left: its idle work marks what changed and
// the next redraw draws it.
constexpr int kSettleTicks = 4;
// How long a grab may wait for the editor to settle and for its drawing to
// reach the screen, however loaded the machine.
constexpr int64_t kSettleDeadlineMs = 120000;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

// ---- One editor in one host window -----------------------------------------------------

// What the host's loop needs of an editor, whichever kind. Main thread.
class HostedEditor {
public:
    HostedEditor(HostWindows& windows, uintptr_t window) : mWindows(windows), mWindow(window) {}
    virtual ~HostedEditor() = default;

    virtual bool Open(std::string* error) = 0;
    // Returns once the editor's window is gone from the host's.
    virtual void Close() = 0;
    // The descriptors to poll, appended; Dispatch gets them back with their
    // results, in the same order.
    virtual void AddFds(std::vector<pollfd>* /*fds*/) {}
    virtual void Dispatch(const pollfd* /*fds*/, size_t /*count*/) {}
    // When the next timer or idle call is due (kNever: none), and calls
    // those due at `now`.
    virtual int64_t NextDue() const = 0;
    virtual void RunDue(int64_t now) = 0;

    uintptr_t Window() const { return mWindow; }
    // The size the editor last gave the host's window.
    int FittedWidth() const { return mWidth; }
    int FittedHeight() const { return mHeight; }

protected:
    // The host's window takes the editor's size.
    void FitWindow(int width, int height) {
        mWidth = width;
        mHeight = height;
        mWindows.Resize(mWindow, width, height);
    }

private:
    HostWindows& mWindows;
    uintptr_t mWindow;
    int mWidth = 0, mHeight = 0;
};

// The VST 3 editor: a new view each time it opens, as hosts make one, with
// this object as its frame and run loop.
class Vst3Editor final : public HostedEditor, public IPlugFrame, public Linux::IRunLoop {
public:
    Vst3Editor(HostWindows& windows, uintptr_t window, IEditController* controller)
        : HostedEditor(windows, window), mController(controller) {}
    ~Vst3Editor() override { Close(); }

    bool Open(std::string* error) override {
        if (mView != nullptr) return true;
        mView = mController->createView(kEditorViewType);
        if (mView == nullptr) {
            *error = "the module made no editor view";
            return false;
        }
        mView->setFrame(this);
        ViewRect size{};
        if (mView->getSize(&size) == kResultOk) FitWindow(size.right - size.left, size.bottom - size.top);
        if (mView->attached(reinterpret_cast<void*>(Window()), HostWindows::ViewPlatformType()) != kResultOk) {
            *error = "the editor view refused the host's window";
            ReleaseView();
            return false;
        }
        return true;
    }

    void Close() override {
        if (mView == nullptr) return;
        mView->removed();
        ReleaseView();
    }

    void AddFds(std::vector<pollfd>* fds) override {
        mPolled = mFds;
        for (const Fd& f : mPolled) fds->push_back(pollfd{f.fd, POLLIN, 0});
    }

    void Dispatch(const pollfd* fds, size_t count) override {
        for (size_t i = 0; i < count && i < mPolled.size(); ++i) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            // A handler may have been unregistered by an earlier one.
            if (std::none_of(mFds.begin(), mFds.end(), [&](const Fd& f) { return f.handler == mPolled[i].handler; }))
                continue;
            mPolled[i].handler->onFDIsSet(mPolled[i].fd);
        }
    }

    int64_t NextDue() const override {
        int64_t due = kNever;
        for (const Timer& t : mTimers) due = std::min(due, t.due);
        return due;
    }

    void RunDue(int64_t now) override {
        std::vector<ITimerHandler*> due;
        for (Timer& t : mTimers) {
            if (t.due > now) continue;
            due.push_back(t.handler);
            t.due = now + t.ms;
        }
        for (ITimerHandler* h : due)
            if (std::any_of(mTimers.begin(), mTimers.end(), [&](const Timer& t) { return t.handler == h; }))
                h->onTimer();
    }

    // ---- FUnknown: host-owned, counted, never freed ----
    tresult queryInterface(const TUID iid, void** obj) override {
        if (obj == nullptr) return kInvalidArgument;
        void* found = nullptr;
        if (SameTuid(iid, FUnknown::iid) || SameTuid(iid, IPlugFrame::iid))
            found = static_cast<IPlugFrame*>(this);
        else if (SameTuid(iid, Linux::IRunLoop::iid))
            found = static_cast<Linux::IRunLoop*>(this);
        *obj = found;
        if (found == nullptr) return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 addRef() override { return ++mRefs; }
    uint32 release() override { return mRefs > 0 ? --mRefs : 0; }

    // ---- IPlugFrame: the host's window follows the editor's size ----
    tresult resizeView(IPlugView* view, ViewRect* newSize) override {
        if (view == nullptr || newSize == nullptr) return kInvalidArgument;
        FitWindow(newSize->right - newSize->left, newSize->bottom - newSize->top);
        return view->onSize(newSize);
    }

    // ---- Linux::IRunLoop ----
    tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override {
        if (handler == nullptr || fd < 0) return kInvalidArgument;
        mFds.push_back(Fd{handler, fd});
        return kResultOk;
    }
    tresult unregisterEventHandler(Linux::IEventHandler* handler) override {
        return std::erase_if(mFds, [&](const Fd& f) { return f.handler == handler; }) > 0 ? kResultOk
                                                                                           : kInvalidArgument;
    }
    tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
        if (handler == nullptr || ms == 0) return kInvalidArgument;
        mTimers.push_back(Timer{handler, static_cast<int64_t>(ms), NowMs() + static_cast<int64_t>(ms)});
        return kResultOk;
    }
    tresult unregisterTimer(Linux::ITimerHandler* handler) override {
        return std::erase_if(mTimers, [&](const Timer& t) { return t.handler == handler; }) > 0 ? kResultOk
                                                                                               : kInvalidArgument;
    }

private:
    using ITimerHandler = Linux::ITimerHandler;
    struct Fd {
        Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        ITimerHandler* handler;
        int64_t ms;
        int64_t due;
    };

    void ReleaseView() {
        mView->setFrame(nullptr);
        mView->release();
        mView = nullptr;
        // A view that forgot its handlers leaves none behind in our loop.
        mFds.clear();
        mTimers.clear();
    }

    IEditController* mController;
    IPlugView* mView = nullptr;
    uint32 mRefs = 1;
    std::vector<Fd> mFds, mPolled;
    std::vector<Timer> mTimers;
};

// The VST 2 editor through its opcodes: the rectangle, the open with the
// window's id, the idle calls and the close.
class Vst2Editor final : public HostedEditor {
public:
    Vst2Editor(HostWindows& windows, uintptr_t window, Vst2Plugin& plugin)
        : HostedEditor(windows, window), mPlugin(plugin) {
        // The host's window follows the editor's size, as the VST 3 frame's.
        mPlugin.SetSizeWindow([this](int width, int height) {
            FitWindow(width, height);
            return true;
        });
    }
    ~Vst2Editor() override {
        Close();
        mPlugin.SetSizeWindow(nullptr);
    }

    bool Open(std::string* error) override {
        if (mOpen) return true;
        FitToRect();
        if (mPlugin.Dispatch(vst2::kEffEditOpen, 0, 0, reinterpret_cast<void*>(Window())) == 0) {
            *error = "the module's editor did not open in the host's window";
            return false;
        }
        // The rectangle holds the editor's own size from the open on.
        FitToRect();
        mOpen = true;
        mNextIdle = NowMs();
        return true;
    }

    void Close() override {
        if (!mOpen) return;
        mOpen = false;
        mPlugin.Dispatch(vst2::kEffEditClose);
    }

    int64_t NextDue() const override { return mOpen ? mNextIdle : kNever; }

    void RunDue(int64_t now) override {
        if (!mOpen || now < mNextIdle) return;
        mPlugin.Dispatch(vst2::kEffEditIdle);
        // A late call is not made up for: the next comes a period later.
        mNextIdle = std::max(mNextIdle + kIdleMs, now + 1);
    }

private:
    // Hosts take right - left as the width.
    void FitToRect() {
        vst2::ERect* rect = nullptr;
        if (mPlugin.Dispatch(vst2::kEffEditGetRect, 0, 0, &rect) != 0 && rect != nullptr)
            FitWindow(rect->right - rect->left, rect->bottom - rect->top);
    }

    Vst2Plugin& mPlugin;
    bool mOpen = false;
    int64_t mNextIdle = 0;
};

// ---- The instances as one plug-in for the script runner --------------------------------

// Hands every call to each instance; before each block the host's loop
// serves the editors until the block's time has come.
class InstanceGroup final : public HostedPlugin {
public:
    using Pace = std::function<void(double playedSeconds)>;

    InstanceGroup(std::vector<std::unique_ptr<HostedPlugin>>& plugins, Pace pace)
        : mPlugins(plugins), mPace(std::move(pace)) {}

    bool CanTake(const IMidiMsg& msg, std::string* error) override { return mPlugins[0]->CanTake(msg, error); }
    bool SetParam(int index, int64_t value, std::string* error) override {
        for (auto& p : mPlugins)
            if (!p->SetParam(index, value, error)) return false;
        return true;
    }
    bool Configure(double sampleRate, int32_t maxBlock, std::string* error) override {
        for (auto& p : mPlugins)
            if (!p->Configure(sampleRate, maxBlock, error)) return false;
        return true;
    }
    void Process(const HostTransport& t, int32_t frames, const std::vector<IMidiMsg>& input,
                 std::vector<IMidiMsg>* output) override {
        mPace(mPlayed);
        const size_t first = output->size();
        mPlugins[0]->Process(t, frames, input, output);
        for (size_t k = 1; k < mPlugins.size(); ++k) {
            mOther.clear();
            mPlugins[k]->Process(t, frames, input, &mOther);
            const bool same = mOther.size() == output->size() - first &&
                              std::equal(mOther.begin(), mOther.end(), output->begin() + static_cast<long>(first),
                                         [](const IMidiMsg& a, const IMidiMsg& b) {
                                             return a.offset == b.offset && a.status == b.status &&
                                                    a.data1 == b.data1 && a.data2 == b.data2;
                                         });
            if (!same && mDiffering == 0) mDiffering = static_cast<int>(k) + 1;
        }
        mPlayed += frames / t.sampleRate;
    }
    bool SaveState(std::vector<uint8_t>* bytes, std::string* error) override {
        return mPlugins[0]->SaveState(bytes, error);
    }
    bool LoadState(const std::vector<uint8_t>& bytes, std::string* error) override {
        for (auto& p : mPlugins)
            if (!p->LoadState(bytes, error)) return false;
        return true;
    }
    bool RestoreParams(std::string* error) override {
        for (auto& p : mPlugins)
            if (!p->RestoreParams(error)) return false;
        return true;
    }
    bool SetParamText(int index, const std::string& text, std::string* error) override {
        for (auto& p : mPlugins)
            if (!p->SetParamText(index, text, error)) return false;
        return true;
    }
    // The first instance speaks for the group, as its lines do; the others
    // are only drained so that their counts start afresh with the group's.
    int TakeValuesChanged(int* fromAudio) override {
        const int count = mPlugins[0]->TakeValuesChanged(fromAudio);
        for (size_t k = 1; k < mPlugins.size(); ++k) {
            int ignored = 0;
            mPlugins[k]->TakeValuesChanged(&ignored);
        }
        return count;
    }

    double Played() const { return mPlayed; }
    // The first instance (counted from 1) whose messages differed from the
    // first one's, 0 while none did.
    int Differing() const { return mDiffering; }

private:
    std::vector<std::unique_ptr<HostedPlugin>>& mPlugins;
    Pace mPace;
    double mPlayed = 0.0;
    std::vector<IMidiMsg> mOther;
    int mDiffering = 0;
};

// The script's playing time in seconds: its runs at the rate each was made at.
double PlayingSeconds(const std::string& script) {
    std::istringstream in(script);
    render::ScriptReader reader(in);
    render::ScriptCommand c;
    std::string error;
    double rate = HostScriptRunner::kDefaultRate, seconds = 0.0;
    while (reader.Next(&c, &error) == render::ScriptReader::Result::kCommand) {
        if (c.kind == render::ScriptCommand::Kind::kRate && c.number > 0) rate = c.number;
        if (c.kind == render::ScriptCommand::Kind::kRun) seconds += static_cast<double>(c.value) / rate;
    }
    return seconds;
}

// The host's user-interface side: its windows, the editors in them, the
// loop that serves them, the close-and-reopen cycles and the grab.
class EditorHost {
public:
    EditorHost(const HostEditorOptions& options, double playingSeconds)
        : mOptions(options), mPlayingSeconds(playingSeconds), mHostWindows(options.hostDisplay, options.hostEmbed) {}
    ~EditorHost() { CloseAll(); }

    bool Connect(std::string* error) { return mHostWindows.Connect(error); }

    // A window of the host's own for the instance, and its editor in it.
    bool Add(HostedPlugin& plugin, std::string* error) {
        const int k = static_cast<int>(mEditors.size());
        const uintptr_t window = mHostWindows.Make(kWindowStep * k, kWindowStep * k, 964, 591);
        if (window == 0) {
            *error = "the host's window could not be made";
            return false;
        }
        mWindows.push_back(window);
        if (auto* p = dynamic_cast<Vst3Plugin*>(&plugin))
            mEditors.push_back(std::make_unique<Vst3Editor>(mHostWindows, window, p->Instance().controller));
        else if (auto* p2 = dynamic_cast<Vst2Plugin*>(&plugin))
            mEditors.push_back(std::make_unique<Vst2Editor>(mHostWindows, window, *p2));
        else {
            *error = "this kind of module has no editor to show";
            return false;
        }
        return true;
    }

    // A host's order: the editor is attached to the host's window, found
    // there through the host's own connection, and the window shown at
    // once, without waiting for anything. A host that hears of the editor's
    // window only by its CreateNotify does not look for it.
    bool OpenAll(std::string* error) {
        const bool looks = mOptions.hostEmbed == HostEmbed::kAtOnce;
        for (auto& e : mEditors) {
            if (!e->Open(error) || (looks && !FindEditor(*e, error))) return false;
            mHostWindows.Show(e->Window());
        }
        if (mOpenedAt < 0) mOpenedAt = NowMs();
        NoteEditorShown();
        return true;
    }

    void CloseAll() {
        for (auto& e : mEditors) e->Close();
    }

    // Serves the editors until `until` (steady milliseconds), at least once;
    // closes and reopens them when a cycle falls due at `played` seconds of
    // playing time, and grabs when its time has come.
    bool ServeUntil(int64_t until, double played, std::string* error) {
        while (mCyclesDone < mOptions.cycles && played >= mPlayingSeconds * (mCyclesDone + 1) / (mOptions.cycles + 1))
            if (!Cycle(error)) return false;
        for (;;) {
            if (!Grab(NowMs(), error)) return false;
            RunDue();
            const int64_t now = NowMs();
            if (now >= until) {
                Poll(0);
                return true;
            }
            int64_t next = until;
            if (GrabPending()) next = std::min(next, GrabDue());
            WaitUntilDue(next);
            NoteEditorShown();
        }
    }

    // Serves the editors to the script's end at `end` (steady
    // milliseconds), then does what is left: the cycles a script with fewer
    // blocks than cycles had no time for, and the grab.
    bool Finish(int64_t end, std::string* error) {
        if (!ServeUntil(end, mPlayingSeconds, error)) return false;
        while (GrabPending())
            if (!ServeUntil(GrabDue(), mPlayingSeconds, error)) return false;
        if (mOptions.grabSettled && !GrabSettled(error)) return false;
        CloseAll();
        for (uintptr_t w : mWindows) mHostWindows.Destroy(w);
        mWindows.clear();
        return true;
    }

private:
    // The editor's window is in the host's, at the size the editor gave it.
    bool FindEditor(const HostedEditor& e, std::string* error) {
        int width = 0, height = 0;
        if (!mHostWindows.FindEditor(e.Window(), &width, &height, error)) return false;
        if (width == e.FittedWidth() && height == e.FittedHeight()) return true;
        *error = "the editor's window is " + std::to_string(width) + " x " + std::to_string(height) +
                 ", the size it gave the host " + std::to_string(e.FittedWidth()) + " x " +
                 std::to_string(e.FittedHeight());
        return false;
    }

    bool Cycle(std::string* error) {
        ++mCyclesDone;
        CloseAll();
        return OpenAll(error);
    }

    bool GrabPending() const { return mOptions.grabAfterMs >= 0 && !mGrabbed && mOpenedAt >= 0; }

    // The first host window shows its editor from then on (-1: not yet).
    void NoteEditorShown() {
        if (mShownAt >= 0 || mOpenedAt < 0 || !mHostWindows.ShowsEditor(mWindows.front())) return;
        mShownAt = mOptions.hostEmbed == HostEmbed::kAtOnce ? mOpenedAt : NowMs();
    }

    // The grab's time counts from when the first window showed its editor,
    // or, when its host never hears of it, from the end of the wait for it.
    int64_t GrabDue() const {
        const int64_t from = mShownAt >= 0 ? mShownAt : mOpenedAt + kHearOfEditorMs;
        return from + mOptions.grabAfterMs;
    }

    bool Grab(int64_t now, std::string* error) {
        if (!GrabPending() || now < GrabDue()) return true;
        mGrabbed = true;
        // The grab reads the screen: the other instances' windows may cover it.
        mHostWindows.Raise(mWindows.front());
        LICE_SysBitmap pixels;
        const int64_t deadline = NowMs() + kSettleDeadlineMs;
        return ShowDrawn(deadline, error) && GrabFirst(&pixels, error) && WriteGrab(pixels, error);
    }

    // The first window's picture once the editor has settled: a round gives
    // the editor its ticks to draw what is left, then waits until all it
    // drew is on the screen, and grabs; the editor has settled when a round
    // changed nothing on the screen. Only the ticks are counted, never the
    // time they take, so a loaded machine makes the rounds slower, not
    // shorter.
    bool GrabSettled(std::string* error) {
        mHostWindows.Raise(mWindows.front());
        // A host that hears of the editor only by its CreateNotify shows its
        // blank until then: the editor settles once it is shown, or the grab
        // shows what such a host shows without it.
        while (mShownAt < 0 && NowMs() < mOpenedAt + kHearOfEditorMs) {
            RunDue();
            WaitUntilDue(NowMs() + kIdleMs);
            NoteEditorShown();
        }
        const int64_t deadline = NowMs() + kSettleDeadlineMs;
        LICE_SysBitmap pictures[2];
        if (!ShowDrawn(deadline, error) || !GrabFirst(&pictures[0], error)) return false;
        for (int round = 1;; ++round) {
            LICE_SysBitmap& now = pictures[round % 2];
            if (!ShowDrawn(deadline, error) || !GrabFirst(&now, error)) return false;
            if (SamePicture(pictures[(round + 1) % 2], now)) return WriteGrab(now, error);
        }
    }

    // Gives the first editor kSettleTicks timer or idle calls, then asks it
    // to repaint a spot and serves the editors until that is on the screen:
    // then so is everything it drew in those ticks and before.
    bool ShowDrawn(int64_t deadline, std::string* error) {
        const int64_t ticks = FirstTicks() + kSettleTicks;
        while (FirstTicks() < ticks) {
            if (NowMs() > deadline) return SettleTimeOut(error);
            RunDue();
            WaitUntilDue(NowMs() + kIdleMs);
        }
        if (!mHostWindows.AskRepaint(mWindows.front(), error)) return false;
        for (;;) {
            RunDue();
            if (mHostWindows.RepaintShown(mWindows.front())) return true;
            if (NowMs() > deadline) return SettleTimeOut(error);
            WaitUntilDue(NowMs() + kIdleMs);
        }
    }

    // The first editor's ticks: the timer and idle calls we made, and those
    // of its own timer where its window runs one.
    int64_t FirstTicks() const { return mFirstTicks + mHostWindows.OwnTimerTicks(mWindows.front()); }

    bool SettleTimeOut(std::string* error) {
        *error = "the editor's drawing did not settle on the screen within " +
                 std::to_string(kSettleDeadlineMs / 1000) + " s";
        return false;
    }

    bool GrabFirst(LICE_SysBitmap* pixels, std::string* error) {
        if (mHostWindows.Grab(mWindows.front(), pixels)) return true;
        *error = "cannot grab the host's window";
        return false;
    }

    static bool SamePicture(const LICE_SysBitmap& a, const LICE_SysBitmap& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            if (!std::equal(a.Bits() + static_cast<size_t>(y) * a.RowSpan(),
                            a.Bits() + static_cast<size_t>(y) * a.RowSpan() + a.Width(),
                            b.Bits() + static_cast<size_t>(y) * b.RowSpan()))
                return false;
        return true;
    }

    bool WriteGrab(LICE_SysBitmap& pixels, std::string* error) {
        const std::filesystem::path parent = std::filesystem::path(mOptions.grabFile).parent_path();
        std::error_code ignored;
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
        std::string why;
        if (WritePng(&pixels, mOptions.grabFile.c_str(), &why)) return true;
        *error = "cannot write the host's window to '" + mOptions.grabFile + "'" + (why.empty() ? "" : ": " + why);
        return false;
    }

    // The timers and idle calls that are due; the first editor's are counted.
    void RunDue() {
        const int64_t now = NowMs();
        if (!mEditors.empty() && mEditors.front()->NextDue() <= now) ++mFirstTicks;
        for (auto& e : mEditors) e->RunDue(now);
    }

    // Waits for the editors' descriptors until their next timer or idle call
    // is due, `until` at the latest.
    void WaitUntilDue(int64_t until) {
        int64_t next = until;
        for (auto& e : mEditors) next = std::min(next, e->NextDue());
        Poll(static_cast<int>(std::clamp<int64_t>(next - NowMs(), 0, 1000)));
    }

    void Poll(int timeoutMs) {
        std::vector<pollfd> fds;
        std::vector<size_t> starts;
        for (auto& e : mEditors) {
            starts.push_back(fds.size());
            e->AddFds(&fds);
        }
        if (mHostWindows.Wait(fds, timeoutMs) <= 0) return;
        for (size_t k = 0; k < mEditors.size(); ++k) {
            const size_t end = k + 1 < starts.size() ? starts[k + 1] : fds.size();
            mEditors[k]->Dispatch(fds.data() + starts[k], end - starts[k]);
        }
    }

    const HostEditorOptions& mOptions;
    double mPlayingSeconds;
    HostWindows mHostWindows;
    std::vector<uintptr_t> mWindows;
    std::vector<std::unique_ptr<HostedEditor>> mEditors;
    int mCyclesDone = 0;
    int64_t mOpenedAt = -1;
    int64_t mShownAt = -1;
    bool mGrabbed = false;
    int64_t mFirstTicks = 0;
};

}  // namespace

// ---- The run ------------------------------------------------------------------------------

namespace {

int RunInstances(render::ScriptTool& tool, const HostEditorOptions& options, const PluginLoader& load) {
    std::string error;
    std::istream* in = tool.OpenScript(&error);
    if (in == nullptr) return tool.Fail(error);
    const std::string script(std::istreambuf_iterator<char>(*in), {});

    // The plug-in objects outlive their editors: declared first.
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    for (int k = 0; k < options.instances; ++k) {
        plugins.push_back(load(&error));
        if (!plugins.back()) return tool.Fail(error);
    }
    if (!tool.OpenMidi(&error)) return tool.Fail(error);
    EditorHost host(options, PlayingSeconds(script));
    if (!host.Connect(&error)) return tool.Fail(error);
    for (auto& p : plugins) {
        auto loadState = [&](const std::vector<uint8_t>& bytes, std::string* why) { return p->LoadState(bytes, why); };
        if (!tool.LoadStateIn(loadState, &error) || !host.Add(*p, &error)) return tool.Fail(error);
    }
    if (!host.OpenAll(&error)) return tool.Fail(error);

    // Each block waits for its time on the wall clock, the editors served meanwhile.
    const int64_t start = NowMs();
    std::string uiError;
    InstanceGroup group(plugins, [&](double played) {
        if (uiError.empty()) host.ServeUntil(start + static_cast<int64_t>(played * 1000.0), played, &uiError);
    });
    HostScriptRunner runner(group, tool.sink);
    std::istringstream lines(script);
    bool ok = runner.Start(&error) && runner.Run(lines, &error);
    if (ok && !uiError.empty()) {
        ok = false;
        error = uiError;
    }
    if (ok && !host.Finish(start + static_cast<int64_t>(group.Played() * 1000.0), &error)) ok = false;
    if (ok && group.Differing() != 0) {
        ok = false;
        error = "instance " + std::to_string(group.Differing()) + " sent other messages than instance 1";
    }
    host.CloseAll();
    return tool.Finish(ok, error, [&](std::vector<uint8_t>* bytes, std::string* why) {
        return plugins[0]->SaveState(bytes, why);
    });
}

}  // namespace

int RunWithEditor(render::ScriptTool& tool, const HostEditorOptions& options, const PluginLoader& load) {
    const int status = RunInstances(tool, options, load);
    // The modules are gone with their own drawing libraries; the tool's
    // own are let go of too, as our other tools that draw do, so that the
    // leak checker reports only what a module lost.
    ReleaseFontCachesAtExit();
    return status;
}

}  // namespace cindral::host
