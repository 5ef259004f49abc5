// The editor view the VST 3 binding gives its host: it carries the
// editor's window into the host's window of the platform's type (an X11
// window on Linux, an HWND on Windows). On Linux, which has no common event
// loop, the host's run loop drives it (the window's descriptor and the
// editor's timer); on Windows the host's message loop delivers the
// window's own messages and timer.
//
// A view holds one reference on its plug-in object, so the object outlives
// it; the graphics object and the controls stay with the plug-in object and
// are shown again by the next view.
//
// Every call: the host's user-interface thread, which is the editor thread.
#pragma once

#include <atomic>

#include "platform/vst3/Vst3View.h"

namespace cindral {

class IPlugVST3;
class Cindral;

class IPlugVST3View final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport {
public:
    // The editor's size limits and its aspect ratio (964 / 591).
    static constexpr int kMinWidth = 482, kMaxWidth = 3856;
    static constexpr int kMinHeight = 295, kMaxHeight = 2364;
    static constexpr float kAspect = 1.6311337f;

    struct SizeWH {
        int width = 0, height = 0;
    };
    // What checkSizeConstraint makes of a size; a second call gives the same
    // size back. Any thread.
    static SizeWH ConstrainSize(SizeWH size);

    // Starts with one reference, for the caller of createView.
    explicit IPlugVST3View(IPlugVST3& plug);

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    // ---- IPlugView ----
    // Only the platform's own type (abi::kViewPlatformType): "X11EmbedWindowID"
    // on Linux, "HWND" on Windows.
    vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult attached(void* parent, vst3::FIDString type) override;
    vst3::tresult removed() override;
    // The editor window handles its own input.
    vst3::tresult onWheel(float distance) override;
    vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult getSize(vst3::ViewRect* size) override;
    // The host's rectangle is kept as the view's, and a resize the editor
    // asked for is answered; the editor keeps its own size.
    vst3::tresult onSize(vst3::ViewRect* newSize) override;
    vst3::tresult onFocus(vst3::TBool state) override;
    vst3::tresult setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult canResize() override;
    // Each side within its limits; a size within a pixel of the editor's
    // aspect stays as it is, any other is fitted to the aspect.
    vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

    // ---- IPlugViewContentScaleSupport ----
    // The editor takes its scale from the display's DPI: a valid factor is
    // accepted and left alone.
    vst3::tresult setContentScaleFactor(float factor) override;

    // The rectangle the host gave the view last (all 0 before onSize).
    const vst3::ViewRect& Rect() const { return mRect; }  // Test seam.
    // Set when the editor asks the host's frame for a size, cleared by the
    // host's onSize.
    bool ResizeRequested() const { return mResizeRequested; }  // Test seam.
    void RequestResize() { mResizeRequested = true; }

private:
    // What the host's run loop calls; they live and die with the view.
    class FdHandler : public vst3::Linux::IEventHandler {
    public:
        explicit FdHandler(IPlugVST3View& view) : mView(view) {}
        vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
        vst3::uint32 addRef() override { return mView.addRef(); }
        vst3::uint32 release() override { return mView.release(); }
        void onFDIsSet(vst3::Linux::FileDescriptor fd) override;

    private:
        IPlugVST3View& mView;
    };
    class TimerHandler : public vst3::Linux::ITimerHandler {
    public:
        explicit TimerHandler(IPlugVST3View& view) : mView(view) {}
        vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
        vst3::uint32 addRef() override { return mView.addRef(); }
        vst3::uint32 release() override { return mView.release(); }
        void onTimer() override;

    private:
        IPlugVST3View& mView;
    };

    ~IPlugVST3View();
    Cindral& Plug();
    // Registers the window's descriptor and the timer with the frame's run
    // loop, when the frame offers one.
    void StartHostLoop();
    void StopHostLoop();
    // Closes the window and hides the editor.
    void CloseWindow();

    IPlugVST3& mPlug;
    std::atomic<vst3::uint32> mRefs{1};
    vst3::IPlugFrame* mFrame = nullptr;         // as the host set it, no reference
    vst3::Linux::IRunLoop* mRunLoop = nullptr;  // one reference while registered
    bool mAttached = false;
    vst3::ViewRect mRect{};
    bool mResizeRequested = false;
    FdHandler mFdHandler{*this};
    TimerHandler mTimerHandler{*this};
};

}  // namespace cindral
