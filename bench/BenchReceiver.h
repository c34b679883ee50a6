#pragma once
// Receives a run's messages and notes when it connected and when it ended.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/MessageReceiver.h"

namespace quillon::bench {

class CBenchReceiver : public IMessageReceiver {
public:
    void PostMessage(PostedMessage message) override;

    // True when the run succeeded within the timeout.
    bool WaitForSuccess(std::chrono::seconds timeout);
    // Seconds from the connection to the verdict: the transfer's duration.
    double TransferSeconds() const;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    double m_dConnectedAt = 0;
    double m_dEndedAt = 0;
    bool m_bEnded = false;
    bool m_bSucceeded = false;
};

}  // namespace quillon::bench
