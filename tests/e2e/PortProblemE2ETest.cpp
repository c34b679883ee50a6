// The real quillon-cli on a port that will not open while it searches: one
// that does not exist, one another program holds with its lock, a device
// server that refuses. The search goes on as before; the operator is told
// why, once per reason, and a run that then ends on its time limit names the
// port's reason in its result and summary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "tests/e2e/Scenario.h"
#include "tests/support/Ser2net.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Problem {
    const char* name;
    // Sets the port up; returns what the loader names it by.
    std::function<std::string(CScenario&, std::unique_ptr<CChildProcess>& holder)> setUp;
    const char* reason;
    std::vector<std::string> loaderOptions;
};

TEST(PortProblemE2E, APortThatWillNotOpenIsNamedOnceAndIsTheReasonAtTheTimeLimit)
{
    const auto missing = [](CScenario& scenario, std::unique_ptr<CChildProcess>&) {
        const std::string path = scenario.Dir() + "/no-such-tty";
        scenario.RouteThrough(kComPort, path);
        return path;
    };
    const Problem problems[] = {
        {"a port that does not exist", missing, "No such file or directory", {}},
        {"the same on several ports at once", missing, "No such file or directory", {"--ports=5"}},
        // Held by another program with its advisory lock, as the loader holds a port.
        {"a port another program holds",
         [](CScenario& scenario, std::unique_ptr<CChildProcess>& holder) {
             scenario.StartDevice({});
             holder = std::make_unique<CChildProcess>(std::vector<std::string>{
                 "/usr/bin/flock", scenario.DevicePath(), "-c", "echo locked; exec sleep 60"});
             EXPECT_TRUE(holder->WaitForOutput("locked", Millis(10000)));
             return scenario.DevicePath();
         },
         "Device or resource busy (the port is in use by another program)", {}},
        {"a device server that refuses",
         [](CScenario& scenario, std::unique_ptr<CChildProcess>&) {
             const std::string url = "rfc2217://127.0.0.1:" + std::to_string(CSer2net::FreeTcpPort());
             scenario.RouteThrough(kComPort, url);
             return url;
         },
         "Connection refused", {}},
    };
    for (const Problem& p : problems) {
        SCOPED_TRACE(p.name);
        CScenario scenario;
        scenario.WithoutVerboseLog();
        std::unique_ptr<CChildProcess> holder;
        const std::string port = p.setUp(scenario, holder);
        const std::string firmware = scenario.MakeFirmware(5, 10);
        const std::string results = scenario.Dir() + "/results.json";
        std::vector<std::string> options{"-f" + firmware, "--closeafter=3", "--result=" + results};
        options.insert(options.end(), p.loaderOptions.begin(), p.loaderOptions.end());
        EXPECT_EQ(scenario.RunLoader(options), 127) << scenario.Loader().Stderr();

        // Told once, although the run tried the port again every half second.
        const std::string reason = "COM5 (" + port + "): " + p.reason;
        const std::string& out = scenario.Loader().Stdout();
        EXPECT_EQ(Occurrences(out, "* Error: " + reason + "\n"), 1u) << out;
        EXPECT_EQ(Occurrences(out, "* Error: COM5 ("), 1u) << out;
        EXPECT_THAT(out, HasSubstr("Please turn on the KT control.\n"));
        EXPECT_THAT(out, HasSubstr("timeout waiting for attention response from control\n"));
        EXPECT_THAT(out, HasSubstr("Unable to program the KT control.\n"));

        const std::string result = FileText(results);
        EXPECT_THAT(result, HasSubstr("\"reason\":[0,1],"));
        EXPECT_EQ(JsonField(result, "reason_text"), "\"" + reason + "\"") << result;
        EXPECT_EQ(JsonField(result, "port_problem"), "\"" + reason + "\"") << result;
        if (!p.loaderOptions.empty()) {
            EXPECT_THAT(out, HasSubstr("  " + reason + "\n")) << "the summary's row";
        }
    }
}

// An adapter plugged in while the run searches is still found, and the
// operator is told that the port opened.
TEST(PortProblemE2E, AnAdapterPluggedInLaterIsStillFound)
{
    CScenario scenario;
    scenario.WithoutVerboseLog();
    const std::string firmware = scenario.MakeFirmware(5, 10);
    scenario.StartDevice({"--expect", firmware});
    const std::string later = scenario.Dir() + "/ttyUSB-later";
    scenario.RouteThrough(kComPort, later);
    CChildProcess& loader = scenario.StartLoader({"-f" + firmware});
    ASSERT_TRUE(loader.WaitForOutput("* Error: COM5 (" + later + "): No such file or directory", Millis(20000)))
        << loader.Stdout();
    ASSERT_EQ(::symlink(scenario.DevicePath().c_str(), later.c_str()), 0);
    EXPECT_EQ(loader.Wait(Millis(60000)), 0) << loader.Stdout();
    EXPECT_THAT(loader.Stdout(), HasSubstr("COM5 (" + later + ") is open now\n"));
    EXPECT_THAT(loader.Stdout(), HasSubstr("Your Arvena MPPT has now been upgraded.\n"));
    EXPECT_EQ(JsonField(scenario.DeviceSummary(), "image_matched"), "true");
}

}  // namespace
}  // namespace quillon::test
