// What the operator sees of a production session: the port rows with their
// device, counts and last verdict under a running total on a terminal, one
// line per device without one, and the table at the end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "cli/PortBoard.h"
#include "cli/SessionTally.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScratchFile = std::unique_ptr<std::FILE, FileCloser>;

std::string Contents(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

RunResult Ended(int32_t port, RunOutcome outcome, std::optional<std::pair<int64_t, int64_t>> reason = {})
{
    ProgramOptions options;
    options.m_nComPort = port;
    options.m_records.resize(20);
    RunResult result = RunResult::Starting(options, {});
    result.Observe({WM_PROG_CONNECTED, 0, 0, ""});
    result.Observe({WM_PROG_PROGRESS, 20, 20, ""});
    if (reason) {
        result.Observe({WM_PROG_FINAL_STATUS, 0x9A, 0, ""});
        result.Observe({WM_PROG_FAILED, static_cast<uint64_t>(reason->first), reason->second, ""});
    }
    result.End(outcome, outcome == RunOutcome::Succeeded ? 0 : 127);
    return result;
}

// Two ports, two devices on COM5 (the second failing) and one on COM6.
void PlaySession(CPortBoard& board)
{
    board.StartDevice(5, 1);
    board.StartDevice(6, 1);
    board.UpdateProgress(5, 10, 20);
    board.UpdateProgress(6, 20, 20);
    board.EndDevice(5, 1, Ended(5, RunOutcome::Succeeded));
    board.EndDevice(6, 1, Ended(6, RunOutcome::Succeeded));
    board.StartDevice(5, 2);
    board.UpdateProgress(5, 20, 20);
    board.EndDevice(5, 2, Ended(5, RunOutcome::Failed, std::make_pair(20, 9)));
    board.Close();
}

TEST(SessionBoard, RowsOnATerminal)
{
    ScratchFile lines(std::tmpfile());
    ScratchFile rows(std::tmpfile());
    CPortBoard board({5, 6}, 20, lines.get(), rows.get());
    PlaySession(board);

    const std::string drawn = Contents(rows.get());
    const std::string last = drawn.substr(drawn.rfind("\033[J") + 3);  // the rows as they stay
    EXPECT_THAT(last, MatchesRegex("COM5 +#2 +\\[#+\\] 100%  20/20 records  turn it off and take it out  "
                                   "\\(1 ok, 1 failed\\)  last: failed \\(device reported error 0x9a\\)\n"
                                   "COM6 +#1 +\\[#+\\] 100%  20/20 records  turn it off and take it out  "
                                   "\\(1 ok, 0 failed\\)  last: succeeded\n"
                                   "total: 2 programmed, 1 failed, [0-9]+ devices/h\n"));
    EXPECT_EQ(Contents(lines.get()), "");
}

TEST(SessionBoard, OneLinePerDeviceWithoutATerminal)
{
    ScratchFile lines(std::tmpfile());
    CPortBoard board({5, 6}, 20, lines.get(), nullptr);
    PlaySession(board);

    const std::string text = Contents(lines.get());
    EXPECT_EQ(text.find('\033'), std::string::npos);
    EXPECT_THAT(text, MatchesRegex("COM5: 50% \\(10/20 records\\)\n"
                                   "COM5: device 1 succeeded; total: 1 programmed, 0 failed, [0-9]+ devices/h\n"
                                   "COM6: device 1 succeeded; total: 2 programmed, 0 failed, [0-9]+ devices/h\n"
                                   "COM5: device 2 failed \\(device reported error 0x9a\\); "
                                   "total: 2 programmed, 1 failed, [0-9]+ devices/h\n"));
}

TEST(SessionBoard, TableAtTheEnd)
{
    PortTally five;
    five.m_nComPort = 5;
    for (const RunOutcome outcome : {RunOutcome::Succeeded, RunOutcome::Cancelled})
        five.Add(Ended(5, outcome));
    for (int i = 0; i < 2; ++i)
        five.Add(Ended(5, RunOutcome::Failed, std::make_pair(20, 9)));
    five.Add(Ended(5, RunOutcome::Failed, std::make_pair(2, 5)));
    PortTally seven;
    seven.m_nComPort = 7;
    seven.m_bNoDeviceCame = true;
    // Why: the port would not open while the search went on.
    seven.m_strPortProblem = "COM7 (/dev/ttyUSB4): No such file or directory";

    ScratchFile out(std::tmpfile());
    PrintSessionSummary(out.get(), {five, seven}, 3600.0);
    EXPECT_EQ(Contents(out.get()),
              "\nPort   Devices Programmed Failed Cancelled  Failures\n"
              "COM5         5          1      3         1  device reported error 0x9a (2); "
              "no response to a record (receive timeout) (1)\n"
              "COM7         0          0      0         0  no further device came in time; "
              "COM7 (/dev/ttyUSB4): No such file or directory\n"
              "Total        5          1      3         1  4 devices/h over 3600.0 s\n");
}

}  // namespace
}  // namespace quillon
