// Where a paste reads from: the engine the clipboard names, which may belong
// to another plug-in object. The source is read under its own object's
// plug-in lock into the caller's scratch record; the caller writes that
// record under its own lock afterwards, so no thread ever holds two plug-in
// locks at once.
#include "plugin/Cindral.h"
#include "plugin/EditCommands.h"

namespace cindral {

bool EditCommands::ReadClipSource(ClipKind kind,
                                  const std::function<void(const ArpEngine&, const EditClipboard&)>& read) {
    // A plug-in object's destruction takes the creation lock before it
    // empties the clipboard, so whatever the clipboard names stays alive
    // while this thread holds it.
    CriticalSectionLock creation(CreationLock());
    for (;;) {
        const EditClipboard seen = SnapshotClip();
        if (seen.kind != kind || seen.srcEngine == nullptr) return false;
        // Kept cast: an engine's host is any EngineHost (a plug-in object,
        // a scratch copy's host during long work, the null host), and only a
        // plug-in object has a lock to read its engine under.
        auto* owner = dynamic_cast<Cindral*>(seen.srcEngine->Host());
        if (owner == nullptr) return false;
        Cindral::CommitScope lock(*owner);
        // The source's own inserts and deletes move the recorded indexes
        // under its lock: the record read now stays valid while it is held.
        const EditClipboard clip = SnapshotClip();
        // Another object's copy replaced the record meanwhile: start over
        // with the new source.
        if (clip.srcEngine != seen.srcEngine) continue;
        if (clip.kind != kind) return false;
        read(*clip.srcEngine, clip);
        return true;
    }
}

}  // namespace cindral
