#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <regex>

#include "programmer/ProgrammingRun.h"
#include "tests/programmer/RunTestSupport.h"
#include "tests/programmer/ScriptedDevice.h"

namespace quillon::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

constexpr int kComPort = 7;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class ProgrammingRunTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("QUILLON_COM7", m_device.SlavePath().c_str(), 1); }

    int32_t Run(RunDeadlines deadlines = {})
    {
        RunState state(m_recorder, m_options, "");
        state.m_deadlines = deadlines;
        return CProgrammingRun(state).Execute();
    }

    CScriptedDevice m_device;
    CMessageRecorder m_recorder;
    ProgramOptions m_options = ControllerOptions(kComPort, 3);
};

TEST_F(ProgrammingRunTest, ASuccessfulRunPostsItsMessagesInOrder)
{
    m_device.Play({});
    ASSERT_EQ(Run(), 0);

    std::vector<std::string> trace = Trace(m_recorder.All());
    for (std::string& line : trace)
        line = std::regex_replace(line, std::regex("Programming time: [0-9]+ sec"), "Programming time: N sec");
    EXPECT_THAT(trace, ElementsAre("L:Initial COM port open: success",
                                   "L:Searching for KT control at 9600 baud...",
                                   "L:Please turn on the KT control.",
                                   "L:Connected to control",
                                   "CONNECTED",
                                   "L:Programming KT control.",
                                   "L:(This may take several minutes.  Please wait.)",
                                   "PROGRESS 1,3", "PROGRESS 2,3", "PROGRESS 3,3",
                                   "SUCCEEDED",
                                   "L:Total records: 3",
                                   "L:Programming time: N sec",
                                   "L:Total errors: 0.  Retries: 0"));
}

TEST_F(ProgrammingRunTest, RecordAnswersDecideRetriesCountersAndOutcome)
{
    struct Case {
        const char* name;
        std::function<int(size_t, int)> answer;
        int finalStatus;
        int32_t result;
        std::vector<std::string> expected;  // in the trace, in any order
    } cases[] = {
        {"retry always", [](size_t, int) { return 0x20; }, 0x90, 3,
         {"L:* Error: maximum number of retransmissions on record 1",
          "L:Total errors: 0.  Retries: 50", "FAILED 3,6"}},
        {"three errors then accepted", [](size_t i, int a) { return i == 1 && a < 3 ? 0x21 : 0x10; }, 0x90, 0,
         {"L:Total errors: 3.  Retries: 3", "SUCCEEDED"}},
        {"unexpected byte", [](size_t, int a) { return a == 0 ? 0x05 : 0x10; }, 0x90, 0,
         {"L:* Warning: unexpected response byte 0x05", "L:Total errors: 3.  Retries: 3"}},
        {"incompatible", [](size_t i, int) { return i == 2 ? 0x80 : 0x10; }, 0x90, 4,
         {"PROGRESS 2,3", "L:* Error: Incompatible firmware version", "FAILED 4,7"}},
        {"device error status", [](size_t, int) { return 0x10; }, 0x9A, 20,
         {"L:* Error: KT device programming was not successful (error 0x9a)", "FAILED 20,9"}},
        {"illegal status", [](size_t, int) { return 0x10; }, 0xA0, 15,
         {"L:* Error: KT device provided illegal final programming status (0xA0)", "FAILED 15,10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedDevice device;
        setenv("QUILLON_COM7", device.SlavePath().c_str(), 1);
        DeviceScript script;
        script.m_answer = c.answer;
        script.m_nFinalStatus = c.finalStatus;
        device.Play(script);
        CMessageRecorder recorder;
        RunState state(recorder, m_options, "");
        EXPECT_EQ(CProgrammingRun(state).Execute(), c.result);
        const std::vector<std::string> trace = Trace(recorder.All());
        EXPECT_THAT(trace, IsSupersetOf(c.expected));
        if (c.result == 4) {
            EXPECT_THAT(trace, Not(Contains(::testing::StartsWith("L:Total errors"))));
        }
    }
}

// An attention response that arrives after the handshake must not be taken
// for the first record's answer: that would shift every record by one.
TEST_F(ProgrammingRunTest, ALateAttentionResponseIsNotTakenForARecordAnswer)
{
    DeviceScript script;
    script.m_bLateAttentionResponse = true;
    script.m_answer = [](size_t, int attempt) { return attempt == 0 ? 0x10 : 0x80; };
    m_device.Play(script);
    ASSERT_EQ(Run(), 0);
    EXPECT_THAT(Trace(m_recorder.All()),
                IsSupersetOf({"L:Ignoring spurious RX byte 0xaa", "SUCCEEDED", "L:Total errors: 0.  Retries: 0"}));
}

TEST_F(ProgrammingRunTest, AVanishingDeviceEndsInTheReceiveTimeoutWithoutSpinning)
{
    DeviceScript script;
    script.m_answer = [](size_t index, int) { return index == 1 ? kHangUp : 0x10; };
    m_device.Play(script);

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    EXPECT_EQ(Run({1500, 108000}), 2);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    const std::vector<std::string> trace = Trace(m_recorder.All());
    EXPECT_THAT(trace, IsSupersetOf({"PROGRESS 1,3",
                                     "L:* Error: control did not respond to command (receive timeout)",
                                     "FAILED 2,5"}));
    EXPECT_EQ(trace.back(), "L:Total errors: 0.  Retries: 0");
    // A generous bound: a run that spins on the dead port burns a whole core.
    EXPECT_LT(cpu, 0.5 * wall) << "cpu " << cpu << " s in " << wall << " s";
}

TEST_F(ProgrammingRunTest, NoFinalStatusEndsAtItsDeadline)
{
    DeviceScript script;
    script.m_nFinalStatus = kSilent;
    m_device.Play(script);
    EXPECT_EQ(Run({54000, 500}), 10);
    EXPECT_THAT(Trace(m_recorder.All()),
                IsSupersetOf({"PROGRESS 3,3", "L:* Error: control did not give final programming status",
                              "FAILED 10,8"}));
}

}  // namespace
}  // namespace quillon::test
