#pragma once
// The console's receiver of a run's messages: a queue filled by the worker and
// read by the main thread, in posting order.

#include <deque>
#include <mutex>
#include <optional>

#include "core/MessageReceiver.h"
#include "platform/Event.h"

namespace quillon {

class CConsoleReceiver : public IMessageReceiver {
public:
    void PostMessage(PostedMessage message) override;

    // The oldest message, if any.
    std::optional<PostedMessage> TryTake();
    // Raised while the queue holds messages.
    CEvent& ReadyEvent() { return m_readyEvent; }

private:
    std::mutex m_mutex;
    std::deque<PostedMessage> m_queue;
    CEvent m_readyEvent{CEvent::Reset::Manual};
};

}  // namespace quillon
