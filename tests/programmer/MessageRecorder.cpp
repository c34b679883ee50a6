/*
 * Collects messages posted from one thread so that a test on another can wait for them and inspect
 * them. PostMessage appends under the mutex and then wakes the waiters; the waiting methods all go
 * through WaitUntil, which tests the list again after each wake-up. The reading methods work on a
 * copy from All, so they hold no lock while they search.
 */
#include "tests/programmer/MessageRecorder.h"

#include <algorithm>

#include "programmer/ProgrammerMessages.h"

namespace quillon::test {

void CMessageRecorder::PostMessage(PostedMessage message)
{
    {
        // The lock ends with this block, so a woken waiter does not run straight into a mutex that
        // is still held.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_changed.notify_all();
}

CMessageRecorder::Messages CMessageRecorder::All() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<std::string> CMessageRecorder::LogLines() const
{
    std::vector<std::string> lines;
    for (const PostedMessage& message : All()) {
        if (message.m_nMessage == WM_PROG_LOG)
            lines.push_back(StripPrefix(message.m_strText));
    }
    return lines;
}

bool CMessageRecorder::WaitUntil(const std::function<bool(const Messages&)>& pred,
                                 std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before the first wait, so messages that came earlier count too. It
    // runs with the mutex held and must use the list it is given: calling All or HasMessage from
    // it would lock the same mutex again.
    return m_changed.wait_for(lock, timeout, [&] { return pred(m_messages); });
}

bool CMessageRecorder::WaitForMessage(uint32_t id, std::chrono::milliseconds timeout) const
{
    return WaitUntil([id](const Messages& messages) {
        return std::any_of(messages.begin(), messages.end(),
                           [id](const PostedMessage& m) { return m.m_nMessage == id; });
    }, timeout);
}

bool CMessageRecorder::WaitForLog(const std::string& text, std::chrono::milliseconds timeout) const
{
    return WaitUntil([&text](const Messages& messages) {
        return std::any_of(messages.begin(), messages.end(), [&text](const PostedMessage& m) {
            return m.m_nMessage == WM_PROG_LOG && StripPrefix(m.m_strText) == text;
        });
    }, timeout);
}

bool CMessageRecorder::HasMessage(uint32_t id) const
{
    const Messages messages = All();
    return std::any_of(messages.begin(), messages.end(),
                       [id](const PostedMessage& m) { return m.m_nMessage == id; });
}

std::string CMessageRecorder::StripPrefix(const std::string& text)
{
    // Cuts at the first ": " only, so "     1.000: * Error: why" becomes "* Error: why". A text
    // without a time prefix would lose its own start up to such a colon.
    const size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

}  // namespace quillon::test
