// Events, waits on two events, and threads that are given up instead of killed.

#include <gtest/gtest.h>

#include "platform/Event.h"
#include "platform/Thread.h"

namespace quillon {
namespace {

TEST(EventTest, ManualResetStaysRaisedUntilReset)
{
    CEvent event(CEvent::Reset::Manual);
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
    // Raising twice counts once, and a wait leaves a manual event raised; only Reset lowers it.
    event.Set();
    event.Set();
    EXPECT_EQ(event.Wait(0), WaitResult::Object0);
    EXPECT_EQ(event.Wait(0), WaitResult::Object0);
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_EQ(event.Wait(10), WaitResult::Timeout);
}

TEST(EventTest, AutoResetIsConsumedByTheWaiterThatSeesIt)
{
    CEvent event(CEvent::Reset::Auto, true);
    EXPECT_TRUE(event.IsSet()) << "looking does not consume";
    EXPECT_EQ(event.Wait(0), WaitResult::Object0);
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout);
    event.Set();
    event.Set();
    EXPECT_EQ(event.Wait(0), WaitResult::Object0);
    EXPECT_EQ(event.Wait(0), WaitResult::Timeout) << "two raises are one signal";
}

TEST(EventTest, WaitForEitherPrefersTheFirstAndWakesFromAnotherThread)
{
    CEvent first(CEvent::Reset::Manual);
    CEvent second(CEvent::Reset::Auto);
    EXPECT_EQ(WaitForEither(first, second, 10), WaitResult::Timeout);
    first.Set();
    second.Set();
    // Both are raised and the first wins. The second, an auto event, must not be used up by this:
    // after first.Reset() the next wait still finds it, and only that wait consumes it.
    EXPECT_EQ(WaitForEither(first, second, 0), WaitResult::Object0);
    first.Reset();
    EXPECT_EQ(WaitForEither(first, second, 0), WaitResult::Object1);
    EXPECT_EQ(WaitForEither(first, second, 0), WaitResult::Timeout);

    CThread setter;
    ASSERT_TRUE(setter.Start([&] {
        second.Set();
        return 0u;
    }));
    // It does not matter whether the thread raises the event before or during this wait, since it
    // stays raised until a wait takes it.
    EXPECT_EQ(WaitForEither(first, second, CEvent::kInfinite), WaitResult::Object1);
    EXPECT_TRUE(setter.Join(5000));
}

TEST(ThreadTest, JoinReturnsTheExitCodeOrGivesTheThreadUp)
{
    CThread quick;
    // A code wider than one byte: cut to eight bits, 0xFF01 would come back as 1.
    ASSERT_TRUE(quick.Start([] { return 0xFF01u; }));
    EXPECT_TRUE(quick.Join(5000));
    EXPECT_EQ(quick.ExitCode(), 0xFF01u);
    EXPECT_FALSE(quick.IsStarted());

    // Shared and captured by value, because the thread outlives the Join that gives it up; a
    // reference to a local could dangle.
    auto release = std::make_shared<CEvent>(CEvent::Reset::Manual);
    CThread stuck;
    ASSERT_TRUE(stuck.Start([release] {
        release->Wait(CEvent::kInfinite);
        return 0u;
    }));
    EXPECT_FALSE(stuck.Join(20)) << "given up, not killed";
    EXPECT_FALSE(stuck.IsStarted());
    release->Set();  // the given-up thread ends on its own
    // The earlier thread may still be ending while the new one runs; its 0 must not replace the 7.
    ASSERT_TRUE(stuck.Start([] { return 7u; })) << "the object is idle again";
    EXPECT_TRUE(stuck.Join(5000));
    EXPECT_EQ(stuck.ExitCode(), 7u);
}

}  // namespace
}  // namespace quillon
