#pragma once
// Gets the bootloader's attention: the attention byte about every 50 ms until
// the product's response arrives often enough, telling a half-duplex line by
// the loader's own bytes coming back, reopening the port every 10th attempt,
// within the --closeafter= limit.

#include <cstdint>
#include <string>

#include "platform/Deadline.h"
#include "programmer/PortOpenReason.h"
#include "programmer/RunState.h"
#include "serial/ComPort.h"

namespace quillon {

class CAttentionHandshake {
public:
    // Every reopen's result goes to openReason.
    CAttentionHandshake(RunState& state, CComPort& port, std::string deviceName, CPortOpenReason& openReason);

    // The handshake and the drain after it; ends with WM_PROG_CONNECTED posted
    // when the run goes on.
    RunEnd Run();
    bool IsHalfDuplex() const { return m_bHalfDuplex; }

    static constexpr uint32_t kAttemptWaitMs = 50;
    static constexpr uint32_t kReopenEvery = 10;

private:
    RunEnd Attempt();
    void ReopenPort();
    RunEnd TakeHandshakeBytes();
    RunEnd TakeByte(int byte);
    bool TimeLimitReached() const;
    RunEnd DrainAfterHandshake();

    RunState& m_state;
    CComPort& m_port;
    const std::string m_strDeviceName;
    CPortOpenReason& m_openReason;
    const uint8_t m_nResponseByte;
    uint32_t m_nAttempts = 0;
    bool m_bHalfDuplex = false;
    bool m_bConnected = false;
    uint32_t m_nResponses = 0;
    CDeadline m_timeLimit = CDeadline::Never();
};

}  // namespace quillon
