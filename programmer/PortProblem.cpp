#include "programmer/PortProblem.h"

#include <cstdio>

namespace quillon {

const char kPortHungUpText[] = "the port hung up: device unplugged or server closed the connection";

std::string WaitingForDeviceText(uint64_t ms)
{
    const unsigned long long seconds = ms / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "waiting for the device for %llu:%02llu", seconds / 60, seconds % 60);
    return text;
}

}  // namespace quillon
