// One small mutex for the process-wide records that every plug-in object
// shares: the edit clipboard and the settings record. It is held only to
// copy a record in or out, taken after a plug-in lock when both are needed,
// and never held across file I/O or a call into the host.
#pragma once

#include <mutex>

namespace cindral {

inline std::mutex gRecordsMutex;

}  // namespace cindral
