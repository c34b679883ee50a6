#pragma once
// A thread that is never killed: when it misses the deadline given to Join, the
// owner gives it up (detaches it) and carries on. That is a fault path.

#include <cstdint>
#include <functional>
#include <memory>

namespace quillon {

class CThread {
public:
    CThread() = default;
    ~CThread();  // gives up a thread still running (no wait)
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts fn on a new thread; false if the system refused to create one.
    bool Start(std::function<uint32_t()> fn);
    bool IsStarted() const { return m_state != nullptr; }

    // Waits up to timeoutMs for the thread to end. true: it ended (joined) and
    // the object is idle again. false: it is still running; it was given up
    // (detached) and the object is idle again.
    bool Join(uint32_t timeoutMs);

    // Exit code of the last thread that ended in time.
    uint32_t ExitCode() const { return m_exitCode; }

private:
    struct State;
    std::shared_ptr<State> m_state;
    uint32_t m_exitCode = 0;
};

}  // namespace quillon
