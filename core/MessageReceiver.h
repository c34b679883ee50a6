#pragma once
// Stand-in for window messages posted by a worker thread. The wizard turns them
// into queued Qt events, the console into a thread-safe queue, tests into a
// recorder. Posting never blocks and keeps order; the log text travels with
// its message.

#include <cstdint>
#include <string>

namespace quillon {

// What a log line is, so that a front end can choose the lines it shows.
enum class LogLineKind {
    Detail,    // the course of the run
    Operator,  // what the operator is to do, or what the loader waits for
    Warning,   // something the operator should know; the run goes on
    Error,     // why the run fails
};

struct PostedMessage {
    uint32_t m_nMessage = 0;   // WM_PROG_* number
    uint64_t m_wParam = 0;
    int64_t m_lParam = 0;
    std::string m_strText;     // WM_PROG_LOG and WM_PROG_PORT_PROBLEM only
    LogLineKind m_kind = LogLineKind::Detail;  // WM_PROG_LOG only
};

class IMessageReceiver {
public:
    virtual ~IMessageReceiver() = default;
    virtual void PostMessage(PostedMessage message) = 0;
};

}  // namespace quillon
