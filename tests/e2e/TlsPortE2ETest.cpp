// The real quillon-cli programming simulated devices through Debian's ser2net
// inside TLS (its ssl layer) on 127.0.0.1, with certificates made for the
// test: Telnet and raw ports, client certificates, the Tls group of the
// settings, and every refusal a clear error naming the URL without its query.
// (A server that goes away: NetworkPortE2ETest.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/e2e/Scenario.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"

namespace quillon::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kPassphraseVariable[] = "QUILLON_TLS_KEY_PASSPHRASE";

// Where the files TLS uses are named: the URL's query, or the Tls group.
enum class Named { InUrl, InSettings };

struct ProgramCase {
    const char* name;
    bool bTelnet;
    bool bClientAuth;
    // query key ("ca", "cert", "key") -> a file of CTestCertificates
    std::map<std::string, std::string> files;
    Named named;
    bool bPassphrase;  // QUILLON_TLS_KEY_PASSPHRASE holds the key's passphrase
    // The run above the connection: the device played, the loader's options
    // and what the device must report.
    int productId = 1;
    std::vector<std::string> deviceOptions = {};
    std::vector<std::string> loaderOptions = {};
    std::vector<std::pair<std::string, std::string>> expectedSummary = {};
    // The server by its name (the certificate's DNS name, sent as SNI)
    // rather than by its address.
    bool bByName = false;
};

void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.name;
}

// The server's URL, by the name "localhost" instead of its address when asked.
std::string ServerUrl(const CSer2net& server, bool bByName)
{
    std::string url = server.Url(0);
    const std::string address = "127.0.0.1";
    if (bByName)
        url.replace(url.find(address), address.size(), "localhost");
    return url;
}

std::string Query(const CTestCertificates& certs, const std::map<std::string, std::string>& files)
{
    std::string query;
    for (const auto& [key, file] : files)
        query += (query.empty() ? "?" : "&") + key + "=" + certs.Path(file);
    return query;
}

void WriteTlsGroup(const CScenario& scenario, const CTestCertificates& certs,
                   const std::map<std::string, std::string>& files)
{
    const std::string dir = scenario.Dir() + "/config/Kestrana Corporation";
    std::filesystem::create_directories(dir);
    std::ofstream settings(dir + "/quillon-cli.conf");
    settings << "[Tls]\n";
    for (const auto& [key, file] : files)
        settings << key << "=" << certs.Path(file) << "\n";
}

