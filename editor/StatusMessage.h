// The status message shown over the step matrix editor: the outcome of an
// edit command, a refusal, a value being dragged. The plug-in object keeps
// one; the matrix editor's overlay shows it and the idle tick counts its
// time down.
#pragma once

#include <climits>
#include <cstdint>

namespace cindral {

// How long a status message stays.
constexpr int kStatusUntilReplaced = INT_MAX;
constexpr int kStatusTextMs = 2000;   // ShowStatusTextTimed
constexpr int kStatusValueMs = 1000;  // ShowStatusValueTimed

struct StatusMessage_t {
    char text[256] = {};                       // at most 255 characters and a zero
    int32_t remaining = kStatusUntilReplaced;  // milliseconds left
    int32_t value = 0;                         // the number the value box shows
    int32_t dialogArg = 0;                     // handed back with the OK/CANCEL answer
};

}  // namespace cindral
