#include "programmer/DeviceDeparture.h"

#include "platform/Deadline.h"
#include "ports/PortNames.h"
#include "programmer/CancellableWait.h"
#include "programmer/PortCallTimeouts.h"
#include "programmer/ProgrammerMessages.h"
#include "serial/ComPort.h"

namespace quillon {

namespace {
constexpr uint32_t kAttentionIntervalMs = 50;
}  // namespace

DepartureResult AwaitDeviceDeparture(const DepartureWatch& watch, CEvent& cancel)
{
    CComPort port(nullptr);
    const bool opened = port.Open(ComDeviceName(watch.m_nComPort), static_cast<int>(watch.m_nBaudRate)) == 0;
    CDeadline quiet = CDeadline::In(watch.m_nQuietMs);
    while (!quiet.HasPassed()) {
        if (!opened) {
            if (!PauseUnlessCancelled(cancel, kAttentionIntervalMs))
                return DepartureResult::Cancelled;
            continue;
        }
        port.PutByteToTxBuffer(BL_ATTENTION);
        const RxWaitOutcome waited = WaitForRxBytes(port, cancel, CDeadline::In(kAttentionIntervalMs));
        if (waited.m_result == RxWaitResult::Cancelled)
            return DepartureResult::Cancelled;
        if (waited.m_result == RxWaitResult::Failed && !PauseUnlessCancelled(cancel, kAttentionIntervalMs))
            return DepartureResult::Cancelled;
        while (!port.IsRxBufferEmpty(kPortLockTimeoutMs)) {
            // Our own attention byte back on a half-duplex line is no answer.
            if (port.GetByteFromRxBuffer(kPortLockTimeoutMs) == watch.m_attentionResponse)
                quiet = CDeadline::In(watch.m_nQuietMs);
        }
    }
    return DepartureResult::Gone;
}

}  // namespace quillon