std::string ReadFile(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class TlsPortE2E : public ::testing::TestWithParam<ProgramCase> {};

// The image arrives whole; what is shown and traced is what a clear port
// shows: the URL without its query, and the plain bytes of the run.
TEST_P(TlsPortE2E, ProgramsThroughTheServer)
{
    const ProgramCase& c = GetParam();
    CTestCertificates certs;
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(c.productId, 30);
    std::vector<std::string> deviceOptions = {"--expect", firmware};
    deviceOptions.insert(deviceOptions.end(), c.deviceOptions.begin(), c.deviceOptions.end());
    scenario.StartDevice(deviceOptions);
    CSer2net server({CSer2net::TlsPort(certs, scenario.DevicePath(), c.bTelnet, "server", c.bClientAuth)});
    if (c.named == Named::InSettings)
        WriteTlsGroup(scenario, certs, c.files);
    const std::string query = c.named == Named::InUrl ? Query(certs, c.files) : "";
    const std::string url = ServerUrl(server, c.bByName);
    scenario.RouteThrough(kComPort, url + query);
    std::vector<std::string> env;
    if (c.bPassphrase)
        env.push_back(std::string(kPassphraseVariable) + "=" + CTestCertificates::kKeyPassphrase);

    const std::string results = scenario.Dir() + "/results.json";
    const std::string trace = scenario.Dir() + "/trace.txt";
    std::vector<std::string> loaderOptions = {"-f" + firmware, "--result=" + results, "--log=" + trace};
    loaderOptions.insert(loaderOptions.end(), c.loaderOptions.begin(), c.loaderOptions.end());
    CChildProcess& loader = scenario.StartLoader(loaderOptions, env);
    EXPECT_EQ(loader.Wait(Millis(60000)), 0) << loader.Stdout() << loader.Stderr();
    const std::string summary = scenario.DeviceSummary();
    EXPECT_EQ(JsonField(summary, "image_matched"), "true") << summary;
    for (const auto& [field, value] : c.expectedSummary)
        EXPECT_EQ(JsonField(summary, field), value) << field << " in " << summary;
    EXPECT_THAT(ReadFile(results), HasSubstr("\"device\":\"" + url + "\""));
    EXPECT_THAT(scenario.VerboseLog(), Contains(HasSubstr("Total errors: 0.  Retries: 0")));
    // One attention byte on its own: a record of ciphertext is never one byte.
    const std::string traced = ReadFile(trace);
    EXPECT_THAT(traced, HasSubstr("> TX: fe\n"));
    for (const std::string& shown : {ReadFile(scenario.VerboseLogPath()), traced, loader.Stdout() + loader.Stderr()}) {
        EXPECT_THAT(shown, Not(HasSubstr(certs.Path(""))));
        EXPECT_THAT(shown, Not(HasSubstr(CTestCertificates::kKeyPassphrase)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, TlsPortE2E,
    ::testing::Values(
        ProgramCase{"Rfc2217InsideTls", true, false, {{"ca", "ca.pem"}}, Named::InUrl, false},
        ProgramCase{"RawSocketInsideTls", false, false, {{"ca", "ca.pem"}}, Named::InUrl, false},
        ProgramCase{"ClientCertificateWhenAsked", true, true,
                    {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client.key"}}, Named::InUrl, false},
        ProgramCase{"EncryptedKeyWithItsPassphrase", false, true,
                    {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client-encrypted.key"}}, Named::InUrl, true},
        ProgramCase{"FilesFromTheTlsGroup", true, true,
                    {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client.key"}}, Named::InSettings, false},
        ProgramCase{"ResetFrameAtItsOwnRate", true, false, {{"ca", "ca.pem"}}, Named::InUrl, false, 15,
                    {"--product", "15", "--reset-coil", "1"}, {"-r"},
                    {{"reset_received", "true"}, {"baud", "57600"}}},
        ProgramCase{"MeterThroughPassThrough", true, true,
                    {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client.key"}}, Named::InUrl, false, 7,
                    {"--controller", "1", "--product", "7"}, {}, {{"passthrough", "true"}}},
        ProgramCase{"TheServerByName", false, false, {{"ca", "ca.pem"}}, Named::InUrl, false, 1, {}, {}, {}, true}),
    [](const ::testing::TestParamInfo<ProgramCase>& param) { return std::string(param.param.name); });

// Several ports inside TLS at once, each its own connection on its own thread.
TEST(TlsPortLineE2E, TwoDevicesAtOnceThroughOneServer)
{
    CTestCertificates certs;
    CScenario scenario;
    const std::string firmware = scenario.MakeFirmware(5, 60);
    for (const int port : {5, 6})
        scenario.StartDeviceOn(port, {"--expect", firmware});
    CSer2net server({CSer2net::TlsPort(certs, scenario.DevicePath(5), true, "server", true),
                     CSer2net::TlsPort(certs, scenario.DevicePath(6), false, "server", true)});
    const std::string query = Query(certs, {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client.key"}});
    scenario.RouteThrough(5, server.Url(0) + query);
    scenario.RouteThrough(6, server.Url(1) + query);
    const std::string results = scenario.Dir() + "/results.json";
    EXPECT_EQ(scenario.RunLoader({"-f" + firmware, "--ports=5,6", "--result=" + results}), 0)
        << scenario.Loader().Stdout() << scenario.Loader().Stderr();
    for (const int port : {5, 6})
        EXPECT_EQ(JsonField(scenario.DeviceSummaryOn(port), "image_matched"), "true") << port;
    const std::string lines = ReadFile(results);
    EXPECT_THAT(lines, HasSubstr("\"device\":\"" + server.Url(0) + "\""));
    EXPECT_THAT(lines, HasSubstr("\"device\":\"" + server.Url(1) + "\""));
}

// Each refusal fails the port as one that will not open, with the URL
// (without its query) and the reason; nothing goes on in the clear.
TEST(TlsPortFailuresE2E, EachRefusalIsAClearError)
{
    CTestCertificates certs;
    const std::string openKey = certs.Path("client-open.key");
    std::filesystem::copy_file(certs.Path("client.key"), openKey);
    ::chmod(openKey.c_str(), 0644);
    const struct {
        const char* name;
        const char* serverCert;  // empty: the server speaks in the clear
        bool bTelnet;
        bool bClientAuth;
        std::map<std::string, std::string> files;
        std::string reason;
        bool bByName = false;
    } cases[] = {
        {"unknown issuer", "rogue", true, false, {{"ca", "ca.pem"}},
         "the server's certificate was not issued by a trusted authority"},
        {"the system's store knows no test CA", "server", false, false, {},
         "the server's certificate was not issued by a trusted authority"},
        {"address mismatch", "other", true, false, {{"ca", "ca.pem"}}, "the server's certificate is for another name"},
        {"name mismatch", "other", false, false, {{"ca", "ca.pem"}}, "the server's certificate is for another name",
         true},
        {"expired", "expired", false, false, {{"ca", "ca.pem"}}, "the server's certificate has expired"},
        {"client certificate required", "server", true, true, {{"ca", "ca.pem"}},
         "the server asks for a client certificate"},
        {"client certificate required, raw", "server", false, true, {{"ca", "ca.pem"}},
         "the server asks for a client certificate"},
        {"client certificate refused", "server", true, true,
         {{"ca", "ca.pem"}, {"cert", "rogue.pem"}, {"key", "rogue.key"}}, "the server refused our client certificate"},
        {"clear Telnet port", "", true, false, {{"ca", "ca.pem"}}, "the server does not speak TLS on this port"},
        {"key file open to others", "server", true, true,
         {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client-open.key"}},
         "the client key file (key=) may be read by other users"},
        {"encrypted key without its passphrase", "server", true, true,
         {{"ca", "ca.pem"}, {"cert", "client.pem"}, {"key", "client-encrypted.key"}},
         "the client key (key=) is encrypted, and QUILLON_TLS_KEY_PASSPHRASE does not hold its passphrase"},
        {"a CA file that holds no certificate", "server", true, false, {{"ca", "client.key"}},
         "the CA file (ca=) cannot be read as PEM certificates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScenario scenario;
        const std::string firmware = scenario.MakeFirmware(1, 5);
        scenario.StartDevice({"--expect", firmware});
        CSer2net::Port port{scenario.DevicePath(), c.bTelnet, "9600n81"};
        if (c.serverCert[0] != '\0')
            port = CSer2net::TlsPort(certs, scenario.DevicePath(), c.bTelnet, c.serverCert, c.bClientAuth);
        CSer2net server({port});
        std::string url = ServerUrl(server, c.bByName);
        if (c.serverCert[0] == '\0')
            url.insert(url.find("://"), "+tls");
        scenario.RouteThrough(kComPort, url + Query(certs, c.files));
        CChildProcess& loader = scenario.StartLoader({"-f" + firmware, "--closeafter=1"});
        EXPECT_EQ(loader.Wait(Millis(30000)), 127) << loader.Stdout();
        EXPECT_THAT(scenario.VerboseLog(), Contains(HasSubstr("* Error: COM5 (" + url + "): " + c.reason)));
        EXPECT_THAT(ReadFile(scenario.VerboseLogPath()), Not(HasSubstr(certs.Path(""))));
        EXPECT_EQ(JsonField(scenario.DeviceSummary(Millis(0)), "records_accepted"), "0");
    }
}

}  // namespace
}  // namespace quillon::test
