#pragma once
// SIGINT and SIGTERM (on Windows Ctrl+C and Ctrl+Break, read as SIGINT) as an
// event the main thread waits on, so a run can be stopped cleanly instead of
// the process being killed in the middle of it.

#include <csignal>
#include <string>

#include "platform/Event.h"

namespace quillon {

class CInterruptSignals {
public:
    CInterruptSignals();   // installs the handlers
    ~CInterruptSignals();  // restores the previous ones
    CInterruptSignals(const CInterruptSignals&) = delete;
    CInterruptSignals& operator=(const CInterruptSignals&) = delete;

    CEvent& Event() { return m_event; }
    // The signal caught, or 0.
    int Caught() const;
    // What stops a run from the keyboard or another program, for the usage.
    static const char* StopRequestsText();
    // Its name for the operator ("Interrupt").
    static std::string SignalName(int signalNumber);

private:
    CEvent m_event{CEvent::Reset::Manual};
#ifndef _WIN32
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
#endif
};

// Keeps SIGINT and SIGTERM away from the threads started in its scope (they
// inherit the mask), so only the main thread sees them and no wait of the
// run is cut short by a signal. Windows delivers console events on a thread of
// their own, so there it has nothing to do.
class CBlockedInterrupts {
public:
    CBlockedInterrupts();
    ~CBlockedInterrupts();
    CBlockedInterrupts(const CBlockedInterrupts&) = delete;
    CBlockedInterrupts& operator=(const CBlockedInterrupts&) = delete;

#ifndef _WIN32
private:
    sigset_t m_old {};
#endif
};

}  // namespace quillon
