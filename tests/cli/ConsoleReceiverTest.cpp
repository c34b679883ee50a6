// The console's message queue: posting order kept, and the ready signal
// raised whenever something waits to be taken, though only the first message
// into an empty queue raises it.

#include <gtest/gtest.h>

#include <thread>

#include "cli/ConsoleReceiver.h"

namespace quillon {
namespace {

PostedMessage Numbered(uint64_t n)
{
    PostedMessage message;
    message.m_nMessage = 0x8001;
    message.m_wParam = n;
    return message;
}

TEST(ConsoleReceiver, ReadyWhileMessagesWaitLoweredOnceFoundEmpty)
{
    CConsoleReceiver receiver;
    EXPECT_FALSE(receiver.ReadyEvent().IsSet());
    receiver.PostMessage(Numbered(1));
    receiver.PostMessage(Numbered(2));
    EXPECT_TRUE(receiver.ReadyEvent().IsSet());
    EXPECT_EQ(receiver.TryTake()->m_wParam, 1u);
    EXPECT_TRUE(receiver.ReadyEvent().IsSet());
    EXPECT_EQ(receiver.TryTake()->m_wParam, 2u);
    EXPECT_FALSE(receiver.TryTake().has_value());
    EXPECT_FALSE(receiver.ReadyEvent().IsSet());
    receiver.PostMessage(Numbered(3));
    EXPECT_TRUE(receiver.ReadyEvent().IsSet());
}

// A worker posting as fast as it can while the reader waits on the signal
// and drains, as the console does: no message is left waiting unannounced.
TEST(ConsoleReceiver, AFastWorkerNeverLeavesTheReaderAsleepOverMessages)
{
    constexpr uint64_t kCount = 20000;
    CConsoleReceiver receiver;
    std::thread worker([&receiver] {
        for (uint64_t n = 0; n < kCount; ++n)
            receiver.PostMessage(Numbered(n));
    });
    uint64_t next = 0;
    while (next < kCount) {
        ASSERT_EQ(receiver.ReadyEvent().Wait(10000), WaitResult::Object0) << "stuck after " << next;
        while (std::optional<PostedMessage> message = receiver.TryTake())
            ASSERT_EQ(message->m_wParam, next++);
    }
    worker.join();
}

}  // namespace
}  // namespace quillon
