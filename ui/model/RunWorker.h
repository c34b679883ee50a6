#pragma once
// The Connect page's worker behind a small interface, so tests can play the run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/MessageReceiver.h"
#include "core/ProgramOptions.h"

namespace quillon {

class IRunWorker {
public:
    virtual ~IRunWorker() = default;  // stops a run still going
    virtual bool Start(IMessageReceiver& receiver, const ProgramOptions& options) = 0;
    virtual bool Stop(uint32_t timeoutMs) = 0;
};

using RunWorkerFactory = std::function<std::unique_ptr<IRunWorker>()>;

// Workers that are CProgrammingThreads writing the debug dump to `logFile`.
RunWorkerFactory ProgrammingThreadFactory(std::string logFile);

}  // namespace quillon
