#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include "programmer/DeadlineOverride.h"
#include "programmer/ProgrammingRun.h"
#include "tests/programmer/RunTestSupport.h"
#include "tests/programmer/ScriptedDevice.h"

namespace quillon::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;
using ::testing::Not;

// The 7 is also written out in the QUILLON_COM7 strings below; both must change together.
constexpr int kComPort = 7;

// Each test gets its own device, recorder and options, so no messages or script carry over from
// the test before.
class ProgrammingRunTest : public ::testing::Test {
protected:
    // The device member is already built when SetUp runs, so its path exists. The new value
    // replaces one left by an earlier test.
    void SetUp() override { setenv("QUILLON_COM7", m_device.SlavePath().c_str(), 1); }

    // Without an argument the run keeps the protocol's own limits; tests that wait for a timeout
    // pass shorter ones. The log path is empty, so a test that needs the dump builds its RunState
    // itself.
    int32_t Run(RunDeadlines deadlines = {})
    {
        RunState state(m_recorder, m_options, "");
        state.m_deadlines = deadlines;
        return CProgrammingRun(state).Execute();
    }

    CScriptedDevice m_device;
    CMessageRecorder m_recorder;
    // The 3 is the number of records, which comes back in the trace as "PROGRESS 3,3" and "Total
    // records: 3".
    ProgramOptions m_options = ControllerOptions(kComPort, 3);
};

TEST_F(ProgrammingRunTest, ASuccessfulRunPostsItsMessagesInOrder)
{
    // An empty script leaves the device at its defaults, with which it accepts every record and
    // ends with status 0x90, shown as 144.
    m_device.Play({});
    ASSERT_EQ(Run(), 0);

    std::vector<std::string> trace = Trace(m_recorder.All());
    // The elapsed seconds depend on the machine, so the number is replaced before the exact
    // comparison.
    for (std::string& line : trace)
        line = std::regex_replace(line, std::regex("Programming time: [0-9]+ sec"), "Programming time: N sec");
    // The list must match entry by entry: an added, lost or moved message fails the test, so a new
    // log line in the run has to be entered here.
    EXPECT_THAT(trace, ElementsAre("L:Initial COM port open: success",
                                   "L:Searching for KT control at 9600 baud...",
                                   "L:Please turn on the KT control.",
                                   "L:Connected to control",
                                   "CONNECTED",
                                   "L:Programming KT control.",
                                   "L:(This may take several minutes.  Please wait.)",
                                   "PROGRESS 1,3", "PROGRESS 2,3", "PROGRESS 3,3",
                                   "FINAL_STATUS 144,0",
                                   "SUCCEEDED",
                                   "L:Total records: 3",
                                   "L:Programming time: N sec",
                                   "L:Total errors: 0.  Retries: 0"));
}

