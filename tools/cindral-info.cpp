// Prints the build's version and the number of host parameters.
#include <cstdio>

#include "engine/ParamInfo.h"

int main() {
    std::printf("Cindral %s\n", CINDRAL_VERSION);
    std::printf("host parameters: %d\n", cindral::kNumHostParams);
    return 0;
}
