#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "core/Settings.h"
#include "ports/NetworkPortTable.h"
#include "ports/TlsDefaults.h"
#include "TestSupport.h"

namespace quillon {
namespace {

// Points the settings at a fresh folder for the test's lifetime.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Remembers separately whether the variable was set, so that an empty value and an unset
        // one are each restored as they were.
        m_bHadOld = old != nullptr;
        m_strOld = m_bHadOld ? old : "";
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    // Runs before the fixture's members are destroyed, so the variable stops naming the temporary
    // folder before that folder's object goes away.
    void TearDown() override
    {
        if (m_bHadOld) {
            setenv("XDG_CONFIG_HOME", m_strOld.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    test::CTempDir m_dir;
    bool m_bHadOld = false;
    std::string m_strOld;
};

TEST_F(SettingsTest, RoundTripThroughTheConfigFile)
{
    CSettingsStore store("quillon-test");
    EXPECT_EQ(store.FilePath(), m_dir.Path() + "/Kestrana Corporation/quillon-test.conf");

    // No file has been saved yet: loading must leave the defaults, port 1 and no file name, in
    // place.
    ProgramOptions fresh;
    LoadSettings(fresh, store);
    EXPECT_EQ(fresh.m_nComPort, 1);
    EXPECT_EQ(fresh.m_strFirmwareFile, "");

    ProgramOptions saved;
    saved.m_nComPort = 14;
    saved.m_nPassthroughAddress = 3;
    saved.m_strFirmwareFile = "/home/p/My Firmware/fw=1;x.ktc";
    ASSERT_TRUE(SaveSettings(saved, store));
    EXPECT_TRUE(std::filesystem::exists(store.FilePath()));

    ProgramOptions loaded;
    // Set to something other than the saved 3, so a load that did read the address would be
    // noticed.
    loaded.m_nPassthroughAddress = 9;
    LoadSettings(loaded, store);
    EXPECT_EQ(loaded.m_nComPort, 14);
    EXPECT_EQ(loaded.m_strFirmwareFile, saved.m_strFirmwareFile);
    EXPECT_EQ(loaded.m_nPassthroughAddress, 9);  // written, never read
    EXPECT_EQ(store.GetProfileInt("MainWindow", "PassthroughModbusAddress", 0), 3);
}

// File names are free text: none may come back changed or as another type.
TEST_F(SettingsTest, FileNamesComeBackUnchanged)
{
    CSettingsStore store("quillon-test");
    const char* const names[] = {
        "a,b.ktc", "@Variant(x).ktc", "@Invalid()", "C:\\fw\\a.ktc", "\"q\".ktc",
        " lead and trail ", "fw;1#2.ktc", "\xc3\xbc" "ber.ktc", "line\nbreak.ktc", "",
    };
    for (const char* name : names) {
        ProgramOptions saved;
        saved.m_strFirmwareFile = *name != '\0' ? m_dir.Path() + "/" + name : name;
        ASSERT_TRUE(SaveSettings(saved, store));
        ProgramOptions loaded;
        LoadSettings(loaded, store);
        EXPECT_EQ(loaded.m_strFirmwareFile, saved.m_strFirmwareFile);
    }
}

// A name typed relative to the folder of one run names the same file from
// the folder of the next.
TEST_F(SettingsTest, ARelativeFileNameIsKeptWithItsFolder)
{
    CSettingsStore store("quillon-test");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.Path());
    ProgramOptions saved;
    saved.m_strFirmwareFile = "fw/sample.ktc";
    const bool bSaved = SaveSettings(saved, store);
    std::filesystem::current_path(before);
    ASSERT_TRUE(bSaved);
    ProgramOptions loaded;
    LoadSettings(loaded, store);
    EXPECT_EQ(std::filesystem::path(loaded.m_strFirmwareFile),
              std::filesystem::canonical(m_dir.Path()) / "fw/sample.ktc");
}

// The programs write their values back with the Ports group in the same
// file: its entries are read by the rules the file is rewritten with, so a
// save changes none of them (a ';' outside quotes starts a comment).
TEST_F(SettingsTest, PortsEntriesMeanTheSameAfterASave)
{
    CSettingsStore store("quillon-test");
    // Opening an ofstream does not create folders, and nothing has been saved yet that would have
    // made this one.
    std::filesystem::create_directories(std::filesystem::path(store.FilePath()).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the first load.
    std::ofstream(store.FilePath()) << "[Ports]\n"
                                       "COM41=rfc2217://line-3.example:4001 Line 3, left\n"
                                       "COM42=\"rfc2217://line-3.example:4002 Line 3; right\"\n"
                                       "COM43=socket://10.0.7.20:4001 Hall\\\\2 \\\"B\\\"\n"
                                       "COM44=socket://10.0.7.20:4002 Spare; not wired\n";
    using Entry = std::tuple<int, std::string, std::string>;
    // Reads the entries back through the shared port table, which LoadSettings fills as a side
    // effect; the options themselves are discarded.
    const auto loadedEntries = [&store] {
        ProgramOptions options;
        LoadSettings(options, store);
        std::vector<Entry> entries;
        for (const NetworkPortEntry& e : NetworkPortSettings())
            entries.emplace_back(e.comNumber, e.strUrl, e.strFriendlyName);
        return entries;
    };
    // The first blank separates URL from name. Quotes keep the ';' in entry 42, while in entry 44
    // the text from ';' on is dropped along with the blank before it. Escaped backslashes and
    // quotes in entry 43 come back as single characters.
    const std::vector<Entry> expected = {
        {41, "rfc2217://line-3.example:4001", "Line 3, left"},
        {42, "rfc2217://line-3.example:4002", "Line 3; right"},
        {43, "socket://10.0.7.20:4001", "Hall\\2 \"B\""},
        {44, "socket://10.0.7.20:4002", "Spare"},
    };
    EXPECT_EQ(loadedEntries(), expected);
    ASSERT_TRUE(SaveSettings(ProgramOptions(), store));
    EXPECT_EQ(loadedEntries(), expected);
    // The port table belongs to the process and not to the fixture, so it is emptied here to keep
    // these entries out of later tests.
    SetNetworkPortSettings({});
}

// The Tls group sits beside Ports and is read with it; a quoted path keeps
// its comma, and names are taken in any letter case.
TEST_F(SettingsTest, TheTlsGroupGivesTheDefaults)
{
    CSettingsStore store("quillon-test");
    std::filesystem::create_directories(std::filesystem::path(store.FilePath()).parent_path());
    std::ofstream(store.FilePath()) << "[Ports]\nCOM41=rfc2217+tls://line-3.example:4001\n"
                                       "[Tls]\n"
                                       "CA=/etc/quillon/line-ca.pem\n"
                                       "cert=\"/etc/quillon/station,4.pem\"\n"
                                       "key=/etc/quillon/station-4.key\n";
    LoadNetworkPorts(store);
    const TlsOptions options = WithTlsDefaults({});
    EXPECT_EQ(options.caFile, "/etc/quillon/line-ca.pem");
    EXPECT_EQ(options.certFile, "/etc/quillon/station,4.pem");
    EXPECT_EQ(options.keyFile, "/etc/quillon/station-4.key");
    ASSERT_TRUE(SaveSettings(ProgramOptions(), store));
    LoadNetworkPorts(store);
    EXPECT_EQ(WithTlsDefaults({}).certFile, "/etc/quillon/station,4.pem");
    SetTlsDefaults({});
    SetNetworkPortSettings({});
}

TEST_F(SettingsTest, CommandLineValuesWin)
{
    CSettingsStore store("quillon-test");
    ProgramOptions saved;
    saved.m_nComPort = 14;
    saved.m_strFirmwareFile = "last.ktc";
    ASSERT_TRUE(SaveSettings(saved, store));

    ProgramOptions given;
    // Port 0 is a value the user can give, so the flag and not the number has to decide whether
    // the stored 14 applies.
    given.m_nComPort = 0;
    given.m_bComPortGiven = true;
    given.m_bFileGiven = true;  // -f with an empty name stays empty
    LoadSettings(given, store);
    EXPECT_EQ(given.m_nComPort, 0);
    EXPECT_EQ(given.m_strFirmwareFile, "");

    ProgramOptions plain;
    // A name without the given flag, as a dropped file leaves it, also beats the stored one. The
    // stored name is used only when the name is empty and the flag is unset.
    plain.m_strFirmwareFile = "dropped.ktc";
    LoadSettings(plain, store);
    EXPECT_EQ(plain.m_strFirmwareFile, "dropped.ktc");
    EXPECT_EQ(plain.m_nComPort, 14);
}

TEST_F(SettingsTest, BinaryValuesAndUnwritableStore)
{
    CSettingsStore store("quillon-test");
    // Contains zero bytes, one of them at the end, and 0xFF, so storage that treats the data as a
    // C string would lose part of it.
    const std::vector<uint8_t> placement = {44, 0, 0, 0, 0x1A, 0xFF, 0};
    ASSERT_TRUE(store.WriteProfileBinary("MainWindow", "WindowPlacement", placement));
    std::vector<uint8_t> read;
    ASSERT_TRUE(store.GetProfileBinary("MainWindow", "WindowPlacement", read));
    EXPECT_EQ(read, placement);
    EXPECT_FALSE(store.GetProfileBinary("MainWindow", "Missing", read));

    // A plain file where the company folder should be: nothing can be written.
    m_dir.Write("blocked/Kestrana Corporation", {1});
    // The store was built before this change, so the save can fail only if the folder is looked up
    // at the time of the call.
    setenv("XDG_CONFIG_HOME", (m_dir.Path() + "/blocked").c_str(), 1);
    EXPECT_FALSE(SaveSettings(ProgramOptions(), store));
}

}  // namespace
}  // namespace quillon
