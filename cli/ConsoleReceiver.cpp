#include "cli/ConsoleReceiver.h"

namespace quillon {

void CConsoleReceiver::PostMessage(PostedMessage message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(message));
    m_readyEvent.Set();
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
