#pragma once
// A port under test on the slave side of a pty, tracing into a temporary file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Deadline.h"
#include "serial/ComPort.h"
#include "tests/serial/SerialTestData.h"
#include "tests/support/PtyPair.h"

namespace quillon {

// The seam into the port's private side: fill the receive buffer and trace
// without a device.
class CComPortTestAccess {
public:
    static bool PutBytesToRxBuffer(CComPort& port, const std::vector<uint8_t>& bytes)
    {
        return port.m_rxBuffer.Put(bytes.data(), static_cast<int>(bytes.size()), 1000);
    }
    template <typename Fn>
    static void WithRxLock(CComPort& port, Fn fn)
    {
        std::lock_guard<std::timed_mutex> lock(port.m_rxBuffer.m_mutex);
        fn();
    }
    static int Trace(CComPort& port, const std::string& message)
    {
        return port.m_trace.Trace("%s", message.c_str());
    }
};

namespace test {

class ComPortFixture : public ::testing::Test {
protected:
    ComPortFixture()
    {
        char path[] = "/tmp/quillon-trace-XXXXXX";
        const int fd = ::mkstemp(path);
        m_tracePath = path;
        m_pTrace = ::fdopen(fd, "w");
        m_port = std::make_unique<CComPort>(m_pTrace);
    }
    ~ComPortFixture() override
    {
        m_port.reset();
        std::fclose(m_pTrace);
        std::remove(m_tracePath.c_str());
    }

    // The trace so far (the port never flushes it).
    std::string TraceText()
    {
        std::fflush(m_pTrace);
        return ReadFileText(m_tracePath);
    }

    // The owner's receive pattern: wait for the signal, lower it, take all.
    std::vector<uint8_t> Receive(size_t count, uint32_t deadlineMs = 5000)
    {
        std::vector<uint8_t> bytes;
        const CDeadline deadline = CDeadline::In(deadlineMs);
        while (bytes.size() < count && !deadline.HasPassed()) {
            if (m_port->m_rxDataEvent.Wait(deadline.RemainingWaitMs()) != WaitResult::Object0)
                break;
            m_port->m_rxDataEvent.Reset();
            while (!m_port->IsRxBufferEmpty(1000))
                bytes.push_back(static_cast<uint8_t>(m_port->GetByteFromRxBuffer(1000)));
        }
        return bytes;
    }

    PtyPair m_pty{PtyPair::SlaveLine::AsOpened};
    std::string m_tracePath;
    FILE* m_pTrace = nullptr;
    std::unique_ptr<CComPort> m_port;
};

}  // namespace test
}  // namespace quillon
