#pragma once
// A receiver that keeps every posted message, for tests to wait on and read.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/MessageReceiver.h"

namespace quillon::test {

class CMessageRecorder : public IMessageReceiver {
public:
    using Messages = std::vector<PostedMessage>;

    void PostMessage(PostedMessage message) override;

    Messages All() const;
    // Log texts without their time prefix, in order.
    std::vector<std::string> LogLines() const;
    // True when pred held before the timeout.
    bool WaitUntil(const std::function<bool(const Messages&)>& pred,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool WaitForMessage(uint32_t id, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool HasMessage(uint32_t id) const;

    static std::string StripPrefix(const std::string& text);

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Messages m_messages;
};

}  // namespace quillon::test
