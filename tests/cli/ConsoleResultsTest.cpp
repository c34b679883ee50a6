// The console's pieces for production lines: JSON text, the result record
// gathered from a run's messages, console option values and per-port names.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/ConsoleOptions.h"
#include "cli/FlatJsonReader.h"
#include "cli/JsonText.h"
#include "cli/MultiPortRunner.h"
#include "cli/RunResult.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {
namespace {

using ::testing::HasSubstr;

// An invalid sequence is replaced byte by byte, not as a whole: the three bytes ED A0 80 give
// three U+FFFD characters (EF BF BD each), and the cut-off pair E2 82 gives two. A change that
// merged them into one replacement would fail here.
TEST(JsonText, AnyByteStringBecomesAValidString)
{
    // Each pair is the raw input and the expected JSON with its surrounding quotes. The NUL case
    // passes the length 7 explicitly, because a string built from the bare literal would end at
    // the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
        {"tab\tline\nreturn\r bell\x07 esc\x1b", "\"tab\\tline\\nreturn\\r bell\\u0007 esc\\u001b\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        {"Grüße €  𝄞", "\"Grüße €  𝄞\""},                       // 2-, 3- and 4-byte forms kept
        {"latin1 \xE9t\xE9", "\"latin1 \xEF\xBF\xBDt\xEF\xBF\xBD\""},  // stray bytes replaced
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"too high \xF4\x90\x80\x80", "\"too high \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(JsonString(text), json) << text;
}

TEST(RunResult, TakesItsFiguresFromTheRunsMessages)
{
    ProgramOptions options;
    options.m_nComPort = 6;
    options.m_strFirmwareFile = "/home/p/fw.ktc";
    options.m_nProductId = 5;
    options.m_records.resize(40);
    RunResult result = RunResult::Starting(options, {});
    EXPECT_EQ(result.m_nRecordsTotal, 40u);

    const PostedMessage messages[] = {
        {WM_PROG_LOG, 0, 5, "x: y"},     {WM_PROG_PROGRESS, 1, 40, ""}, {WM_PROG_TOTALS, 1, 2, ""},
        {WM_PROG_PROGRESS, 40, 40, ""},  {WM_PROG_FINAL_STATUS, 0x9A, 0, ""},
        {WM_PROG_FAILED, 20, 9, ""},
    };
    for (const PostedMessage& message : messages)
        result.Observe(message);
    result.End(RunOutcome::Failed, 127);

    const std::string json = result.Json();
    EXPECT_EQ(json.find('\n'), std::string::npos);
    for (const char* field :
         {"\"port\":6,", "\"file\":\"/home/p/fw.ktc\",", "\"product_id\":5,", "\"product\":\"Arvena MPPT\",",
          "\"outcome\":\"failed\",", "\"exit_code\":127,", "\"records_sent\":40,", "\"records_total\":40,",
          "\"retries\":2,", "\"errors\":1,", "\"final_status\":154,", "\"reason\":[20,9],",
          "\"reason_text\":\"device reported error 0x9a\","})
        EXPECT_THAT(json, HasSubstr(field));
}

TEST(RunResult, ReasonsInAFewWords)
{
    // The text depends on the pair, not on one half of it: status 0 occurs with reasons 1, 4 and
    // 11 and reads differently each time. The pair 15, 10 says "none" because no final status
    // message was observed beforehand.
    const struct {
        int64_t status;
        int64_t reason;
        const char* text;
    } cases[] = {
        {-2, 0, "port cannot be opened for the reset frame"},
        {0, 1, "no answer to the attention byte in time"},
        {0, 4, "waiting for received bytes failed (error 4)"},
        {1, 2, "illegal bytes after the attention response"},
        {2, 5, "no response to a record (receive timeout)"},
        {3, 6, "too many retransmissions of one record"},
        {4, 7, "incompatible firmware"},
        {10, 8, "no final status"},
        {15, 10, "illegal final status none"},
        {0, 11, "Modbus port to the controller cannot be opened"},
    };
    for (const auto& c : cases) {
        RunResult result;
        // The status travels in an unsigned field, so -2 is sent as a huge positive number and has
        // to be read back as signed to find its text.
        result.Observe({WM_PROG_FAILED, static_cast<uint64_t>(c.status), c.reason, ""});
        result.End(RunOutcome::Failed, 127);
        EXPECT_EQ(result.ReasonText(), c.text) << c.status << "," << c.reason;
    }
    // Without a failure message the reason is null rather than zeros, because 0 is itself a status
    // that a real failure can carry.
    RunResult cancelled;
    cancelled.End(RunOutcome::Cancelled, 130);
    EXPECT_THAT(cancelled.Json(), HasSubstr("\"final_status\":null,\"reason\":null,\"reason_text\":null,"));
}

// A failure while the port's problem stands has that problem as its reason,
// whatever pair the run failed with; one that went away leaves the pair's words.
TEST(RunResult, APortProblemThatStandsIsTheReason)
{
    const std::string busy = "COM5 (/dev/ttyUSB0): Device or resource busy (the port is in use by another program)";
    const struct {
        std::vector<std::string> problems;  // in the order posted
        int64_t status;
        int64_t reason;
        std::string text;
        std::string field;
    } cases[] = {
        {{busy}, 0, 1, busy, "\"port_problem\":" + JsonString(busy)},
        {{busy, ""}, 0, 1, "no answer to the attention byte in time", "\"port_problem\":null"},
        {{"the port hung up: device unplugged or server closed the connection"}, 2, 5,
         "the port hung up: device unplugged or server closed the connection",
         "\"port_problem\":\"the port hung up: device unplugged or server closed the connection\""},
    };
    for (const auto& c : cases) {
        RunResult result;
        for (const std::string& problem : c.problems)
            result.Observe({WM_PROG_PORT_PROBLEM, 0, 0, problem});
        result.Observe({WM_PROG_FAILED, static_cast<uint64_t>(c.status), c.reason, ""});
        result.End(RunOutcome::Failed, 127);
        EXPECT_EQ(result.ReasonText(), c.text);
        EXPECT_THAT(result.Json(), HasSubstr("\"reason_text\":" + JsonString(c.text) + "," + c.field));
    }
}

TEST(ConsoleOptions, PortsResultAndPerPortVerboseLog)
{
    // The extraction edits the argument list in place: console options are taken out and the rest
    // is left for the ordinary parser. With several ports the log name is taken too, leaving a
    // bare --verbose.
    std::vector<std::string> arguments = {"quillon-cli", "-ffw.ktc", "--ports=7,5,12", "--verbose=run.log",
                                          "--result=-", "-v"};
    const ConsoleOptions options = ExtractConsoleOptions(arguments);
    EXPECT_EQ(options.m_strError, "");
    // Ports keep the order in which they were given and are not sorted.
    EXPECT_EQ(options.m_ports, (std::vector<int32_t>{7, 5, 12}));
    EXPECT_EQ(options.m_resultFile, "-");
    EXPECT_EQ(options.m_strVerboseLogFile, "run.log");
    // The parser still counts the option, but no longer opens the file.
    EXPECT_EQ(arguments, (std::vector<std::string>{"quillon-cli", "-ffw.ktc", "--verbose", "-v"}));

    // Without --ports= the log name stays in the argument, so the parser handles the file itself;
    // --result= is still removed.
    std::vector<std::string> single = {"quillon-cli", "--verbose=run.log", "--result=r.json"};
    EXPECT_EQ(ExtractConsoleOptions(single).m_strVerboseLogFile, "");
    EXPECT_EQ(single, (std::vector<std::string>{"quillon-cli", "--verbose=run.log"}));
}

TEST(ConsoleOptions, RepeatCountsAndStationFiles)
{
    const struct {
        std::string m_argument;
        bool m_bRepeat;
        uint64_t m_nCount;
        bool m_bError;
    } cases[] = {
        {"--repeat", true, 0, false},   {"--repeat=25", true, 25, false}, {"--repeat=0", true, 0, true},
        {"--repeat=x", true, 0, true},  {"--repeat=", true, 0, true},     {"--repeats", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_argument);
        std::vector<std::string> arguments = {"quillon-cli", c.m_argument};
        const ConsoleOptions options = ExtractConsoleOptions(arguments);
        EXPECT_EQ(options.m_bRepeat, c.m_bRepeat);
        EXPECT_EQ(options.m_nRepeatCount, c.m_nCount);
        EXPECT_EQ(!options.m_strError.empty(), c.m_bError) << options.m_strError;
    }
    // A session on one port keeps its --verbose= file for all its devices.
    std::vector<std::string> arguments = {"quillon-cli", "--repeat", "--verbose=run.log",
                                          "--station-log=station.jsonl", "--station-report=old.jsonl"};
    const ConsoleOptions options = ExtractConsoleOptions(arguments);
    EXPECT_EQ(options.m_strVerboseLogFile, "run.log");
    EXPECT_EQ(options.m_strStationLog, "station.jsonl");
    EXPECT_EQ(options.m_strStationReport, "old.jsonl");
    EXPECT_EQ(arguments, (std::vector<std::string>{"quillon-cli", "--verbose"}));
}

// What the result and station lines hold comes back as it went in; anything
// that is not one whole flat object is refused.
TEST(FlatJsonReader, ReadsBackWhatWasWritten)
{
    const std::string awkward = "say \"hi\" \\ tab\t nul" + std::string(1, '\0') + " Grüße 𝄞";
    const auto members = ReadFlatJsonObject(CJsonObject()
                                                .Add("text", awkward)
                                                .Add("n", -12)
                                                .AddRaw("pair", "[20,9]")
                                                .AddRaw("none", "null")
                                                .AddRaw("x", "4.095")
                                                .Text());
    ASSERT_TRUE(members);
    EXPECT_EQ(members->at("text"), awkward);
    EXPECT_EQ(members->at("n"), "-12");
    EXPECT_EQ(members->at("pair"), "[20,9]");
    EXPECT_EQ(members->at("none"), "null");
    EXPECT_EQ(members->at("x"), "4.095");
    EXPECT_EQ(ReadFlatJsonObject(R"({"s":"\ud834\udd1e \u00e9"})")->at("s"), "𝄞 é");

    for (const char* broken : {"", "{", "{\"a\":1", "{\"a\":1}}", "{\"a\":\"open}", "{\"a\":{\"b\":1}}",
                               "{\"a\":tru}", "{\"a\":1,}", "{\"a\":\"\\ud834\"}", "[1]", "{\"a\" 1}"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(ReadFlatJsonObject(broken));
    }
}

TEST(MultiPortRunner, PerPortFileNames)
{
    // The port goes before the last dot of the final path component. A dot in a folder name
    // (/tmp/a.b/dump) does not count, nor does one that starts the file name (.hidden).
    const std::pair<std::string, std::string> cases[] = {
        {"dump.txt", "dump-COM5.txt"},
        {"/var/log/line/run.log", "/var/log/line/run-COM5.log"},
        {"dump", "dump-COM5"},
        {"/tmp/a.b/dump", "/tmp/a.b/dump-COM5"},
        {".hidden", ".hidden-COM5"},
        {"archive.tar.gz", "archive.tar-COM5.gz"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PerPortFileName(name, 5), expected);
}

}  // namespace
}  // namespace quillon
