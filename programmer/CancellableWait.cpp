#include "programmer/CancellableWait.h"

#include <algorithm>
#include <cerrno>

#include "programmer/PortCallTimeouts.h"

namespace quillon {

namespace {

constexpr int64_t kLongestEmptyWakePauseMs = 100;

// Ordinary races give one empty wake now and then (a chunk drained together
// with the previous one); only a second one in a row backs off.
int64_t EmptyWakePauseMs(int emptyWakes)
{
    if (emptyWakes < 2)
        return 0;
    const int shift = std::min(emptyWakes - 2, 7);
    return std::min<int64_t>(int64_t{1} << shift, kLongestEmptyWakePauseMs);
}

}  // namespace

RxWaitOutcome WaitForRxBytes(CComPort& port, CEvent& cancel, const CDeadline& deadline)
{
    int emptyWakes = 0;
    for (;;) {
        if (!port.IsRxBufferEmpty(kPortLockTimeoutMs))
            return {RxWaitResult::Bytes, 0};
        if (deadline.HasPassed())
            return {RxWaitResult::Timeout, 0};

        const int64_t pause = EmptyWakePauseMs(emptyWakes);
        if (pause > 0) {
            const CDeadline pauseEnd = CDeadline::Earlier(CDeadline::In(pause), deadline);
            if (!PauseUnlessCancelled(cancel, pauseEnd.RemainingWaitMs()))
                return {RxWaitResult::Cancelled, 0};
            continue;
        }

        switch (port.WaitForRxData(cancel, deadline)) {
        case WaitResult::Object0:
            ++emptyWakes;
            break;
        case WaitResult::Object1:
            return {RxWaitResult::Cancelled, 0};
        case WaitResult::Timeout:
            break;  // the deadline test above decides
        case WaitResult::Failed:
            return {RxWaitResult::Failed, errno};
        }
    }
}

bool PauseUnlessCancelled(CEvent& cancel, uint32_t ms)
{
    return cancel.Wait(ms) != WaitResult::Object0;
}

}  // namespace quillon
