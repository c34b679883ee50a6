// quillon-modbus and mbpoll (libmodbus's master) against the same libmodbus
// server must read and write the same things.

#include "tests/modbus/ChildProcess.h"
#include "tests/modbus/ModbusServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <unistd.h>

namespace quillon::test {
namespace {

constexpr int kCompareCom = 204;
const char* const kMbpoll = "/usr/bin/mbpoll";

using Points = std::map<unsigned, unsigned>;

class AgainstMbpoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kMbpoll, X_OK) != 0) {
            GTEST_SKIP() << "mbpoll is not installed";
        }
    }

    // mbpoll, once, PDU addressing, at the line settings quillon-modbus uses.
    ChildResult Mbpoll(const char* table, unsigned address, const std::vector<std::string>& tail)
    {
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
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        Points points;
        std::istringstream lines(result.out);
        std::string line;
        while (std::getline(lines, line)) {
            unsigned point = 0;
            int value = 0;
            if (std::sscanf(line.c_str(), "[%u]: %d", &point, &value) == 2) {
                points[point] = static_cast<unsigned>(value);
            }
        }
        return points;
    }

    void MbpollWrite(const char* table, unsigned address, const std::vector<std::string>& values)
    {
        std::vector<std::string> tail{m_server.Path()};
        tail.insert(tail.end(), values.begin(), values.end());
        const ChildResult result = Mbpoll(table, address, tail);
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    }

    ChildResult Quillon(const std::vector<std::string>& request)
    {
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
        while (lines >> point >> value) {
            points[point] = value;
        }
        return points;
    }

    ModbusServer m_server{kCompareCom};
};

TEST_F(AgainstMbpoll, HoldingRegisters)
{
    EXPECT_EQ(QuillonRead("read-holding", 0, 12), MbpollRead("4", 0, 12));
    Quillon({"write-registers", "20", "11", "22", "32767"});
    MbpollWrite("4", 30, {"44", "55"});
    const Points expected{{20, 11}, {21, 22}, {22, 32767}, {23, 123}};
    EXPECT_EQ(MbpollRead("4", 20, 4), expected);
    EXPECT_EQ(QuillonRead("read-holding", 20, 4), expected);
    EXPECT_EQ(QuillonRead("read-holding", 29, 3), (Points{{29, 129}, {30, 44}, {31, 55}}));
    EXPECT_EQ(MbpollRead("4", 29, 3), QuillonRead("read-holding", 29, 3));
}

TEST_F(AgainstMbpoll, Coils)
{
    EXPECT_EQ(QuillonRead("read-coils", 0, 20), MbpollRead("0", 0, 20));
    Quillon({"write-coils", "40", "0", "1", "1", "0", "1"});
    MbpollWrite("0", 60, {"1", "0", "1"});
    const Points expected{{40, 0}, {41, 1}, {42, 1}, {43, 0}, {44, 1}};
    EXPECT_EQ(MbpollRead("0", 40, 5), expected);
    EXPECT_EQ(QuillonRead("read-coils", 40, 5), expected);
    EXPECT_EQ(QuillonRead("read-coils", 60, 3), (Points{{60, 1}, {61, 0}, {62, 1}}));
    EXPECT_EQ(MbpollRead("0", 60, 3), QuillonRead("read-coils", 60, 3));
}

TEST_F(AgainstMbpoll, InputTables)
{
    EXPECT_EQ(QuillonRead("read-inputs", 5, 9), MbpollRead("1", 5, 9));
    EXPECT_EQ(QuillonRead("read-input-registers", 7, 5), MbpollRead("3", 7, 5));
}

}  // namespace
}  // namespace quillon::test
