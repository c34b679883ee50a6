#pragma once
// The words for what keeps a run from its device while it goes on: the run's
// lines use them, and every front end shows them the same way.

#include <cstdint>
#include <string>

namespace quillon {

// A port that was open and went away.
extern const char kPortHungUpText[];

// How long the run has been waiting for a device that went away:
// "waiting for the device for m:ss".
std::string WaitingForDeviceText(uint64_t ms);

}  // namespace quillon
