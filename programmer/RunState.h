#pragma once
// What a run's thread uses, owned jointly by CProgrammingThread and the thread:
// when Stop gives a late thread up, the thread keeps working on this and never
// on its former owner.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ProgramOptions.h"
#include "platform/Event.h"
#include "programmer/RunReporter.h"

namespace quillon {

// How long the transfer waits for the device. Fixed by the protocol; tests of
// the time-out paths shorten them.
struct RunDeadlines {
    int64_t m_nResponseMs = 54000;      // each record's response
    int64_t m_nFinalStatusMs = 108000;  // the final status after the last record
};

struct RunState {
    RunState(IMessageReceiver& receiver, const ProgramOptions& options, std::string logFile)
        : m_options(options), m_hWnd(receiver), m_strLogFile(std::move(logFile))
    {
    }

    ProgramOptions m_options;  // the run's own copy
    CEvent m_cancelEvent{CEvent::Reset::Auto};
    CRunReporter m_hWnd;  // stands in for the window the messages go to
    std::string m_strLogFile;  // debug dump file of --log=, empty for none
    RunDeadlines m_deadlines;
};

// A step of the run either lets it go on (no value) or ends it with a result.
using RunEnd = std::optional<int32_t>;

}  // namespace quillon
