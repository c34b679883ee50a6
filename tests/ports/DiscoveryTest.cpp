// Port discovery against a sysfs tree built by the test, plus overrides.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/PortList.h"
#include "ports/NetworkPortTable.h"
#include "ports/posix/UdevPortNames.h"
#include "ports/SerialPortDiscovery.h"
#include "tests/serial/SerialTestData.h"

// POSIX leaves it to the program to declare this; ClearOverrides walks it.
extern char** environ;

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty sysfs tree of its own and an environment without QUILLON_COM variables,
// so neither the machine's real ports nor its settings reach the results. Tests fill the tree with
// AddTty or BuildMachine and read the outcome through List.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearOverrides();
        // The process id keeps test programs that run at the same time apart.
        m_root = fs::temp_directory_path() / ("quillon-sysfs-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "class/tty");
        ::setenv("QUILLON_SYSFS_ROOT", m_root.c_str(), 1);
    }
    void TearDown() override
    {
        ClearOverrides();
        ::unsetenv("QUILLON_SYSFS_ROOT");
        // Removing a tree that is already gone is no error, which the test of the missing tree
        // relies on.
        fs::remove_all(m_root);
    }

    // A tty of the fake tree; `type` is the serial core's port type ("" for none).
    void AddTty(const std::string& name, bool bDevice, const std::string& type = "")
    {
        const fs::path dir = m_root / "class/tty" / name;
        fs::create_directories(dir);
        // The "device" entry is what makes a tty count as hardware: ttyS2 and tty0 lack it and
        // appear in no expected list.
        if (bDevice)
            fs::create_directories(dir / "device");
        if (!type.empty())
            std::ofstream(dir / "type") << type << "\n";
    }

    // Of these seven only three are listed: ttyS0 as COM1, ttyUSB0 as COM33 and ttyACM2 as COM67.
    void BuildMachine()
    {
        AddTty("ttyS0", true, "4");
        AddTty("ttyS1", true, "0");  // 8250 placeholder without a UART
        AddTty("ttyS2", false);
        AddTty("ttyUSB0", true);
        AddTty("ttyACM2", true);
        AddTty("tty0", false);
        AddTty("ttyAMA0", true);  // no COM number names it
    }

    static void ClearOverrides()
    {
        // Names are collected first and removed afterwards, because unsetenv changes the array the
        // loop walks and entries could be skipped.
        std::vector<std::string> names;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            if (variable.rfind("QUILLON_COM", 0) == 0)
                names.push_back(variable.substr(0, variable.find('=')));
        }
        for (const std::string& name : names)
            ::unsetenv(name.c_str());
    }

    static std::vector<std::pair<std::string, std::string>> List()
    {
        std::vector<SerialPortInfo> ports;
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(GetSerialPortList(ports));
        std::vector<std::pair<std::string, std::string>> result;
        for (const SerialPortInfo& port : ports)
            result.emplace_back(port.m_strPortName, port.m_strFriendlyName);
        return result;
    }

    fs::path m_root;
};

using Ports = std::vector<std::pair<std::string, std::string>>;

TEST_F(DiscoveryTest, HardwarePortsAndOverridesSortedAsText)
{
    BuildMachine();
    ::setenv("QUILLON_COM7", "/dev/pts/4", 1);
    ::setenv("QUILLON_COM33", "/dev/pts/9", 1);  // takes COM33 from ttyUSB0
    ::setenv("QUILLON_COM007", "/dev/pts/5", 1);  // not a form the lookup uses
    ::setenv("QUILLON_COM8", "", 1);
    // Sorted as text, COM67 stands before COM7 because '6' comes before '7'. COM8 is absent, as
    // its variable is empty.
    EXPECT_EQ(List(), (Ports{{"COM1", "COM1 (ttyS0)"},
                             {"COM33", "QUILLON_COM33 (/dev/pts/9)"},
                             {"COM67", "COM67 (ttyACM2)"},
                             {"COM7", "QUILLON_COM7 (/dev/pts/4)"}}));
}

TEST_F(DiscoveryTest, EmptyAndMissingTrees)
{
    EXPECT_EQ(List(), Ports{});
    fs::remove_all(m_root);
    ::setenv("QUILLON_COM3", "/dev/pts/1", 1);
    // Cleared so that ENOENT can only come from the call below.
    errno = 0;
    EXPECT_FALSE(EnumerateSerialPorts([](void*, const SerialPortInfo&) { return 1; }, nullptr));
    EXPECT_EQ(errno, ENOENT);
    // The same missing folder is a failure for EnumerateSerialPorts but not for GetSerialPortList,
    // which returns true with the overrides it has.
    EXPECT_EQ(List(), (Ports{{"COM3", "QUILLON_COM3 (/dev/pts/1)"}})) << "what was found before the error";
}

TEST_F(DiscoveryTest, CallbackContract)
{
    BuildMachine();
    errno = 0;
    EXPECT_FALSE(EnumerateSerialPorts(nullptr, nullptr));
    EXPECT_EQ(errno, EINVAL);

    int calls = 0;
    // Returning 0 stops the enumeration: three ports exist, but the callback runs once. Stopping
    // this way still counts as success.
    EXPECT_TRUE(EnumerateSerialPorts(
        [](void* context, const SerialPortInfo&) {
            ++*static_cast<int*>(context);
            return 0;
        },
        &calls));
    EXPECT_EQ(calls, 1);
}

