#pragma once
// The worker that hosts one programming run at a time. Its messages go to an
// IMessageReceiver; Stop cancels the run and never kills it: a thread that
// misses the deadline is given up and cut off from the receiver.

#include <cstdint>
#include <memory>
#include <string>

#include "core/MessageReceiver.h"
#include "core/ProgramOptions.h"
#include "platform/Thread.h"
#include "programmer/RunState.h"

namespace quillon {

class CProgrammingThread {
public:
    // logFile: the debug dump file of --log= (empty: none).
    explicit CProgrammingThread(std::string logFile = {});
    ~CProgrammingThread();  // Stop(kStopTimeoutMs)
    CProgrammingThread(const CProgrammingThread&) = delete;
    CProgrammingThread& operator=(const CProgrammingThread&) = delete;

    // Copies the options and starts the run; false if a thread was already
    // started or the system refused one.
    bool Start(IMessageReceiver& receiver, const ProgramOptions& options);
    // Raises the cancel signal and waits up to timeoutMs; true when the thread
    // ended in time. The object is idle afterwards either way.
    bool Stop(uint32_t timeoutMs);
    // The deadlines the next Start gives its run (tests shorten them).
    void SetDeadlines(const RunDeadlines& deadlines) { m_deadlines = deadlines; }

    static constexpr uint32_t kStopTimeoutMs = 5000;

private:
    static uint32_t ThreadProc(const std::shared_ptr<RunState>& state);
    static int32_t Run(RunState& state);

    std::string m_strLogFile;
    RunDeadlines m_deadlines;
    CThread m_hThread;
    std::shared_ptr<RunState> m_state;
};

}  // namespace quillon
