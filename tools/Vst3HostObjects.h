// The objects a VST 3 host hands a plug-in, as our host tool, the tests and
// the benchmark make them: the application context, a component handler
// that records what the plug-in reports, the event lists and parameter
// changes of a process call, a byte stream for state, and the frame and run
// loop of an editor view.
//
// The host owns every one of them: reference counting is answered but never
// frees anything. The process call's lists keep fixed storage, so a process
// call made with them allocates nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Events.h"
#include "platform/vst3/Vst3Host.h"
#include "platform/vst3/Vst3View.h"

namespace cindral::host {

// Reference counting of a host-owned object: counted, never freeing.
template <class Interface>
class HostOwned : public Interface {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
        if (obj == nullptr) return vst3::kInvalidArgument;
        if (vst3::SameTuid(iid, vst3::FUnknown::iid) || vst3::SameTuid(iid, Interface::iid)) {
            addRef();
            *obj = static_cast<Interface*>(this);
            return vst3::kResultOk;
        }
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    vst3::uint32 addRef() override { return ++mRefs; }
    vst3::uint32 release() override { return mRefs > 0 ? --mRefs : 0; }
    // References the plug-in holds beyond the host's own.
    vst3::uint32 Refs() const { return mRefs; }

private:
    vst3::uint32 mRefs = 1;
};

// The host context passed to initialize: it names the host. Main thread.
class HostApplication : public HostOwned<vst3::IHostApplication> {
public:
    explicit HostApplication(std::string name) : mName(std::move(name)) {}
    vst3::tresult getName(vst3::String128 name) override;
    vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

private:
    std::string mName;
};

// Records every call a plug-in makes on its component handler, in order.
// Any thread.
class RecordingHandler : public HostOwned<vst3::IComponentHandler> {
public:
    struct Call {
        enum Kind { kBegin, kPerform, kEnd, kRestart } kind;
        vst3::ParamID id = 0;     // begin, perform, end
        double value = 0.0;       // perform
        vst3::int32 flags = 0;    // restart
        std::thread::id thread;   // the thread that called
    };

    vst3::tresult beginEdit(vst3::ParamID id) override;
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::tresult endEdit(vst3::ParamID id) override;
    vst3::tresult restartComponent(vst3::int32 flags) override;

    std::vector<Call> Calls() const;
    void Clear();

private:
    void Record(Call c);
    mutable std::mutex mMutex;
    std::vector<Call> mCalls;
};

// An event list of fixed room. Audio thread while the process call runs.
class EventList : public HostOwned<vst3::IEventList> {
public:
    static constexpr int kCapacity = 4096;

    vst3::int32 getEventCount() override { return mCount; }
    vst3::tresult getEvent(vst3::int32 index, vst3::Event* e) override;
    // Full: kResultFalse, the event is not kept.
    vst3::tresult addEvent(vst3::Event* e) override;

    void Clear() { mCount = 0; }
    const vst3::Event& operator[](int i) const { return mEvents[i]; }

private:
    vst3::Event mEvents[kCapacity] = {};
    int mCount = 0;
};

// The points of one parameter in one block, of fixed room.
class ParamValueQueue : public HostOwned<vst3::IParamValueQueue> {
public:
    static constexpr int kCapacity = 16;

    vst3::ParamID getParameterId() override { return mId; }
    vst3::int32 getPointCount() override { return mCount; }
    vst3::tresult getPoint(vst3::int32 index, vst3::int32* sampleOffset, vst3::ParamValue* value) override;
    // A point at an offset already held replaces its value; full: kResultFalse.
    vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32* index) override;

    void Reset(vst3::ParamID id) {
        mId = id;
        mCount = 0;
    }
    // The value of the block's last point; false without points.
    bool LastValue(vst3::ParamValue* value) const;

private:
    vst3::ParamID mId = vst3::kNoParamId;
    vst3::int32 mOffsets[kCapacity] = {};
    vst3::ParamValue mValues[kCapacity] = {};
    int mCount = 0;
};

// The parameter changes of one block: one queue per parameter, fixed room.
class ParameterChanges : public HostOwned<vst3::IParameterChanges> {
public:
    static constexpr int kCapacity = 640;

    vst3::int32 getParameterCount() override { return mCount; }
    vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
    // The queue of `id`, made when it has none; null when full.
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

    void Clear() { mCount = 0; }
    ParamValueQueue& Queue(int i) { return mQueues[i]; }

private:
    ParamValueQueue mQueues[kCapacity];
    int mCount = 0;
};

// State bytes in memory. The host's main thread.
class MemoryStream : public HostOwned<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult tell(vst3::int64* pos) override;

    const std::vector<uint8_t>& Bytes() const { return mBytes; }
    // At most this many bytes leave each read, as some hosts' streams hand
    // them out (0: no limit).
    void LimitReads(vst3::int32 bytes) { mReadLimit = bytes; }

private:
    std::vector<uint8_t> mBytes;
    size_t mPos = 0;
    vst3::int32 mReadLimit = 0;
};

// The frame a host gives an editor view, with the run loop a Linux host
// offers through it: it records the view's resize requests and the handlers
// the view registers, and Serve drives them as a host's loop does. Held by
// the host, counted, never freed. The host's user-interface thread.
class PlugFrame : public vst3::IPlugFrame, public vst3::Linux::IRunLoop {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override { return ++mRefs; }
    vst3::uint32 release() override { return mRefs > 0 ? --mRefs : 0; }

    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

    vst3::tresult registerEventHandler(vst3::Linux::IEventHandler* handler, vst3::Linux::FileDescriptor fd) override;
    vst3::tresult unregisterEventHandler(vst3::Linux::IEventHandler* handler) override;
    vst3::tresult registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms) override;
    vst3::tresult unregisterTimer(vst3::Linux::ITimerHandler* handler) override;

    // Waits at most waitMs for a registered descriptor to become readable
    // and calls its handler, then calls the timers that are due.
    void Serve(int waitMs);

    // References the plug-in holds beyond the host's own.
    vst3::uint32 Refs() const { return mRefs; }
    size_t EventHandlers() const { return mFds.size(); }
    size_t Timers() const { return mTimers.size(); }
    // The interval of the first registered timer, 0 without one.
    vst3::Linux::TimerInterval TimerMs() const { return mTimers.empty() ? 0 : mTimers.front().ms; }

    // False: the frame offers no run loop, as a host without one.
    bool offerRunLoop = true;
    std::vector<vst3::ViewRect> resizes;

private:
    struct Fd {
        vst3::Linux::IEventHandler* handler;
        int fd;
    };
    struct Timer {
        vst3::Linux::ITimerHandler* handler;
        vst3::Linux::TimerInterval ms;
        int64_t due;
    };
    vst3::uint32 mRefs = 1;
    std::vector<Fd> mFds;
    std::vector<Timer> mTimers;
};

}  // namespace cindral::host
