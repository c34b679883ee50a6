#include "cli/ConsoleReceiver.h"

namespace quillon {

void CConsoleReceiver::PostMessage(PostedMessage message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Raised while the queue holds messages: only the first one raises it,
    // so a fast run does not pay a system call for every message.
    if (m_queue.empty())
        m_readyEvent.Set();
    m_queue.push_back(std::move(message));
}

std::optional<PostedMessage> CConsoleReceiver::TryTake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) {
        m_readyEvent.Reset();
        return std::nullopt;
    }
    PostedMessage message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
}

}  // namespace quillon
