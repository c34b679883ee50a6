#pragma once
// The transfer's waits for the device, watched for a hang-up. The run keeps
// its deadlines after one (a device plugged back in is a new device to its
// port, and the verdict stays the protocol's), but it says what happened: a
// warning line when the hang-up is first seen, the hang-up as the port's
// problem (WM_PROG_PORT_PROBLEM), and how long it has been waiting since
// (WM_PROG_WAITING, about every second).

#include <cstdint>

#include "platform/Deadline.h"
#include "programmer/CancellableWait.h"
#include "programmer/RunState.h"
#include "serial/ComPort.h"

namespace quillon {

class CHangupWatch {
public:
    CHangupWatch(RunState& state, CComPort& port) : m_state(state), m_port(port) {}

    // WaitForRxBytes with the run's cancel signal, in slices short enough to
    // tell about a hang-up while the deadline runs.
    RxWaitOutcome WaitForRxBytes(const CDeadline& deadline);

    static constexpr int64_t kWatchEveryMs = 1000;

private:
    void Watch();

    RunState& m_state;
    CComPort& m_port;
    int64_t m_nHungUpNs = -1;  // monotonic time the hang-up was seen; -1: not yet
};

}  // namespace quillon
