// Objects the host gives a VST 3 plug-in: its application context, the byte
// streams of saved state, and the messaging interfaces a single-component
// plug-in refuses (declared so that refusal names them).
#pragma once

#include "platform/vst3/Vst3Base.h"

namespace cindral::vst3 {

// The context passed to initialize. The plug-in calls it on the host's main thread.
struct IHostApplication : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

    virtual tresult PLUGIN_API getName(String128 name) = 0;                                 // #3
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID interfaceId, void** obj) = 0;  // #4
};

// Saved state. The host hands a stream to getState and setState on its main
// thread and the plug-in uses it only within that call. Every out pointer may
// be null, and a read may return fewer bytes than asked.
struct IBStream : FUnknown {
    static constexpr Tuid iid = MakeTuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

    static constexpr int32 kSeekSet = 0;
    static constexpr int32 kSeekCur = 1;
    static constexpr int32 kSeekEnd = 2;

    virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;      // #3
    virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;  // #4
    virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) = 0;                   // #5
    virtual tresult PLUGIN_API tell(int64* pos) = 0;                                             // #6
};

struct IAttributeList : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

    using AttrID = const char*;

    virtual tresult PLUGIN_API setInt(AttrID key, int64 value) = 0;                                // #3
    virtual tresult PLUGIN_API getInt(AttrID key, int64* value) = 0;                               // #4
    virtual tresult PLUGIN_API setFloat(AttrID key, double value) = 0;                             // #5
    virtual tresult PLUGIN_API getFloat(AttrID key, double* value) = 0;                            // #6
    virtual tresult PLUGIN_API setString(AttrID key, const TChar* text) = 0;                       // #7
    virtual tresult PLUGIN_API getString(AttrID key, TChar* text, uint32 sizeInBytes) = 0;         // #8
    virtual tresult PLUGIN_API setBinary(AttrID key, const void* data, uint32 sizeInBytes) = 0;    // #9
    virtual tresult PLUGIN_API getBinary(AttrID key, const void** data, uint32* sizeInBytes) = 0;  // #10
};

struct IMessage : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);

    virtual FIDString PLUGIN_API getMessageID() = 0;         // #3
    virtual void PLUGIN_API setMessageID(FIDString id) = 0;  // #4
    virtual IAttributeList* PLUGIN_API getAttributes() = 0;  // #5
};

// Links a separate processor and controller; a single-component plug-in
// answers kNoInterface for it.
struct IConnectionPoint : FUnknown {
    static constexpr Tuid iid = MakeTuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

    virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;     // #3
    virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;  // #4
    virtual tresult PLUGIN_API notify(IMessage* message) = 0;            // #5
};

}  // namespace cindral::vst3
