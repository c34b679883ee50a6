#include "programmer/RunReporter.h"

#include <cstdarg>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/FormatText.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {

void CRunReporter::PostLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PostLogLine(LogLineKind::Detail, format, args);
    va_end(args);
}

void CRunReporter::PostLog(LogLineKind kind, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PostLogLine(kind, format, args);
    va_end(args);
}

void CRunReporter::PostLogLine(LogLineKind kind, const char* format, va_list args)
{
    const std::string message = FormatTruncated(kMessageBufferSize, format, args);

    // Single precision on purpose: the stamps round as the log's readers expect.
    const float seconds = static_cast<float>(MillisecondsSinceStart()) / 1000.0f;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%10.3f: ", static_cast<double>(seconds));

    PostedMessage posted;
    posted.m_nMessage = WM_PROG_LOG;
    posted.m_strText = std::string(prefix) + message;
    // The length covers prefix and message: "hello" at 1.5 s gives 12 + 5 = 17.
    posted.m_lParam = static_cast<int64_t>(posted.m_strText.size());
    posted.m_kind = kind;
    Deliver(std::move(posted));
}

void CRunReporter::Post(uint32_t message, uint64_t wParam, int64_t lParam)
{
    PostedMessage posted;
    posted.m_nMessage = message;
    posted.m_wParam = wParam;
    posted.m_lParam = lParam;
    Deliver(std::move(posted));
}

void CRunReporter::PostPortProblem(const std::string& text)
{
    PostedMessage posted;
    posted.m_nMessage = WM_PROG_PORT_PROBLEM;
    posted.m_strText = text;
    Deliver(std::move(posted));
}

void CRunReporter::PostFailed(int64_t status, int64_t reason)
{
    // A status of -2 travels as 0xFFFFFFFFFFFFFFFE; casting it back to int64_t gives -2 again.
    Post(WM_PROG_FAILED, static_cast<uint64_t>(status), reason);
}

int32_t CRunReporter::PostFailed(const RunFailure& failure)
{
    PostFailed(failure.m_nStatus, failure.m_nReason);
    return failure.m_nStatus;
}

void CRunReporter::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pReceiver = nullptr;
}

void CRunReporter::Deliver(PostedMessage message)
{
    // The lock is held during the post itself, so Detach cannot return while a message is still on
    // its way into the receiver. PostMessage must not call back into this reporter, as the mutex
    // is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pReceiver != nullptr)
        m_pReceiver->PostMessage(std::move(message));
}

}  // namespace quillon
