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
