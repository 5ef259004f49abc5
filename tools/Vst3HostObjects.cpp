/*
 * Host-side VST 3 objects: the application name, a component handler that records edits and
 * restarts with their thread, fixed-capacity event and parameter-change lists, a growable byte
 * stream, and a plug frame that records resizes and serves the Linux run loop. A full list answers
 * kResultFalse or null rather than growing. The frame's descriptor handlers and timers are called
 * only from Serve, on the thread that calls it.
 */
#include "tools/Vst3HostObjects.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/vst3/Vst3Strings.h"

namespace cindral::host {

using namespace vst3;

tresult HostApplication::getName(String128 name) {
    if (name == nullptr) return kInvalidArgument;
    CopyToString128(mName, name);
    return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj) {
    // No object is made; *obj is nulled so a caller does not read a stale pointer.
    if (obj != nullptr) *obj = nullptr;
    return kNotImplemented;
}

// ---- RecordingHandler ---------------------------------------------------------------

void RecordingHandler::Record(Call c) {
    // Stamped before the lock, so each call carries the thread it came from.
    c.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.push_back(c);
}

tresult RecordingHandler::beginEdit(ParamID id) {
    Record({Call::kBegin, id, 0.0, 0, {}});
    return kResultOk;
}

tresult RecordingHandler::performEdit(ParamID id, ParamValue value) {
    Record({Call::kPerform, id, value, 0, {}});
    return kResultOk;
}

tresult RecordingHandler::endEdit(ParamID id) {
    Record({Call::kEnd, id, 0.0, 0, {}});
    return kResultOk;
}

tresult RecordingHandler::restartComponent(int32 flags) {
    Record({Call::kRestart, 0, 0.0, flags, {}});
    return kResultOk;
}

std::vector<RecordingHandler::Call> RecordingHandler::Calls() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
}

void RecordingHandler::Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.clear();
}

// ---- EventList ------------------------------------------------------------------------

tresult EventList::getEvent(int32 index, Event* e) {
    if (e == nullptr || index < 0 || index >= mCount) return kInvalidArgument;
    *e = mEvents[index];
    return kResultOk;
}

tresult EventList::addEvent(Event* e) {
    if (e == nullptr) return kInvalidArgument;
    // A full list refuses the event and keeps the ones it has.
    if (mCount >= kCapacity) return kResultFalse;
    mEvents[mCount++] = *e;
    return kResultOk;
}

// ---- Parameter changes ----------------------------------------------------------------------

tresult ParamValueQueue::getPoint(int32 index, int32* sampleOffset, ParamValue* value) {
    if (sampleOffset == nullptr || value == nullptr || index < 0 || index >= mCount) return kInvalidArgument;
    *sampleOffset = mOffsets[index];
    *value = mValues[index];
    return kResultOk;
}

// Example: with offsets 0, 64 and 128, adding 64 replaces that value and answers index 1; adding
// 32 shifts 64 and 128 up and answers 1 with four points.
tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32* index) {
    // Points stay in offset order; one offset holds one value.
    int at = 0;
    while (at < mCount && mOffsets[at] < sampleOffset) ++at;
    if (at < mCount && mOffsets[at] == sampleOffset) {
        mValues[at] = value;
    } else {
        // Capacity limits only new offsets; replacing a value still succeeds when full.
        if (mCount >= kCapacity) return kResultFalse;
        for (int i = mCount; i > at; --i) {
            mOffsets[i] = mOffsets[i - 1];
            mValues[i] = mValues[i - 1];
        }
        mOffsets[at] = sampleOffset;
        mValues[at] = value;
        ++mCount;
    }
    if (index != nullptr) *index = at;
    return kResultOk;
}

bool ParamValueQueue::LastValue(ParamValue* value) const {
    if (mCount == 0) return false;
    *value = mValues[mCount - 1];
    return true;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    return (index >= 0 && index < mCount) ? &mQueues[index] : nullptr;
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID* id, int32* index) {
    if (id == nullptr) return nullptr;
    // One queue per id: a second add of the same id returns the queue it already has.
    for (int i = 0; i < mCount; ++i) {
        if (mQueues[i].getParameterId() == *id) {
            if (index != nullptr) *index = i;
            return &mQueues[i];
        }
    }
    if (mCount >= kCapacity) return nullptr;
    mQueues[mCount].Reset(*id);
    if (index != nullptr) *index = mCount;
    return &mQueues[mCount++];
}

