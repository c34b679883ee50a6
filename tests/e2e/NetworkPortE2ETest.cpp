// The real quillon-cli programming simulated devices through Debian's ser2net
// on 127.0.0.1: ports named rfc2217:// and socket://, the line set through
// the server, escaping, Modbus preparation, a server that goes away (in the
// clear and inside TLS) and one that is not there, and several devices at
// once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "devsim/KtcImage.h"
#include "devsim/KtcWriter.h"
#include "tests/e2e/Scenario.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"

namespace quillon::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

// Records full of the bytes Telnet treats specially: 0xFF (IAC, doubled on
// the wire) and CR (followed by NUL where a side is not in binary mode).
std::string MakeTelnetAwkwardFirmware(const CScenario& scenario, int records)
{
    KtcImage image = MakeRandomImage(1, static_cast<uint32_t>(records), 16, 3, 7);
    for (size_t r = 0; r < image.m_records.size(); ++r) {
        std::vector<uint8_t>& data = image.m_records[r];
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = (i + r) % 3 == 0 ? 0xFF : (i + r) % 3 == 1 ? 0x0D : data[i];
    }
    image.m_strHeader = DemoHeader(image);
    const std::string path = scenario.Dir() + "/awkward.ktc";
    WriteKtcFile(path, image);
    return path;
}

