// One settings file, three programs: the Ports group means the same to the
// wizard, quillon-cli and quillon-modbus (quoted values with commas, escapes,
// comments), because all three read it the same way: an escaped tab read
// as two characters would glue the friendly name to the URL. Each entry points at a
// listener of the test; the listener a program reaches tells which URL it read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/Scenario.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedDeviceServer.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;

// A loopback port that takes connections without ever answering them; the
// system completes them, so one made and dropped is still there to count.
class SilentListener {
public:
    SilentListener() : m_socket(CScriptedDeviceServer::Listen(CScriptedDeviceServer::Family::Ipv4, 16, m_port))
    {
        ::fcntl(m_socket.Get(), F_SETFL, O_NONBLOCK);
    }
    std::string Url() const { return "socket://127.0.0.1:" + std::to_string(m_port); }
    // The connections made since the last call.
    int TakeConnections()
    {
        int count = 0;
        while (UniqueFd(::accept4(m_socket.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)).IsValid())
            ++count;
        return count;
    }

private:
    int m_port = 0;
    UniqueFd m_socket;
};

TEST(PortsGroupE2E, OneFileMeansTheSameToEveryProgram)
{
    CScenario scenario;
    SilentListener quoted, escaped, commented;
    const std::string settings =
        "[MainWindow]\nLastComPort=41\n"
        "[Ports]\n"
        "; COM44=" + commented.Url() + " a commented-out entry\n"
        "COM41=\"" + quoted.Url() + " Line 3, left\"\n"
        "COM42=" + escaped.Url() + "\\tBench \\\"B\\\"\n"
        "COM43=" + commented.Url() + " ; the rest of the line is a comment\n";
    const std::string configDir = scenario.Dir() + "/config/Kestrana Corporation";
    std::filesystem::create_directories(configDir);
    for (const char* program : {"quillon", "quillon-cli", "quillon-modbus"})
        std::ofstream(configDir + "/" + program + ".conf") << settings;
    const std::string firmware = scenario.MakeFirmware(5, 4);
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + scenario.Dir() + "/config", "QT_QPA_PLATFORM=offscreen"};

    const ChildResult listed = RunBuildProgram("quillon-cli", {"--list-ports"}, env);
    EXPECT_THAT(listed.out, HasSubstr("Line 3, left (" + quoted.Url() + ")"));
    EXPECT_THAT(listed.out, HasSubstr("Bench \"B\" (" + escaped.Url() + ")"));
    EXPECT_THAT(listed.out, HasSubstr("COM43 (" + commented.Url() + ")"));
    EXPECT_THAT(listed.out, ::testing::Not(HasSubstr("COM44")));

    const struct {
        int comNumber;
        SilentListener& listener;
    } entries[] = {{41, quoted}, {42, escaped}, {43, commented}};
    for (const auto& entry : entries) {
        const std::string port = std::to_string(entry.comNumber);
        SCOPED_TRACE("COM" + port);
        RunBuildProgram("quillon", {"-p" + port, "-f" + firmware, "--closeafter=1"}, env);
        EXPECT_GT(entry.listener.TakeConnections(), 0) << "the wizard";
        RunBuildProgram("quillon-cli", {"-p" + port, "-f" + firmware, "--closeafter=1"}, env);
        EXPECT_GT(entry.listener.TakeConnections(), 0) << "quillon-cli";
        RunBuildProgram("quillon-modbus", {"-p" + port, "-a1", "--timeout=100", "read-holding", "0", "1"}, env);
        EXPECT_EQ(entry.listener.TakeConnections(), 1) << "quillon-modbus";
    }
    for (SilentListener* listener : {&quoted, &escaped, &commented})
        EXPECT_EQ(listener->TakeConnections(), 0) << "no program reached another entry's port";
}

}  // namespace
}  // namespace quillon::test
