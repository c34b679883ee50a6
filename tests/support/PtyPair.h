#pragma once
// The test's end of a pseudo-terminal line: the device's pair with blocking
// reads and writes on the master side for the test that plays the device.

#include <cstdint>
#include <vector>

#include "devsim/PtyPair.h"

namespace quillon::test {

class PtyPair : public CPtyPair {
public:
    explicit PtyPair(SlaveLine line = SlaveLine::Raw) : CPtyPair(line, MasterIo::Blocking) {}

    void Write(const std::vector<uint8_t>& bytes);
    // Reads until `count` bytes arrived or the deadline passed.
    std::vector<uint8_t> Read(size_t count, int timeoutMs = 5000);
    // Everything the master end has received so far.
    std::vector<uint8_t> ReadPending();
};

}  // namespace quillon::test
