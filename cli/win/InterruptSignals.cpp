#include "cli/InterruptSignals.h"

#include <windows.h>

#include <atomic>

namespace quillon {

namespace {

std::atomic<int> g_caughtSignal{0};
std::atomic<HANDLE> g_event{nullptr};

// Runs on a thread the system starts for the console event.
BOOL WINAPI OnConsoleEvent(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;  // closing the console or logging off: the system's default
    g_caughtSignal = SIGINT;
    if (const HANDLE event = g_event.load())
        ::SetEvent(event);
    return TRUE;
}

}  // namespace

CInterruptSignals::CInterruptSignals()
{
    g_caughtSignal = 0;
    g_event = m_event.Handle();
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CInterruptSignals::~CInterruptSignals()
{
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    g_event = nullptr;
}

int CInterruptSignals::Caught() const
{
    return g_caughtSignal;
}

const char* CInterruptSignals::StopRequestsText()
{
    return "130 stopped by Ctrl+C or Ctrl+Break";
}

std::string CInterruptSignals::SignalName(int)
{
    return "Ctrl+C";
}

CBlockedInterrupts::CBlockedInterrupts() = default;
CBlockedInterrupts::~CBlockedInterrupts() = default;

}  // namespace quillon
