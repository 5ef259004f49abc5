// The wall clock as the editor's time-outs read it.
#pragma once

namespace cindral {

// Milliseconds within the current minute of the system clock (UTC):
// seconds x 1000 + milliseconds, 0..59,999, wrapping at 60,000. Any thread.
int MillisecondsInMinute();

}  // namespace cindral
