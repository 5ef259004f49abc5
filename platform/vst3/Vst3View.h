// The editor view of a VST 3 plug-in, its host frame, and the host run loop
// that drives a Linux editor's timers and X connection.
#pragma once

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

// Platform types a host may pass to IPlugView::attached. Linux hosts offer only the
// X11 one, where the parent is an X11 Window id in the pointer argument.
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
constexpr const char* kPlatformTypeHWND = "HWND";
constexpr const char* kPlatformTypeNSView = "NSView";
constexpr const char* kPlatformTypeHIView = "HIView";
constexpr const char* kPlatformTypeUIView = "UIView";

// The view name createView is asked for.
constexpr const char* kEditorViewType = "editor";

// Physical pixels on Linux. width = right - left.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
static_assert(offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 && offsetof(ViewRect, bottom) == 12);

struct IPlugView;

// The host's side of an open view. On Linux it also answers queryInterface
// for Linux::IRunLoop. Called by the plug-in on the host's user-interface
// thread.
struct IPlugFrame : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

    // The host calls the view's onSize within this call if the size changed.
    virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;  // #3
};

// Called by the host on its user-interface thread.
struct IPlugView : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

    virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;                // #3
    virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;                 // #4
    virtual tresult PLUGIN_API removed() = 0;                                              // #5
    virtual tresult PLUGIN_API onWheel(float distance) = 0;                                // #6
    virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;  // #7
    virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;    // #8
    virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;                                // #9
    virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;                              // #10
    virtual tresult PLUGIN_API onFocus(TBool state) = 0;                                   // #11
    virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;                            // #12
    virtual tresult PLUGIN_API canResize() = 0;                                            // #13
    virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;                    // #14
};

// Called by the host on its user-interface thread.
struct IPlugViewContentScaleSupport : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

    virtual tresult PLUGIN_API setContentScaleFactor(float factor) = 0;  // #3
};

// Linux has no global event loop: an editor's timers and file descriptors
// run on the host's user-interface thread through these.
namespace Linux {

using TimerInterval = uint64;  // milliseconds
using FileDescriptor = int;

// Implemented by the plug-in; called when the descriptor is readable.
struct IEventHandler : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

    virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;  // #3
};

// Implemented by the plug-in.
struct ITimerHandler : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

    virtual void PLUGIN_API onTimer() = 0;  // #3
};

// Implemented by the host; offered by its IPlugFrame and factory context.
struct IRunLoop : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;    // #3
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;                     // #4
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;  // #5
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;                            // #6
};

}  // namespace Linux

}  // namespace cindral::vst3
