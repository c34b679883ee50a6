/*
 * Wraps the programming thread in the worker interface, so that code holding the factory can start
 * and stop a run without naming the thread class.
 */
#include "ui/model/RunWorker.h"

#include "programmer/ProgrammingThread.h"

namespace quillon {

namespace {

class CThreadWorker : public IRunWorker {
public:
    explicit CThreadWorker(const std::string& logFile) : m_thread(logFile) {}

    bool Start(IMessageReceiver& receiver, const ProgramOptions& options) override
    {
        return m_thread.Start(receiver, options);
    }
    bool Stop(uint32_t timeoutMs) override { return m_thread.Stop(timeoutMs); }

private:
    CProgrammingThread m_thread;
};

}  // namespace

RunWorkerFactory ProgrammingThreadFactory(std::string logFile)
{
    // The lambda owns the log file's name, and each call makes a new worker with it.
    return [logFile = std::move(logFile)]() -> std::unique_ptr<IRunWorker> {
        return std::make_unique<CThreadWorker>(logFile);
    };
}

}  // namespace quillon
