/*
 * Passes the test's reads and writes on to the descriptor functions, using the master end of the
 * pseudo-terminal.
 */
#include "tests/support/PtyPair.h"

#include "tests/support/DescriptorIo.h"

namespace quillon::test {

void PtyPair::Write(const std::vector<uint8_t>& bytes)
{
    WriteBytes(Master(), bytes);
}

std::vector<uint8_t> PtyPair::Read(size_t count, int timeoutMs)
{
    return ReadBytes(Master(), count, timeoutMs);
}

std::vector<uint8_t> PtyPair::ReadPending()
{
    return ReadAvailable(Master());
}

}  // namespace quillon::test
