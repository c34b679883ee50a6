#pragma once
#include <signal.h>

#include "platform/UniqueFd.h"

namespace quillon {

// Turns SIGTERM and SIGINT into a readable descriptor, so the device's waits
// notice them without handlers or flags shared with a signal context.
class CSignalWatch {
public:
    CSignalWatch();  // throws CSystemError
    ~CSignalWatch();
    CSignalWatch(const CSignalWatch&) = delete;
    CSignalWatch& operator=(const CSignalWatch&) = delete;

    int Fd() const { return m_fd.Get(); }
    // The signal that arrived, or 0 when none is pending.
    int TakeSignal();

private:
    sigset_t m_previousMask {};
    UniqueFd m_fd;
};

}  // namespace quillon
