/*
 * Makes byte patterns, collects what an open port receives and loads files, so tests can compare
 * whole contents. ReceiveFrom alternates between waiting and draining under one five-second
 * deadline.
 */
#include "tests/serial/SerialTestData.h"

#include <fstream>
#include <sstream>

#include "platform/Deadline.h"
#include "platform/Event.h"
#include "serial/ComPort.h"

namespace quillon::test {

std::vector<uint8_t> CountingBytes(size_t count, uint8_t first)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

std::vector<uint8_t> ReceiveFrom(CComPort& port, size_t count)
{
    // Never raised, so only the port or the deadline ends a wait.
    CEvent cancel(CEvent::Reset::Manual);
    std::vector<uint8_t> got;
    const CDeadline deadline = CDeadline::In(5000);
    while (got.size() < count && !deadline.HasPassed()) {
        if (port.WaitForRxData(cancel, deadline) != WaitResult::Object0)
            continue;
        // Empties the buffer before `count` is looked at again, so surplus bytes reach the caller
        // too.
        while (!port.IsRxBufferEmpty(1000))
            got.push_back(static_cast<uint8_t>(port.GetByteFromRxBuffer(1000)));
    }
    return got;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace quillon::test
