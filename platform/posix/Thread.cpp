/*
 * Runs a function on a thread and lets the owner wait a limited time for its exit code. Since
 * std::thread has no timed join, the thread signals its end through a condition variable in the
 * shared State.
 */
#include "platform/Thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace quillon {

// Shared by the owner and the thread, so a thread that was given up can still
// report its end without touching a destroyed CThread.
struct CThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool bDone = false;
    uint32_t exitCode = 0;
    std::thread thread;
};

CThread::~CThread()
{
    // Destroying a std::thread that is still joinable would end the program.
    if (m_state)
        m_state->thread.detach();
}

bool CThread::Start(std::function<uint32_t()> fn)
{
    if (m_state)
        return false;
    auto state = std::make_shared<State>();
    try {
        state->thread = std::thread([state, fn = std::move(fn)]() {
            const uint32_t code = fn();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->exitCode = code;
            state->bDone = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // Stored only once the thread runs, so a failed Start can be repeated.
    m_state = std::move(state);
    return true;
}

bool CThread::Join(uint32_t timeoutMs)
{
    if (!m_state)
        return true;
    // Taken out even if the wait times out: a second Join then returns true at once, and Start may
    // be used again.
    std::shared_ptr<State> state = std::move(m_state);
    bool bEnded = false;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        bEnded = state->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                       [&] { return state->bDone; });
        if (bEnded)
            m_exitCode = state->exitCode;
    }
    if (bEnded)
        state->thread.join();
    else
        state->thread.detach();
    return bEnded;
}

}  // namespace quillon