// ---- MemoryStream -------------------------------------------------------------------------------

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytesRead != nullptr) *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
    // mPos may lie past the end after a seek; the inner min keeps the remaining count at 0 instead
    // of wrapping, so 10 bytes read at position 12 give nothing.
    size_t n = std::min(static_cast<size_t>(numBytes), mBytes.size() - std::min(mPos, mBytes.size()));
    // A positive limit caps each read, so a reader sees short reads; 0 means no cap.
    if (mReadLimit > 0) n = std::min(n, static_cast<size_t>(mReadLimit));
    if (n > 0) std::memcpy(buffer, mBytes.data() + mPos, n);
    mPos += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
    const size_t n = static_cast<size_t>(numBytes);
    // Writing past the end grows the buffer; the resize fills any gap left by a seek with zeros.
    if (mPos + n > mBytes.size()) mBytes.resize(mPos + n);
    if (n > 0) std::memcpy(mBytes.data() + mPos, buffer, n);
    mPos += n;
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    int64 base = 0;
    if (mode == IBStream::kSeekCur)
        base = static_cast<int64>(mPos);
    else if (mode == IBStream::kSeekEnd)
        base = static_cast<int64>(mBytes.size());
    else if (mode != IBStream::kSeekSet)
        return kInvalidArgument;
    // Any position from 0 up is taken, beyond the end too.
    if (base + pos < 0) return kInvalidArgument;
    mPos = static_cast<size_t>(base + pos);
    if (result != nullptr) *result = static_cast<int64>(mPos);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (pos == nullptr) return kInvalidArgument;
    *pos = static_cast<int64>(mPos);
    return kResultOk;
}

// ---- PlugFrame ----------------------------------------------------------------------

namespace {
int64_t NowMs() {
    // A steady clock, so due times do not jump with the wall clock.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

vst3::tresult PlugFrame::queryInterface(const vst3::TUID iid, void** obj) {
    if (obj == nullptr) return vst3::kInvalidArgument;
    void* found = nullptr;
    // The run loop is offered only when offerRunLoop is set; a successful query takes a reference.
    if (vst3::SameTuid(iid, vst3::FUnknown::iid) || vst3::SameTuid(iid, vst3::IPlugFrame::iid))
        found = static_cast<vst3::IPlugFrame*>(this);
    else if (offerRunLoop && vst3::SameTuid(iid, vst3::Linux::IRunLoop::iid))
        found = static_cast<vst3::Linux::IRunLoop*>(this);
    *obj = found;
    if (found == nullptr) return vst3::kNoInterface;
    addRef();
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) return vst3::kInvalidArgument;
    resizes.push_back(*newSize);
    // The size is recorded even when the view refuses it; the view's answer is returned.
    return view->onSize(newSize);
}

vst3::tresult PlugFrame::registerEventHandler(vst3::Linux::IEventHandler* handler, vst3::Linux::FileDescriptor fd) {
    if (handler == nullptr || fd < 0) return vst3::kInvalidArgument;
    // Registering the same handler twice adds a second entry; unregistering removes every entry of
    // that handler.
    mFds.push_back(Fd{handler, fd});
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::unregisterEventHandler(vst3::Linux::IEventHandler* handler) {
    const auto n = std::erase_if(mFds, [&](const Fd& f) { return f.handler == handler; });
    return n > 0 ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult PlugFrame::registerTimer(vst3::Linux::ITimerHandler* handler, vst3::Linux::TimerInterval ms) {
    if (handler == nullptr || ms == 0) return vst3::kInvalidArgument;
    // The first call is due one interval after registration; an interval of 0 is refused.
    mTimers.push_back(Timer{handler, ms, NowMs() + static_cast<int64_t>(ms)});
    return vst3::kResultOk;
}

vst3::tresult PlugFrame::unregisterTimer(vst3::Linux::ITimerHandler* handler) {
    const auto n = std::erase_if(mTimers, [&](const Timer& t) { return t.handler == handler; });
    return n > 0 ? vst3::kResultOk : vst3::kInvalidArgument;
}

void PlugFrame::Serve(int waitMs) {
    std::vector<pollfd> polled;
    for (const Fd& f : mFds) polled.push_back(pollfd{f.fd, POLLIN, 0});
    // poll waits up to waitMs only when descriptors are registered; with none, timers are checked
    // at once. A poll error or timeout calls no descriptor handler.
    if (!polled.empty() && poll(polled.data(), polled.size(), waitMs) > 0) {
        // A handler may unregister itself: call those still registered.
        const std::vector<Fd> fds = mFds;
        // polled and fds come from the same list in the same order, so index i names the same
        // descriptor in both.
        for (size_t i = 0; i < polled.size() && i < fds.size(); ++i)
            if ((polled[i].revents & POLLIN) != 0) fds[i].handler->onFDIsSet(fds[i].fd);
    }
    const int64_t now = NowMs();
    const std::vector<Timer> timers = mTimers;
    // Due timers are rescheduled from now before any runs, so a late timer fires once, not once
    // per missed interval.
    for (Timer& t : mTimers)
        if (t.due <= now) t.due = now + static_cast<int64_t>(t.ms);
    // Decided from the copy taken before rescheduling; a timer registered by a handler here waits
    // for a later Serve.
    for (const Timer& t : timers)
        if (t.due <= now) t.handler->onTimer();
}

}  // namespace cindral::host
