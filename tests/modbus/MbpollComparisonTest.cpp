// quillon-modbus and mbpoll (libmodbus's master) against the same libmodbus
// server must read and write the same things.

#include "tests/support/ChildProcess.h"
#include "tests/modbus/ModbusServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <unistd.h>

namespace quillon::test {
namespace {

// ModbusServer binds this number to its terminal and Quillon passes the same number as -p, so both
// tools end up on one line.
constexpr int kCompareCom = 204;
const char* const kMbpoll = "/usr/bin/mbpoll";

using Points = std::map<unsigned, unsigned>;

// googletest builds a new fixture for each test, so a test starts from the server's initial map
// and sees no writes of another. The tools run one after the other, since RunProgram returns with
// the exit code.
class AgainstMbpoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a machine without mbpoll reports
        // a skip and not a failure.
        if (::access(kMbpoll, X_OK) != 0) {
            GTEST_SKIP() << "mbpoll is not installed";
        }
    }

    // mbpoll, once, PDU addressing, at the line settings quillon-modbus uses.
    ChildResult Mbpoll(const char* table, unsigned address, const std::vector<std::string>& tail)
    {
        // -1 makes mbpoll poll once and exit; without it a read would repeat and RunProgram would
        // not come back. -0 makes the address count from 0, as quillon-modbus does. The tail comes
        // last because it holds the device path and, for a write, the values behind it.
        std::vector<std::string> argv{kMbpoll, "-m", "rtu", "-b", "9600", "-P", "none", "-s",
                                      "2", "-a", "1", "-0", "-1", "-t", table, "-r",
                                      std::to_string(address)};
        argv.insert(argv.end(), tail.begin(), tail.end());
        return RunProgram(argv);
    }

    Points MbpollRead(const char* table, unsigned address, unsigned count)
    {
        const ChildResult result =
            Mbpoll(table, address, {"-c", std::to_string(count), m_server.Path()});
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. After a failed
        // run the test goes on with whatever points were printed.
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        Points points;
        std::istringstream lines(result.out);
        std::string line;
        while (std::getline(lines, line)) {
            unsigned point = 0;
            int value = 0;
            // mbpoll prints other text around the values, so a line counts when both conversions
            // succeed: "[20]: 11" stores 11 under 20, and a heading stores nothing.
            if (std::sscanf(line.c_str(), "[%u]: %d", &point, &value) == 2) {
                points[point] = static_cast<unsigned>(value);
            }
        }
        return points;
    }

    void MbpollWrite(const char* table, unsigned address, const std::vector<std::string>& values)
    {
        // mbpoll takes what follows the device path as data to write, so the values must come
        // after it.
        std::vector<std::string> tail{m_server.Path()};
        tail.insert(tail.end(), values.begin(), values.end());
        const ChildResult result = Mbpoll(table, address, tail);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }

    ChildResult Quillon(const std::vector<std::string>& request)
    {
        // -a1 is the slave address the test server uses when it gets no --slave option.
        std::vector<std::string> argv{BuildProgram("quillon-modbus"),
                                      "-p" + std::to_string(kCompareCom), "-a1"};
        argv.insert(argv.end(), request.begin(), request.end());
        ChildResult result = RunProgram(argv);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result;
    }

    Points QuillonRead(const char* request, unsigned address, unsigned count)
    {
        const ChildResult result =
            Quillon({request, std::to_string(address), std::to_string(count)});
        Points points;
        std::istringstream lines(result.out);
        unsigned point = 0;
        unsigned value = 0;
        // The output is pairs of address and value, so "5 105" stores 105 under 5. Reading stops
        // at the first text that is not a number, and empty output gives an empty map.
        while (lines >> point >> value) {
            points[point] = value;
        }
        return points;
    }

    ModbusServer m_server{kCompareCom};
};

// Each tool writes a block, both read both blocks back.
TEST_F(AgainstMbpoll, WritesOfEitherAreReadAlikeByBoth)
{
    const struct {
        const char* table;
        const char* read;
        const char* write;
        std::vector<std::string> ours;    // written by quillon-modbus at 20
        std::vector<std::string> theirs;  // written by mbpoll at 40
    } cases[] = {
        {"4", "read-holding", "write-registers", {"11", "22", "32767"}, {"44", "0", "55"}},
        {"0", "read-coils", "write-coils", {"0", "1", "1", "0", "1"}, {"1", "0", "1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        // Addresses 0 to 19 lie below both written blocks, so this compares the tools on the
        // server's initial values.
        EXPECT_EQ(QuillonRead(c.read, 0, 20), MbpollRead(c.table, 0, 20));
        std::vector<std::string> write{c.write, "20"};
        write.insert(write.end(), c.ours.begin(), c.ours.end());
        Quillon(write);
        MbpollWrite(c.table, 40, c.theirs);
        // Both readings are held against the written values and not just against each other, so an
        // error the tools share still fails. For the first block of registers, expected is 20:11,
        // 21:22, 22:32767.
        for (const auto& block : {std::make_pair(20u, c.ours), std::make_pair(40u, c.theirs)}) {
            Points expected;
            for (unsigned i = 0; i < block.second.size(); ++i) {
                expected[block.first + i] = static_cast<unsigned>(std::stoul(block.second[i]));
            }
            const auto count = static_cast<unsigned>(block.second.size());
            EXPECT_EQ(QuillonRead(c.read, block.first, count), expected);
            EXPECT_EQ(MbpollRead(c.table, block.first, count), expected);
        }
    }
}

TEST_F(AgainstMbpoll, InputTables)
{
    EXPECT_EQ(QuillonRead("read-inputs", 5, 9), MbpollRead("1", 5, 9));
    EXPECT_EQ(QuillonRead("read-input-registers", 7, 5), MbpollRead("3", 7, 5));
}

}  // namespace
}  // namespace quillon::test