TEST_F(ProgrammingRunTest, RecordAnswersDecideRetriesCountersAndOutcome)
{
    // What the answers lead to: 0x10 accepts the record, 0x20 asks for it again, 0x21 does so and
    // counts an error, and 0x80 ends the run. Another byte such as 0x05 is warned about and counts
    // as an error and a retry. "TOTALS 3,3" gives errors first, then retries.
    struct Case {
        const char* name;
        // Gets the record's index and the attempt, both counted from zero. With i == 1 && a < 3
        // the second record is refused three times and accepted on the fourth; with a == 0 alone
        // each of the three records fails once, which also makes three errors.
        std::function<int(size_t, int)> answer;
        int finalStatus;
        // Also the first number of the FAILED message: a device that keeps asking again uses up 50
        // retries and gives 3 and "FAILED 3,6".
        int32_t result;
        std::vector<std::string> expected;  // in the trace, in any order
    } cases[] = {
        {"retry always", [](size_t, int) { return 0x20; }, 0x90, 3,
         {"TOTALS 0,1", "TOTALS 0,50", "L:* Error: maximum number of retransmissions on record 1",
          "L:Total errors: 0.  Retries: 50", "FAILED 3,6"}},
        {"three errors then accepted", [](size_t i, int a) { return i == 1 && a < 3 ? 0x21 : 0x10; }, 0x90, 0,
         {"TOTALS 1,1", "TOTALS 3,3", "L:Total errors: 3.  Retries: 3", "FINAL_STATUS 144,0", "SUCCEEDED"}},
        {"unexpected byte", [](size_t, int a) { return a == 0 ? 0x05 : 0x10; }, 0x90, 0,
         {"L:* Warning: unexpected response byte 0x05", "L:Total errors: 3.  Retries: 3"}},
        {"incompatible", [](size_t i, int) { return i == 2 ? 0x80 : 0x10; }, 0x90, 4,
         {"PROGRESS 2,3", "L:* Error: Incompatible firmware version", "FAILED 4,7"}},
        {"device error status", [](size_t, int) { return 0x10; }, 0x9A, 20,
         {"FINAL_STATUS 154,0", "L:* Error: KT device programming was not successful (error 0x9a)",
          "FAILED 20,9"}},
        {"illegal status", [](size_t, int) { return 0x10; }, 0xA0, 15,
         {"L:* Error: KT device provided illegal final programming status (0xA0)", "FAILED 15,10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedDevice device;
        // Points the port at this case's device instead of the fixture's, so each case starts with
        // a fresh line and no leftover bytes.
        setenv("QUILLON_COM7", device.SlavePath().c_str(), 1);
        DeviceScript script;
        script.m_answer = c.answer;
        script.m_nFinalStatus = c.finalStatus;
        device.Play(script);
        CMessageRecorder recorder;
        RunState state(recorder, m_options, "");
        EXPECT_EQ(CProgrammingRun(state).Execute(), c.result);
        const std::vector<std::string> trace = Trace(recorder.All());
        // Lines beyond the expected ones are allowed, so a case names only what sets it apart.
        EXPECT_THAT(trace, IsSupersetOf(c.expected));
        // An incompatible firmware ends the run without the closing totals; the other cases are
        // not checked for that here.
        if (c.result == 4) {
            EXPECT_THAT(trace, Not(Contains(::testing::StartsWith("L:Total errors"))));
        }
    }
}

// How the preparation and the handshake end: each case is a device (or none),
// the options, and the messages that must (or must not) appear.
TEST_F(ProgrammingRunTest, PreparationAndHandshakeEndings)
{
    struct Case {
        const char* name;
        // Runs after the port variable is set and before the run is built, so a case can point the
        // port elsewhere, shorten the time limit or name a log file.
        std::function<void(ProgramOptions&, std::string& logFile)> setUp;
        std::optional<DeviceScript> device;  // none: nothing answers
        // Zero does not mean success here: three of the cases return 0 and still post "FAILED
        // 0,n", so the outcome has to be read from the messages.
        int32_t result;
        std::vector<std::string> expected;  // in this order, not necessarily adjacent
        std::vector<std::string> absent;
    } cases[] = {
        {"bytes after the attention response",
         [](ProgramOptions&, std::string&) {},
         [] { DeviceScript s; s.m_afterAttentionResponse = {0x55}; return s; }(), 1,
         {"L:Connected to control", "L:* Error: device sent illegal characters after Attention Response",
          "L:(character: 0x55)", "FAILED 1,2"},
         {"CONNECTED"}},
        // The answer comes 20 ms into an attempt, 1 ms after the limit: the
        // limit is tested first, so the connection made there does not count.
        {"time limit before the connection",
         [](ProgramOptions& o, std::string&) { o.m_nCloseAfterMs = 1; },
         [] { DeviceScript s; s.m_nAttentionDelayMs = 20; return s; }(), 0,
         {"L:timeout waiting for attention response from control", "FAILED 0,1"},
         {"CONNECTED", "L:Programming KT control."}},
        {"reopen every 10th attempt, unwritable debug dump",
         [](ProgramOptions& o, std::string& log) {
             // The limit must leave time for ten attempts, or the run would end before it reopens
             // the port.
             o.m_nCloseAfterMs = 1100;
             log = "/nonexistent-dir/dump.txt";
         },
         std::nullopt, 0,
         {"L:* Warning: unable to open log file (/nonexistent-dir/dump.txt)\n",
          "L:Initial COM port open: success", "REOPENED", "L:reopened port (0)",
          "L:timeout waiting for attention response from control", "FAILED 0,1"},
         {"CONNECTED"}},
        {"Modbus port to the controller will not open",
         [](ProgramOptions& o, std::string&) {
             // With this address set the run first opens the port for Modbus to switch the control
             // to pass-through. That fails, so the ordinary opening is not reached, and neither of
             // its log lines may appear.
             o.m_nPassthroughAddress = 3;
             setenv("QUILLON_COM7", "/nonexistent-dir/tty", 1);
         },
         std::nullopt, 0,
         {"L:File is for a Meter.", "L:Putting control in pass-through mode.",
          "L:* Error: unable to open Modbus port to control\n",
          "L:* Error: COM7: No such file or directory", "FAILED 0,11"},
         {"L:Initial COM port open: success", "L:Initial COM port open: failure"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedDevice device;
        setenv("QUILLON_COM7", device.SlavePath().c_str(), 1);
        // A copy, so that what one case changes does not reach the next.
        ProgramOptions options = m_options;
        std::string logFile;
        c.setUp(options, logFile);
        if (c.device)
            device.Play(*c.device);
        CMessageRecorder recorder;
        RunState state(recorder, options, logFile);
        EXPECT_EQ(CProgrammingRun(state).Execute(), c.result);

        const std::vector<std::string> trace = Trace(recorder.All());
        auto at = trace.begin();
        for (const std::string& line : c.expected) {
            // The search goes on from the last match, which checks the order and lets other
            // messages lie between. It does not step past that match, so two equal lines in a row
            // would both match one entry; the lines of a case should differ.
            at = std::find(at, trace.end(), line);
            // Has to be fatal: the next search would otherwise start from the end and report every
            // later line as missing too.
            ASSERT_NE(at, trace.end()) << "missing or out of order: " << line;
        }
        // Nothing may follow the last expected line, so FAILED is the final message in these
        // endings.
        EXPECT_EQ(trace.back(), c.expected.back());
        for (const std::string& line : c.absent)
            EXPECT_THAT(trace, Not(Contains(line)));
        // Every reopening is announced before the port is opened again.
        for (auto it = trace.begin(); it != trace.end(); ++it) {
            if (*it == "REOPENED") {
                // Checked first because the next line reads the entry after this one.
                ASSERT_NE(std::next(it), trace.end());
                EXPECT_EQ(*std::next(it), "L:reopened port (0)");
            }
        }
    }
}

// An attention response that arrives after the handshake must not be taken
// for the first record's answer: that would shift every record by one.
TEST_F(ProgrammingRunTest, ALateAttentionResponseIsNotTakenForARecordAnswer)
{
    DeviceScript script;
    script.m_bLateAttentionResponse = true;
    // The first try of each record is accepted, but a repeat is answered with 0x80, which ends a
    // run with result 4. If the stray byte were taken for an answer and a record sent again, the
    // run could not return 0.
    script.m_answer = [](size_t, int attempt) { return attempt == 0 ? 0x10 : 0x80; };
    m_device.Play(script);
    ASSERT_EQ(Run(), 0);
    // The late byte 0xaa is logged and dropped; it counts neither as an error nor as a retry.
    EXPECT_THAT(Trace(m_recorder.All()),
                IsSupersetOf({"L:Ignoring spurious RX byte 0xaa", "SUCCEEDED", "L:Total errors: 0.  Retries: 0"}));
}

TEST_F(ProgrammingRunTest, AVanishingDeviceEndsInTheReceiveTimeoutWithoutSpinning)
{
    DeviceScript script;
    script.m_answer = [](size_t index, int) { return index == 1 ? kHangUp : 0x10; };
    m_device.Play(script);
    char dumpPath[] = "/tmp/quillon-run-dump-XXXXXX";
    const int dumpFd = mkstemp(dumpPath);
    ASSERT_GE(dumpFd, 0);
    close(dumpFd);

    RunState state(m_recorder, m_options, dumpPath);
    state.m_deadlines = {1500, 108000};
    EXPECT_EQ(CProgrammingRun(state).Execute(), 2);

    const std::vector<std::string> trace = Trace(m_recorder.All());
    EXPECT_THAT(trace, IsSupersetOf({"PROGRESS 1,3",
                                     "L:* Error: control did not respond to command (receive timeout)",
                                     "FAILED 2,5"}));
    EXPECT_EQ(trace.back(), "L:Total errors: 0.  Retries: 0");
    // The run keeps its deadline, but says at once what happened and how long it has waited.
    const std::string warning = "L:* Warning: the port hung up: device unplugged or server closed the connection";
    const auto told = std::find(trace.begin(), trace.end(), warning);
    ASSERT_NE(told, trace.end());
    EXPECT_EQ(*std::next(told), "PORT_PROBLEM the port hung up: device unplugged or server closed the connection");
    EXPECT_EQ(*std::next(told, 2), "WAITING");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), warning), 1);
    std::vector<uint64_t> waited;
    for (const PostedMessage& m : m_recorder.All()) {
        if (m.m_nMessage == WM_PROG_WAITING)
            waited.push_back(m.m_wParam);
    }
    EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
    EXPECT_LE(waited.back(), 1500u);
    // Counted, not timed: every read attempt on the dead port leaves a line
    // in the dump; pausing between them gives a few dozen in 1.5 s, a spin
    // many thousands, however busy the machine.
    std::ifstream dump(dumpPath);
    size_t attempts = 0;
    for (std::string line; std::getline(dump, line);)
        attempts += line.find(" < RX:") != std::string::npos;
    EXPECT_LT(attempts, 200u);
    std::remove(dumpPath);
}

// Without a time limit the search goes on whatever the port does; the
// operator is told each reason it will not open once, and that it opened.
TEST_F(ProgrammingRunTest, APortThatWillNotOpenIsNamedOncePerReasonWhileTheSearchGoesOn)
{
    char dir[] = "/tmp/quillon-port-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/tty";
    setenv("QUILLON_COM7", link.c_str(), 1);
    RunState state(m_recorder, m_options, "");
    std::thread run([&] { CProgrammingRun(state).Execute(); });
    auto reopenedAfter = [&](size_t count) {
        return m_recorder.WaitUntil([count](const CMessageRecorder::Messages& messages) {
            const std::vector<std::string> trace = Trace(messages);
            return static_cast<size_t>(std::count(trace.begin(), trace.end(), "REOPENED")) >= count;
        });
    };
    EXPECT_TRUE(reopenedAfter(2));

    // Another program holds the port, then lets it go, and the device answers.
    const int holder = ::open(m_device.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_EQ(::symlink(m_device.SlavePath().c_str(), link.c_str()), 0);
    EXPECT_TRUE(reopenedAfter(5));
    ::close(holder);
    m_device.Play({});
    EXPECT_TRUE(m_recorder.WaitForMessage(WM_PROG_SUCCEEDED));
    state.m_cancelEvent.Set();
    run.join();
    ::unlink(link.c_str());
    ::rmdir(dir);

    const std::string port = "COM7 (" + link + ")";
    const std::string missing = port + ": No such file or directory";
    const std::string busy = port + ": Device or resource busy (the port is in use by another program)";
    std::vector<std::string> told;
    for (const std::string& entry : Trace(m_recorder.All())) {
        if (entry.rfind("PORT_PROBLEM", 0) == 0 || entry.find(port) != std::string::npos)
            told.push_back(entry);
    }
    EXPECT_THAT(told, ElementsAre("L:* Error: " + missing, "PORT_PROBLEM " + missing, "L:* Error: " + busy,
                                  "PORT_PROBLEM " + busy, "L:" + port + " is open now", "PORT_PROBLEM "));
}

TEST_F(ProgrammingRunTest, NoFinalStatusEndsAtItsDeadline)
{
    DeviceScript script;
    // The device accepts all three records and then says nothing, so the run gets as far as
    // waiting for the final status.
    script.m_nFinalStatus = kSilent;
    m_device.Play(script);
    // The answer limit keeps its normal 54 s and only the final status limit is cut to half a
    // second, so the test ends quickly and by the right deadline.
    EXPECT_EQ(Run({54000, 500}), 10);
    EXPECT_THAT(Trace(m_recorder.All()),
                IsSupersetOf({"PROGRESS 3,3", "L:* Error: control did not give final programming status",
                              "FAILED 10,8"}));
}

// The protocol's limits are pinned here; the tests that reach them use
// shortened ones (RunState, CProgrammingThread::SetDeadlines, or the
// environment hook quillon-cli reads).
TEST(RunDeadlinesTest, TheProtocolsLimitsAndTheTestHook)
{
    // A default-built RunDeadlines holds the real limits in milliseconds: 54 s for an answer and
    // 108 s for the final status.
    EXPECT_EQ(RunDeadlines{}.m_nResponseMs, 54000);
    EXPECT_EQ(RunDeadlines{}.m_nFinalStatusMs, 108000);

    // An override needs two positive numbers with a comma between them. If either is missing,
    // zero, negative or not a number, the whole value is refused rather than half applied: "300,"
    // does not set the first limit alone.
    struct Case {
        const char* value;  // nullptr: unset
        std::optional<std::pair<int64_t, int64_t>> expected;
    } cases[] = {
        {nullptr, std::nullopt}, {"300,600", std::make_pair(300, 600)}, {"", std::nullopt},
        {"300", std::nullopt},   {"300,", std::nullopt},                {"0,600", std::nullopt},
        {"300,0", std::nullopt}, {"a,b", std::nullopt},                 {"-5,600", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // An unset variable and an empty one are separate cases, since setenv with "" leaves the
        // variable present.
        if (c.value)
            setenv(kDeadlineOverrideVariable, c.value, 1);
        else
            unsetenv(kDeadlineOverrideVariable);
        const std::optional<RunDeadlines> deadlines = DeadlinesFromEnvironment();
        // Fatal on a mismatch, because the lines below read c.expected whenever deadlines were
        // returned.
        ASSERT_EQ(deadlines.has_value(), c.expected.has_value());
        if (deadlines) {
            EXPECT_EQ(deadlines->m_nResponseMs, c.expected->first);
            EXPECT_EQ(deadlines->m_nFinalStatusMs, c.expected->second);
        }
    }
    // Leaves the process without an override, so a later reader of the variable does not pick up
    // the last case's value.
    unsetenv(kDeadlineOverrideVariable);
}

}  // namespace
}  // namespace quillon::test
