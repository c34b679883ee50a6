/*
 * Records SIGINT and SIGTERM in a flag and raises an eventfd for each, and lets a thread hold both
 * signals back for a scope. The handler shares state with the object through two globals, so one
 * CInterruptSignals at a time can be in use.
 */
#include "cli/InterruptSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace quillon {

namespace {

volatile sig_atomic_t g_caughtSignal = 0;
volatile sig_atomic_t g_eventDescriptor = -1;

void OnInterrupt(int signalNumber)
{
    g_caughtSignal = signalNumber;
    const uint64_t one = 1;
    // Raising an eventfd is a plain write(): safe in a signal handler.
    if (write(g_eventDescriptor, &one, sizeof one) < 0) {
        // nothing safe to do here; the flag is set
    }
}

sigset_t InterruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

CInterruptSignals::CInterruptSignals()
{
    g_caughtSignal = 0;
    // Set before the handlers go in, so a signal arriving at once finds the descriptor in place.
    g_eventDescriptor = m_event.Descriptor();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
}

CInterruptSignals::~CInterruptSignals()
{
    // The old handlers return first; clearing the descriptor earlier would let a late signal write
    // to -1.
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    g_eventDescriptor = -1;
}

int CInterruptSignals::Caught() const
{
    return g_caughtSignal;
}

const char* CInterruptSignals::StopRequestsText()
{
    return "130/143 stopped by SIGINT/SIGTERM";
}

std::string CInterruptSignals::SignalName(int signalNumber)
{
    return strsignal(signalNumber);
}

CBlockedInterrupts::CBlockedInterrupts()
{
    // Affects the calling thread, and threads it starts meanwhile inherit the mask.
    const sigset_t set = InterruptSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

CBlockedInterrupts::~CBlockedInterrupts()
{
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}

}  // namespace quillon