TEST_F(DiscoveryTest, ListPortsPrintsNumberDeviceAndName)
{
    BuildMachine();
    ::setenv("QUILLON_COM7", "/dev/pts/4", 1);
    // An array and not a pointer to a literal, since mkstemp writes the final name into it.
    char path[] = "/tmp/quillon-ports-XXXXXX";
    FILE* out = ::fdopen(::mkstemp(path), "w");
    EXPECT_EQ(PrintSerialPortList(out), 0);
    // Closing flushes the text; read earlier, the file could still be empty.
    std::fclose(out);
    const std::string text = ReadFileText(path);
    std::remove(path);
    EXPECT_EQ(text,
              "COM1   /dev/ttyS0             COM1 (ttyS0)\n"
              "COM33  /dev/ttyUSB0           COM33 (ttyUSB0)\n"
              "COM67  /dev/ttyACM2           COM67 (ttyACM2)\n"
              "COM7   /dev/pts/4             QUILLON_COM7 (/dev/pts/4)\n");
}

// A URL longer than the device column widens it for every line; it shows
// without its query, and a port inside TLS says it is protected.
TEST_F(DiscoveryTest, ListPortsKeepsItsColumnsWithAUrl)
{
    BuildMachine();
    // In each setting the URL ends at the first blank and the rest is the friendly name, commas
    // included. The COM42 URL without its query has 32 characters and sets the column's width.
    SetNetworkPortSettings({{"COM41", "rfc2217://line-3.example:4001 Line 3"},
                            {"COM42", "socket+tls://line-3.example:4002?ca=/etc/quillon/ca.pem Line 3, TLS"}});
    char path[] = "/tmp/quillon-ports-XXXXXX";
    FILE* out = ::fdopen(::mkstemp(path), "w");
    EXPECT_EQ(PrintSerialPortList(out), 0);
    std::fclose(out);
    // The settings outlive the test object, so they are emptied here for the tests that follow.
    SetNetworkPortSettings({});
    const std::string text = ReadFileText(path);
    std::remove(path);
    EXPECT_EQ(text,
              "COM1   /dev/ttyS0                       COM1 (ttyS0)\n"
              "COM33  /dev/ttyUSB0                     COM33 (ttyUSB0)\n"
              "COM41  rfc2217://line-3.example:4001    Line 3 (rfc2217://line-3.example:4001)\n"
              "COM42  socket+tls://line-3.example:4002 Line 3, TLS (socket+tls://line-3.example:4002)"
              "  [protected by TLS]\n"
              "COM67  /dev/ttyACM2                     COM67 (ttyACM2)\n");
}

// Ports on device servers are listed by their friendly names, which end with
// the URL; one takes its COM number from the hardware table, the
// environment takes it from them.
TEST_F(DiscoveryTest, PortsOfTheSettingsJoinTheList)
{
    BuildMachine();
    // Three ranks meet here: the setting for COM1 hides ttyS0, and the variable for COM7 hides the
    // setting "Taken". COM1 has no friendly name, so its COM name stands in.
    SetNetworkPortSettings({{"COM41", "rfc2217://line-3.example:4001 Line 3, left"},
                            {"COM1", "socket://10.0.0.9:4002"},
                            {"COM7", "socket://10.0.0.9:4007 Taken"}});
    ::setenv("QUILLON_COM7", "/dev/pts/4", 1);
    ::setenv("QUILLON_COM9", "socket+tls://10.0.0.9:4009?key=/home/op/station.key", 1);
    // Taken before the settings are emptied; the comparison then works on the copy. COM9 must
    // appear without the query that names its key file.
    const Ports listed = List();
    SetNetworkPortSettings({});
    EXPECT_EQ(listed, (Ports{{"COM1", "COM1 (socket://10.0.0.9:4002)"},
                             {"COM33", "COM33 (ttyUSB0)"},
                             {"COM41", "Line 3, left (rfc2217://line-3.example:4001)"},
                             {"COM67", "COM67 (ttyACM2)"},
                             {"COM7", "QUILLON_COM7 (/dev/pts/4)"},
                             {"COM9", "QUILLON_COM9 (socket+tls://10.0.0.9:4009)"}}));
}

TEST(UdevNamesTest, EncodedPropertiesAreDecoded)
{
    // The four characters \x20 become one blank, and blanks at the end are dropped. An escape cut
    // short, as in "broken\x2", stays as it is.
    const struct {
        const char* encoded;
        const char* decoded;
    } cases[] = {{"FT232R\\x20USB\\x20UART", "FT232R USB UART"},
                 {"CP2102\\x20USB\\x20to\\x20UART\\x20Bridge\\x20Controller\\x20\\x20", "CP2102 USB to UART Bridge Controller"},
                 {"plain", "plain"},
                 {"broken\\x2", "broken\\x2"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUdevString(c.encoded), c.decoded) << c.encoded;
}

}  // namespace
}  // namespace quillon::test
