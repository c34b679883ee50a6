#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "programmer/ProgrammingThread.h"
#include "tests/programmer/RunTestSupport.h"
#include "tests/programmer/ScriptedDevice.h"

namespace quillon::test {
namespace {

constexpr int kComPort = 8;

bool ProgressReached(const CMessageRecorder::Messages& messages, uint64_t records)
{
    for (const PostedMessage& m : messages) {
        if (m.m_nMessage == WM_PROG_PROGRESS && m.m_wParam == records)
            return true;
    }
    return false;
}

// Each case brings the run into one state, then stops it there.
TEST(ProgrammingThread, StopEndsTheRunInEveryStateWithinItsDeadline)
{
    struct Case {
        const char* state;
        bool devicePlays;
        std::function<void(DeviceScript&)> script;
        std::function<bool(const CMessageRecorder&)> reached;
    } cases[] = {
        {"handshake", false, [](DeviceScript&) {},
         [](const CMessageRecorder& r) { return r.WaitForLog("Please turn on the KT control."); }},
        {"record response", true,
         [](DeviceScript& s) { s.m_answer = [](size_t, int) { return kSilent; }; },
         [](const CMessageRecorder& r) { return r.WaitForMessage(WM_PROG_CONNECTED); }},
        {"pause after an error", true,
         [](DeviceScript& s) { s.m_answer = [](size_t, int) { return 0x05; }; },
         [](const CMessageRecorder& r) { return r.WaitForLog("* Warning: unexpected response byte 0x05"); }},
        {"final status", true, [](DeviceScript& s) { s.m_nFinalStatus = kSilent; },
         [](const CMessageRecorder& r) {
             return r.WaitUntil([](const CMessageRecorder::Messages& m) { return ProgressReached(m, 3); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CScriptedDevice device;
        setenv("QUILLON_COM8", device.SlavePath().c_str(), 1);
        if (c.devicePlays) {
            DeviceScript script;
            c.script(script);
            device.Play(script);
        }
        CMessageRecorder recorder;
        CProgrammingThread thread;
        ASSERT_TRUE(thread.Start(recorder, ControllerOptions(kComPort, 3)));
        ASSERT_TRUE(c.reached(recorder));

        EXPECT_TRUE(thread.Stop(2000));
        // A cancelled run has no verdict.
        EXPECT_FALSE(recorder.HasMessage(WM_PROG_FAILED));
        EXPECT_FALSE(recorder.HasMessage(WM_PROG_SUCCEEDED));
    }
}

TEST(ProgrammingThread, StartsOneRunAtATime)
{
    CScriptedDevice device;
    setenv("QUILLON_COM8", device.SlavePath().c_str(), 1);
    CMessageRecorder recorder;
    CProgrammingThread thread;
    EXPECT_TRUE(thread.Stop(0));  // nothing started
    ASSERT_TRUE(thread.Start(recorder, ControllerOptions(kComPort, 1)));
    EXPECT_FALSE(thread.Start(recorder, ControllerOptions(kComPort, 1)));
    EXPECT_TRUE(thread.Stop(2000));
    EXPECT_TRUE(thread.Start(recorder, ControllerOptions(kComPort, 1)));
}

// A run busy where a cancel cannot reach it (the Modbus exchange with a
// controller that does not answer) misses a deadline of 0 ms: it is given up
// and cut off from the receiver, and goes on safely on its own.
TEST(ProgrammingThread, ALateThreadIsGivenUpAndCutOff)
{
    CScriptedDevice device;
    setenv("QUILLON_COM8", device.SlavePath().c_str(), 1);
    CMessageRecorder recorder;
    {
        ProgramOptions options = ControllerOptions(kComPort, 3);
        options.m_nPassthroughAddress = 3;
        CProgrammingThread thread;
        ASSERT_TRUE(thread.Start(recorder, options));
        ASSERT_TRUE(recorder.WaitForLog("Putting control in pass-through mode."));
        EXPECT_FALSE(thread.Stop(0));
    }
    const CMessageRecorder::Messages afterStop = recorder.All();
    EXPECT_EQ(CMessageRecorder::StripPrefix(afterStop.back().m_strText),
              "* Warning: programming thread did not end within 0 ms: giving it up.");

    // The exchange ends within a second (500 ms to send, 500 ms for a reply);
    // the line the run logs then must not arrive. Only an absence can be
    // checked here, so this waits out that bound.
    EXPECT_FALSE(recorder.WaitForLog("Control now in pass-through mode.", std::chrono::seconds(2)));
    EXPECT_EQ(recorder.All().size(), afterStop.size());
}

TEST(ProgrammingThread, ARunCompletesOnItsThread)
{
    CScriptedDevice device;
    setenv("QUILLON_COM8", device.SlavePath().c_str(), 1);
    device.Play({});
    CMessageRecorder recorder;
    CProgrammingThread thread;
    ASSERT_TRUE(thread.Start(recorder, ControllerOptions(kComPort, 3)));
    ASSERT_TRUE(recorder.WaitForLog("Total errors: 0.  Retries: 0"));
    EXPECT_TRUE(thread.Stop(2000));
    EXPECT_TRUE(recorder.HasMessage(WM_PROG_SUCCEEDED));
}

}  // namespace
}  // namespace quillon::test
