#pragma once
// The run's waits: for received bytes or a pause, always together with the
// cancel signal, always against a deadline.

#include <cstdint>

#include "platform/Deadline.h"
#include "platform/Event.h"
#include "serial/ComPort.h"

namespace quillon {

enum class RxWaitResult { Bytes, Timeout, Cancelled, Failed };

struct RxWaitOutcome {
    RxWaitResult m_result = RxWaitResult::Timeout;
    int m_nError = 0;  // errno of a failed wait
};

// Waits until the receive buffer holds a byte, the deadline passes, or cancel
// is raised (consuming it); on the receive-data signal, or on the device
// itself while the port receives directly. The time left is measured again
// before every wait, and a wake that keeps coming with no bytes (a vanished
// device) is answered with a growing pause, so such a wait ends at its
// deadline without spinning.
RxWaitOutcome WaitForRxBytes(CComPort& port, CEvent& cancel, const CDeadline& deadline);

// A pause that a cancel ends early. Returns false when cancelled; the cancel is
// consumed. A failed wait counts as an uninterrupted pause.
bool PauseUnlessCancelled(CEvent& cancel, uint32_t ms);

}  // namespace quillon
