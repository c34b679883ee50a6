#pragma once
// The serial port's receive buffer: the receive side appends whole chunks, the
// owner takes bytes one at a time. Every access waits for the lock only as long
// as its caller allows.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace quillon {

class CPortTrace;

class CRxBuffer {
public:
    explicit CRxBuffer(CPortTrace& trace) : m_trace(trace) {}
    CRxBuffer(const CRxBuffer&) = delete;
    CRxBuffer& operator=(const CRxBuffer&) = delete;

    // The whole chunk or none of it: false when the lock was not had in time
    // or the buffer already holds kLimit bytes (so it can reach kLimit - 1 +
    // a chunk). Nothing is traced.
    bool Put(const uint8_t* bytes, int count, uint32_t lockTimeoutMs);
    // true also when the lock was not had in time.
    bool IsEmpty(uint32_t lockTimeoutMs);
    // The front byte (0 to 255), or -1 with a trace line when the buffer is
    // empty or the lock was not had in time.
    int TakeByte(uint32_t lockTimeoutMs);
    // Without the lock: only while no port thread runs.
    void Clear() { m_bytes.clear(); }

    static constexpr size_t kLimit = 2048;

private:
    friend class CComPortTestAccess;  // holds the lock to show a time-out

    CPortTrace& m_trace;
    std::deque<uint8_t> m_bytes;
    std::timed_mutex m_mutex;
};

}  // namespace quillon
