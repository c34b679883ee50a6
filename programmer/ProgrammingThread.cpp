/*
 * Hosts a run on a worker thread and turns an exception from it into a failure message. Owner and
 * thread share the run state through a shared_ptr, so a thread that Stop gives up still has valid
 * state to finish with.
 */
#include "programmer/ProgrammingThread.h"

#include <exception>

#include "programmer/ProgrammingRun.h"

namespace quillon {

CProgrammingThread::CProgrammingThread(std::string logFile) : m_strLogFile(std::move(logFile)) {}

CProgrammingThread::~CProgrammingThread()
{
    Stop(kStopTimeoutMs);
}

bool CProgrammingThread::Start(IMessageReceiver& receiver, const ProgramOptions& options)
{
    if (m_hThread.IsStarted())
        return false;
    auto state = std::make_shared<RunState>(receiver, options, m_strLogFile);
    state->m_deadlines = m_deadlines;
    // The lambda keeps its own reference to the state. m_state is set only once the thread has
    // started, so Stop finds it filled whenever there is a thread to join.
    if (!m_hThread.Start([state] { return ThreadProc(state); }))
        return false;
    m_state = std::move(state);
    return true;
}

bool CProgrammingThread::Stop(uint32_t timeoutMs)
{
    if (!m_hThread.IsStarted())
        return true;
    m_state->m_cancelEvent.Set();
    const bool ended = m_hThread.Join(timeoutMs);
    if (!ended) {
        // Posted before Detach, which cuts the run off from the receiver and would keep this
        // warning from it.
        m_state->m_hWnd.PostLog(LogLineKind::Warning, "* Warning: programming thread did not end within %u ms: giving it up.",
                                timeoutMs);
        m_state->m_hWnd.Detach();
    }
    m_state.reset();
    return ended;
}

uint32_t CProgrammingThread::ThreadProc(const std::shared_ptr<RunState>& state)
{
    return static_cast<uint32_t>(Run(*state));
}

int32_t CProgrammingThread::Run(RunState& state)
{
    try {
        return CProgrammingRun(state).Execute();
    } catch (const std::exception& error) {
        // Only resource exhaustion gets here (an event or thread the system
        // refused); end the run with a verdict rather than the whole program.
        state.m_hWnd.PostLog(LogLineKind::Error, "* Error: %s", error.what());
        return state.m_hWnd.PostFailed(kFailNoResources);
    }
}

}  // namespace quillon
