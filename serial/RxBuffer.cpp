/*
 * Keeps received bytes in a queue under one timed mutex: each operation claims the mutex within
 * the caller's time limit and, when that fails, returns its failure answer without touching the
 * queue.
 */
#include "serial/RxBuffer.h"

#include "serial/PortSync.h"
#include "serial/PortTrace.h"

namespace quillon {

bool CRxBuffer::Put(const uint8_t* bytes, int count, uint32_t lockTimeoutMs)
{
    std::unique_lock<std::timed_mutex> lock = LockWithin(m_mutex, lockTimeoutMs);
    if (!lock.owns_lock())
        return false;
    // A count of 0 succeeds even at the limit, as it adds nothing.
    if (count > 0 && m_bytes.size() >= kLimit)
        return false;
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    return true;
}

bool CRxBuffer::IsEmpty(uint32_t lockTimeoutMs)
{
    std::unique_lock<std::timed_mutex> lock = LockWithin(m_mutex, lockTimeoutMs);
    return !lock.owns_lock() || m_bytes.empty();
}

int CRxBuffer::TakeByte(uint32_t lockTimeoutMs)
{
    std::unique_lock<std::timed_mutex> lock = LockWithin(m_mutex, lockTimeoutMs);
    if (!lock.owns_lock()) {
        m_trace.Trace("* GetByteFromRxBuffer - unable to claim mutex\n");
        return -1;
    }
    if (m_bytes.empty()) {
        // Unlocked before tracing, so that the trace call does not keep the other side waiting.
        lock.unlock();
        m_trace.Trace("* GetByteFromRxBuffer - buffer is empty\n");
        return -1;
    }
    const uint8_t byte = m_bytes.front();
    m_bytes.pop_front();
    return byte;
}

}  // namespace quillon