struct LineCase {
    const char* name;
    int productId;
    std::vector<std::string> deviceOptions;
    std::vector<std::string> loaderOptions;
    bool bTelnet;
    const char* serverLine;  // what ser2net sets the device to before the loader
    std::vector<std::string> expectedLog;
    std::vector<std::pair<std::string, std::string>> expectedSummary;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class NetworkPortE2E : public ::testing::TestWithParam<LineCase> {};

// The device reads back the line as the loader asked ser2net to set it
// (9600 8N2 for the bootloader), not as ser2net's configuration started it.
TEST_P(NetworkPortE2E, ProgramsThroughTheServer)
{
    const LineCase& c = GetParam();
    CScenario scenario;
    const std::string firmware = c.productId == 0 ? MakeTelnetAwkwardFirmware(scenario, 40)
                                                  : scenario.MakeFirmware(c.productId, 30);
    std::vector<std::string> deviceOptions = {"--expect", firmware};
    deviceOptions.insert(deviceOptions.end(), c.deviceOptions.begin(), c.deviceOptions.end());
    scenario.StartDevice(deviceOptions);
    CSer2net server({{scenario.DevicePath(), c.bTelnet, c.serverLine}});
    scenario.RouteThrough(kComPort, server.Url(0));

    std::vector<std::string> loaderOptions = {"-f" + firmware};
    loaderOptions.insert(loaderOptions.end(), c.loaderOptions.begin(), c.loaderOptions.end());
    EXPECT_EQ(scenario.RunLoader(loaderOptions), 0) << scenario.Loader().Stdout() << scenario.Loader().Stderr();
    EXPECT_THAT(scenario.VerboseLog(), IsSupersetOf(c.expectedLog));
    const std::string summary = scenario.DeviceSummary();
    EXPECT_EQ(JsonField(summary, "image_matched"), "true") << summary;
    for (const auto& [field, value] : c.expectedSummary)
        EXPECT_EQ(JsonField(summary, field), value) << field << " in " << summary;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NetworkPortE2E,
    ::testing::Values(
        LineCase{"Rfc2217SetsTheLine", 1, {}, {}, true, "115200e71",
                 {"Initial COM port open: success", "Total errors: 0.  Retries: 0"},
                 {{"baud", "9600"}, {"data_bits", "8"}, {"stop_bits", "2"}, {"parity", "\"none\""}}},
        LineCase{"EscapedRecords", 0, {}, {}, true, "9600n81", {"Total errors: 0.  Retries: 0"},
                 {{"records_accepted", "40"}, {"crc_errors", "0"}}},
        LineCase{"ResetFrameAtItsOwnRate", 15, {"--product", "15", "--reset-coil", "1"}, {"-r"}, true, "9600n81",
                 {"Total errors: 0.  Retries: 0"},
                 {{"reset_received", "true"}, {"baud", "57600"}}},
        LineCase{"MeterThroughPassThrough", 7, {"--controller", "1", "--product", "7"}, {}, true, "9600n81",
                 {"Control now in pass-through mode.", "Total errors: 0.  Retries: 0"},
                 {{"passthrough", "true"}}},
        LineCase{"HalfDuplex", 1, {"--half-duplex"}, {}, true, "9600n81", {"Note: control is talking half-duplex"},
                 {{"half_duplex", "true"}}},
        LineCase{"RawSocketAtTheDevicesRate", 1, {}, {}, false, "9600n82", {"Total errors: 0.  Retries: 0"},
                 {{"baud", "9600"}, {"stop_bits", "2"}}}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// A device server switched off mid-transfer, in the clear or inside TLS: the
// run ends with the failure of a vanished device at its (shortened) response
// deadline; nothing hangs.
class ServerStoppedE2E : public ::testing::TestWithParam<bool> {};

TEST_P(ServerStoppedE2E, AServerStoppedMidTransferEndsTheRunAsAVanishedDevice)
{
    const bool bTls = GetParam();
    std::optional<CTestCertificates> certs;
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(1, 400);
    scenario.StartDevice({"--expect", firmware, "--pace", "--timeout", "60"});
    CSer2net::Port port{scenario.DevicePath(), true, "9600n81"};
    std::string query;
    if (bTls) {
        certs.emplace();
        port = CSer2net::TlsPort(*certs, scenario.DevicePath(), true, "server", true);
        query = "?ca=" + certs->Path("ca.pem") + "&cert=" + certs->Path("client.pem") + "&key=" +
                certs->Path("client.key");
    }
    CSer2net server({port});
    scenario.RouteThrough(kComPort, server.Url(0) + query);
    CChildProcess& loader = scenario.StartLoader({"-f" + firmware}, {"QUILLON_TEST_DEADLINES_MS=1500,3000"});
    ASSERT_TRUE(loader.WaitForOutput("Programming KT control.", Millis(20000))) << loader.Stdout();
    server.Stop();
    EXPECT_EQ(loader.Wait(Millis(30000)), 127) << loader.Stdout();
    EXPECT_THAT(scenario.VerboseLog(), IsSupersetOf({"* Error: control did not respond to command (receive timeout)",
                                                     "Unable to program the KT control."}));
    // The device got part of the image and is free for the next opener.
    const std::string summary = scenario.DeviceSummary(Millis(0));
    EXPECT_NE(JsonField(summary, "records_accepted"), "400") << summary;
    CSer2net again({port});
}

INSTANTIATE_TEST_SUITE_P(NetworkPortFailuresE2E, ServerStoppedE2E, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "InsideTls" : "Clear");
                         });

TEST(NetworkPortFailuresE2E, ServersThatAreNotThereAreClearErrors)
{
    const struct {
        std::string url;
        std::string reason;
    } cases[] = {
        {"rfc2217://127.0.0.1:" + std::to_string(CSer2net::FreeTcpPort()), "Connection refused"},
        {"socket://no-such-host.invalid:4001", "the server's name does not resolve"},
        {"rfc2217://127.0.0.1:99999", "not a network port address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        CScenario scenario;
        const std::string firmware = scenario.MakeFirmware(1, 5);
        scenario.RouteThrough(kComPort, c.url);
        CChildProcess& loader = scenario.StartLoader({"-f" + firmware, "--closeafter=1"});
        EXPECT_EQ(loader.Wait(Millis(30000)), 127) << loader.Stdout();
        EXPECT_THAT(scenario.VerboseLog(), Contains(HasSubstr("* Error: COM5 (" + c.url + "): " + c.reason)));
    }
}

// A Ports entry names COM5: a valid one is used, one that is no URL is
// reported with its port and value when the port is opened.
TEST(NetworkPortFailuresE2E, PortsSettingsEntriesNameThePortOrSayWhatIsWrong)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(1, 10);
    scenario.StartDevice({"--expect", firmware});
    CSer2net server({{scenario.DevicePath(), true, "9600n81"}});
    const std::string settingsDir = scenario.Dir() + "/config/Kestrana Corporation";
    std::filesystem::create_directories(settingsDir);
    const auto useEntry = [&](const std::string& value) {
        std::ofstream(settingsDir + "/quillon-cli.conf") << "[Ports]\nCOM7=" << value << "\n";
    };

    useEntry(server.Url(0) + " Line 3, left");
    scenario.StartLoader({"-f" + firmware, "-p7"});  // the later -p wins
    EXPECT_EQ(scenario.Loader().Wait(Millis(30000)), 0) << scenario.Loader().Stdout();
    EXPECT_EQ(JsonField(scenario.DeviceSummary(), "image_matched"), "true");

    useEntry("line-3.example:4001 Line 3, left");
    EXPECT_EQ(scenario.StartLoader({"-f" + firmware, "-p7", "--closeafter=1"}).Wait(Millis(30000)), 127);
    EXPECT_THAT(scenario.VerboseLog(),
                Contains(HasSubstr("* Error: COM7 (line-3.example:4001): its entry in the Ports settings is not a "
                                   "network port address")));
}

// One ser2net, two of its ports, and a local port beside them.
TEST(NetworkPortLineE2E, ThreeDevicesAtOnceMixingNetworkAndLocalPorts)
{
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(5, 60);
    for (const int port : {5, 6, 7})
        scenario.StartDeviceOn(port, {"--expect", firmware});
    CSer2net server({{scenario.DevicePath(5), true, "9600n81"}, {scenario.DevicePath(6), false, "57600n82"}});
    scenario.RouteThrough(5, server.Url(0));
    scenario.RouteThrough(6, server.Url(1));
    const std::string results = scenario.Dir() + "/results.json";
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware, "--ports=5,6,7", "--result=" + results}), 0)
        << scenario.Loader().Stdout() << scenario.Loader().Stderr();
    for (const int port : {5, 6, 7}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(JsonField(scenario.DeviceSummaryOn(port), "image_matched"), "true");
    }
    std::stringstream lines;
    lines << std::ifstream(results).rdbuf();
    EXPECT_THAT(lines.str(), HasSubstr("\"device\":\"" + server.Url(0) + "\""));
    EXPECT_THAT(lines.str(), HasSubstr("\"device\":\"" + server.Url(1) + "\""));
    EXPECT_THAT(lines.str(), HasSubstr("\"device\":\"" + scenario.DevicePath(7) + "\""));
}

}  // namespace
}  // namespace quillon::test
