#pragma once
// A production session measured end to end: quillon-cli --repeat against
// batches of quillon-devsim --devices, paced at the line's baud rate.

#include <cstddef>
#include <cstdint>

namespace quillon::bench {

// Prints devices per hour over ports ports with devices devices each, and the
// loader's processor time per device. gapMs: how long each simulated device
// is off before the next is on (the operator's swap, here at its fastest).
void StationSession(int ports, int devices, uint32_t baud, size_t records, uint32_t gapMs);

}  // namespace quillon::bench
