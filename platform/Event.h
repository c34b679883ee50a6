#pragma once
// Manual- and auto-reset events. On Linux each event is an eventfd, so a thread
// can wait on an event together with another event or a device descriptor in
// one poll(); on Windows it is an event object (CreateEvent).

#include <cstdint>

namespace quillon {

enum class WaitResult { Object0, Object1, Timeout, Failed };

class CEvent {
public:
    enum class Reset { Manual, Auto };
    // Reset() hides the enum's name inside the class; this alias does not.
    using ResetMode = Reset;
    // Throws std::system_error when the system refuses the event (on Linux an
    // eventfd), as creating a Windows event can fail for want of resources.
    explicit CEvent(Reset reset, bool initiallySet = false);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;          // polled without waiting; never consumes
#ifdef _WIN32
    void* Handle() const { return m_handle; }  // the event object, for WaitForMultipleObjects
#else
    int Descriptor() const { return m_fd; }  // readable while raised
    // Different for every event the process makes, unlike descriptor numbers,
    // which the system hands out again once an event is gone.
    uint64_t Identity() const { return m_nIdentity; }
#endif

    // Waits up to timeoutMs (kInfinite: no limit). An auto-reset event is lowered
    // by the wait that sees it.
    WaitResult Wait(uint32_t timeoutMs);

#ifndef _WIN32
    // Called by a waiter that saw the descriptor readable: for an auto-reset
    // event it consumes the signal; false when another waiter took it first.
    bool Claim();
#endif

    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
    uint64_t m_nIdentity;
#endif
    ResetMode m_reset;
};

// Waits for the first of two events; when both are raised, the first wins.
// errno is left set when the result is Failed.
WaitResult WaitForEither(CEvent& first, CEvent& second, uint32_t timeoutMs);

}  // namespace quillon
