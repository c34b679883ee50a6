/*
 * Turns the messages a run posts into two timestamps and a verdict, kept under one mutex, so that
 * a caller can block until the run ends and then take the transfer time from the two stamps.
 */
#include "bench/BenchReceiver.h"

#include "bench/PtyBootloader.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon::bench {

void CBenchReceiver::PostMessage(PostedMessage message)
{
    // The clock is read before the lock, so waiting for the mutex does not shift the stamp.
    const double now = MonotonicSeconds();
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (message.m_nMessage) {
    case WM_PROG_CONNECTED:
        m_dConnectedAt = now;
        break;
    case WM_PROG_SUCCEEDED:
    case WM_PROG_FAILED:
        m_dEndedAt = now;
        m_bEnded = true;
        m_bSucceeded = message.m_nMessage == WM_PROG_SUCCEEDED;
        m_ended.notify_all();
        break;
    default:
        break;
    }
}

bool CBenchReceiver::WaitForSuccess(std::chrono::seconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait_for(lock, timeout, [this] { return m_bEnded; });
    return m_bSucceeded;
}

double CBenchReceiver::TransferSeconds() const
{
    return m_dEndedAt - m_dConnectedAt;
}

}  // namespace quillon::bench
