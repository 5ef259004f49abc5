/*
 * Reads the realtime clock and keeps only the part within its minute.
 */
#include "platform/WallClock.h"

#include <ctime>

namespace cindral {

int MillisecondsInMinute() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // tv_sec 125 with tv_nsec 456,789,000 gives 5 x 1000 + 456 = 5456.
    return static_cast<int>(ts.tv_sec % 60) * 1000 + static_cast<int>(ts.tv_nsec / 1000000);
}

}  // namespace cindral
