#include "platform/WallClock.h"

#include <windows.h>

namespace cindral {

int MillisecondsInMinute() {
    // 100-nanosecond ticks since 1601-01-01 00:00 UTC, a whole minute.
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<int>((ticks / 10000ULL) % 60000ULL);
}

}  // namespace cindral
