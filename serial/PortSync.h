#pragma once
// What the serial port's parts share about their threads and locks.

#include <chrono>
#include <cstdint>
#include <mutex>

namespace quillon {

class CEvent;
class CThread;

// Most bytes one read or write of the port moves.
constexpr int kPortChunkSize = 64;

// How long the owner waits for a port thread to end or to step off the device.
constexpr uint32_t kPortThreadTimeoutMs = 2000;

// The lock at once when it is free, the usual case, without reading the
// clock; otherwise within the time-out.
inline std::unique_lock<std::timed_mutex> LockWithin(std::timed_mutex& mutex, uint32_t timeoutMs)
{
    std::unique_lock<std::timed_mutex> lock(mutex, std::try_to_lock);
    if (!lock.owns_lock())
        lock.try_lock_for(std::chrono::milliseconds(timeoutMs));
    return lock;
}

// Raises the stop signal and waits for a port thread to end. A thread is never
// killed: false when it missed the deadline and was given up. true when no
// thread was running.
bool StopPortThread(CThread& thread, CEvent* stop);

}  // namespace quillon
