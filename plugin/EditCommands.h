// Small pieces the edit commands share: their status texts, the clipboard
// record as a copy command fills it, and the refresh after a chain edit.
// Internal to the plug-in object's command files.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/ArpEngine.h"
#include "engine/EditClipboard.h"
#include "engine/RecordsMutex.h"

namespace cindral {

// The refusal of a chain-level parameter or command while no chain plays.
inline constexpr char kNoChainParamText[] = "Can't change parameter,\r\nsince current Chain is '---'";

// The edit commands' status texts carry a "%s", mostly before a program or chain
// number ("Copied Program %sP%03d"): room the design's texts leave for a
// prefix to the number, which this system never fills. Each of them
// receives kNoPrefix, so the texts read exactly as the design gives them.
inline constexpr char kNoPrefix[] = "";

// A status text from a format; the commands' texts stay far below 256.
[[gnu::format(printf, 1, 2)]] inline std::string StatusText(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The clipboard as a copy of `kind` from `engine` starts: the fields the
// kind does not use are -1. Thread: any, with the engine's plug-in lock held.
inline EditClipboard NewClip(const ArpEngine& engine, ClipKind kind) {
    EditClipboard clip;
    clip.kind = kind;
    clip.srcIndex = engine.mIndex;
    clip.chain = kNone;
    clip.variation = kNone;
    clip.program = kNone;
    clip.page = kNone;
    clip.drumLane = static_cast<uint8_t>(kNone);
    clip.srcEngine = &engine.ClipboardSelf();
    return clip;
}

// Thread (both): any; takes the records mutex, so after a plug-in lock.
inline void StoreClip(const EditClipboard& clip) {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    gClipboard = clip;
}
inline EditClipboard SnapshotClip() {
    std::lock_guard<std::mutex> lock(gRecordsMutex);
    return gClipboard;
}

// Whether the clipboard was copied from this engine (or its scratch copy).
// Thread: any, with the records mutex held.
inline bool ClipNamesEngine(const EditClipboard& clip, const ArpEngine& engine) {
    return clip.srcEngine == &engine.ClipboardSelf();
}

// Mode view, program view and chain header, after a chain edit of the
// editor's engine. Thread: any, with the plug-in lock held.
inline void RefreshAfterChainEdit(ArpEngine& engine) {
    if (!engine.IsLiveEngine()) return;
    engine.mPlug->RefreshModeView();
    engine.mPlug->RefreshProgramView();
    engine.mPlug->RefreshChainHeader();
}

}  // namespace cindral
