#include "vst3/IPlugVST3View.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/IGraphicsWindow.h"
#include "platform/Window.h"
#include "plugin/Cindral.h"

namespace cindral {

using namespace vst3;

namespace {

// The editor timer's period (1000 / 60, truncated), the pace the host's run
// loop calls us at.
constexpr Linux::TimerInterval kTimerMs = kEditorTimerMs;

template <class Interface>
tresult AnswerOwn(Interface* self, const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    if (SameTuid(iid, FUnknown::iid) || SameTuid(iid, Interface::iid)) {
        self->addRef();
        *obj = self;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

}  // namespace

IPlugVST3View::IPlugVST3View(IPlugVST3& plug) : mPlug(plug) { mPlug.addRef(); }

IPlugVST3View::~IPlugVST3View() {
    // A host that releases an attached view has removed it all the same.
    if (mAttached) CloseWindow();
    StopHostLoop();
    if (mPlug.mOpenView == this) {
        mPlug.mOpenView = nullptr;
        mPlug.mViewFrame = nullptr;
    }
    // Last: this may free the plug-in object.
    mPlug.release();
}

Cindral& IPlugVST3View::Plug() { return static_cast<Cindral&>(mPlug); }

tresult IPlugVST3View::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    void* found = nullptr;
    if (SameTuid(iid, FUnknown::iid) || SameTuid(iid, IPlugView::iid))
        found = static_cast<IPlugView*>(this);
    else if (SameTuid(iid, IPlugViewContentScaleSupport::iid))
        found = static_cast<IPlugViewContentScaleSupport*>(this);
    if (found == nullptr) {
        *obj = nullptr;
        return kNoInterface;
    }
    addRef();
    *obj = found;
    return kResultOk;
}

uint32 IPlugVST3View::addRef() { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 IPlugVST3View::release() {
    const uint32 left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- IPlugView ----------------------------------------------------------------------

tresult IPlugVST3View::isPlatformTypeSupported(FIDString type) {
    if (!Plug().IsEditorEnabled() || type == nullptr) return kResultFalse;
    return std::strcmp(type, abi::kViewPlatformType) == 0 ? kResultOk : kResultFalse;
}

tresult IPlugVST3View::attached(void* parent, FIDString type) {
    // Without a parent the window would open as a top-level window of its
    // own; in another platform's window it cannot open at all.
    if (parent == nullptr) return kInvalidArgument;
    if (isPlatformTypeSupported(type) != kResultOk || mAttached) return kResultFalse;
    Cindral& plug = Plug();
    plug.OpenEditor(parent);
    IGraphics* graphics = plug.GetGUI();
    if (graphics == nullptr) return kResultFalse;
    if (graphics->OpenEditorWindow(parent) == nullptr) {
        plug.HideEditor();
        return kResultFalse;
    }
    mAttached = true;
    // Where the window's timer runs by itself (the host's message loop on
    // Windows), its ticks also tell the host of a block's program change;
    // a host's run loop does that through our timer handler.
    if (HostEditorWindow* window = plug.HostWindow())
        window->SetOwnTimerHook([this] { mPlug.DeliverBlockProgramChange(); });
    StartHostLoop();
    return kResultOk;
}

tresult IPlugVST3View::removed() {
    StopHostLoop();
    if (mAttached) CloseWindow();
    return kResultOk;
}

void IPlugVST3View::CloseWindow() {
    mAttached = false;
    Cindral& plug = Plug();
    if (HostEditorWindow* window = plug.HostWindow()) window->SetOwnTimerHook(nullptr);
    if (IGraphics* graphics = plug.GetGUI()) {
        plug.HideEditor();
        graphics->CloseEditorWindow();
    }
}

tresult IPlugVST3View::onWheel(float /*distance*/) { return kResultFalse; }
tresult IPlugVST3View::onKeyDown(char16, int16, int16) { return kResultFalse; }
tresult IPlugVST3View::onKeyUp(char16, int16, int16) { return kResultFalse; }
tresult IPlugVST3View::onFocus(TBool /*state*/) { return kResultFalse; }

tresult IPlugVST3View::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    Cindral& plug = Plug();
    const IGraphics* graphics = plug.GetGUI();
    const int w = graphics != nullptr ? graphics->mLogicalWidth : plug.GetEditorWidth();
    const int h = graphics != nullptr ? graphics->mLogicalHeight : plug.GetEditorHeight();
    *size = ViewRect{0, 0, w, h};
    return kResultOk;
}

tresult IPlugVST3View::onSize(ViewRect* newSize) {
    if (newSize != nullptr) mRect = *newSize;
    mResizeRequested = false;
    return kResultOk;
}

tresult IPlugVST3View::setFrame(IPlugFrame* frame) {
    mFrame = frame;
    if (mPlug.mOpenView == this) mPlug.mViewFrame = frame;
    return kResultOk;
}

tresult IPlugVST3View::canResize() { return kResultFalse; }

tresult IPlugVST3View::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    const SizeWH size = ConstrainSize({rect->right - rect->left, rect->bottom - rect->top});
    rect->right = rect->left + size.width;
    rect->bottom = rect->top + size.height;
    return kResultOk;
}

IPlugVST3View::SizeWH IPlugVST3View::ConstrainSize(SizeWH in) {
    auto withinLimits = [](SizeWH s) {
        return SizeWH{std::clamp(s.width, kMinWidth, kMaxWidth), std::clamp(s.height, kMinHeight, kMaxHeight)};
    };
    // Within a pixel of the aspect in either side: every size the editor asks
    // for itself (each side truncated from the scaled base size) passes, and
    // so does every result below, so a second check changes nothing.
    auto keepsAspect = [](SizeWH s) {
        return std::fabs(s.width - s.height * static_cast<double>(kAspect)) <= 1.0 ||
               std::fabs(s.height - s.width / static_cast<double>(kAspect)) <= 1.0;
    };
    SizeWH s = withinLimits(in);
    if (keepsAspect(s)) return s;
    // The editor keeps its aspect: the longer side gives way.
    const float r = static_cast<float>(s.width) / static_cast<float>(s.height);
    if (r > kAspect)
        s.width = static_cast<int>(static_cast<float>(s.height) * kAspect);
    else
        s.height = static_cast<int>(static_cast<float>(s.width) / kAspect);
    return withinLimits(s);
}

tresult IPlugVST3View::setContentScaleFactor(float factor) {
    return factor > 0.0f ? kResultOk : kInvalidArgument;
}

// ---- The host's run loop --------------------------------------------------------------

void IPlugVST3View::StartHostLoop() {
    HostEditorWindow* window = Plug().HostWindow();
    if (mFrame == nullptr || window == nullptr || window->Fd() < 0 || mRunLoop != nullptr) return;
    Linux::IRunLoop* loop = nullptr;
    if (mFrame->queryInterface(Linux::IRunLoop::iid.data(), reinterpret_cast<void**>(&loop)) != kResultOk ||
        loop == nullptr)
        return;
    mRunLoop = loop;
    mRunLoop->registerEventHandler(&mFdHandler, window->Fd());
    mRunLoop->registerTimer(&mTimerHandler, kTimerMs);
}

void IPlugVST3View::StopHostLoop() {
    if (mRunLoop == nullptr) return;
    Linux::IRunLoop* loop = mRunLoop;
    mRunLoop = nullptr;
    loop->unregisterTimer(&mTimerHandler);
    loop->unregisterEventHandler(&mFdHandler);
    loop->release();
}

tresult IPlugVST3View::FdHandler::queryInterface(const TUID iid, void** obj) {
    return AnswerOwn<Linux::IEventHandler>(this, iid, obj);
}

void IPlugVST3View::FdHandler::onFDIsSet(Linux::FileDescriptor /*fd*/) {
    if (HostEditorWindow* window = mView.Plug().HostWindow()) window->OnDescriptorReadable();
}

tresult IPlugVST3View::TimerHandler::queryInterface(const TUID iid, void** obj) {
    return AnswerOwn<Linux::ITimerHandler>(this, iid, obj);
}

void IPlugVST3View::TimerHandler::onTimer() {
    mView.mPlug.DeliverBlockProgramChange();
    if (HostEditorWindow* window = mView.Plug().HostWindow()) window->OnTimerDue();
}

}  // namespace cindral
