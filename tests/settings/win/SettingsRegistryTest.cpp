// The settings as registry values of their own types under the company key.

#include <gtest/gtest.h>
#include <windows.h>

#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString

#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace quillon {
namespace {

const wchar_t kApplicationKey[] = L"Software\\Kestrana Corporation\\quillon-registry-test";

// The key is deleted before each test as well as after it, so values left by a run that ended
// early cannot satisfy a later one. Deleting a key that does not exist only returns an error,
// which is ignored.
class SettingsRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kApplicationKey); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kApplicationKey); }

    // The stored type of a value of the MainWindow section, or REG_NONE.
    static DWORD StoredType(const wchar_t* name)
    {
        DWORD type = REG_NONE;
        const std::wstring key = std::wstring(kApplicationKey) + L"\\MainWindow";
        // RRF_RT_ANY accepts whatever type is stored, and the null data and size pointers ask for
        // the type alone.
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return REG_NONE;
        return type;
    }

    CSettingsStore m_store{"quillon-registry-test"};
};

TEST_F(SettingsRegistryTest, ValuesKeepTheirTypesAndComeBack)
{
    const std::vector<uint8_t> placement(44, 0xA5);
    // The bytes C3 BC are one letter, U+00FC. The escape \xBC ends before the h only because h is
    // no hexadecimal digit; a letter from a to f there would be read into it.
    const std::string fileName = "C:\\Firmware\\K\xC3\xBChler 2.ktc";  // UTF-8 inside
    ASSERT_TRUE(m_store.WriteProfileInt("MainWindow", "LastComPort", 12));
    ASSERT_TRUE(m_store.WriteProfileInt("MainWindow", "PassthroughModbusAddress", -5));
    ASSERT_TRUE(m_store.WriteProfileString("MainWindow", "FirmwareFilename", fileName));
    ASSERT_TRUE(m_store.WriteProfileBinary("MainWindow", "WindowPlacement", placement));

    // Checked in the registry itself, since values all stored as text could also survive the round
    // trip below.
    EXPECT_EQ(StoredType(L"LastComPort"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(StoredType(L"PassthroughModbusAddress"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(StoredType(L"FirmwareFilename"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(StoredType(L"WindowPlacement"), static_cast<DWORD>(REG_BINARY));

    // Each default differs from the stored value, so falling back to it cannot pass for a
    // successful read.
    EXPECT_EQ(m_store.GetProfileInt("MainWindow", "LastComPort", 1), 12);
    EXPECT_EQ(m_store.GetProfileInt("MainWindow", "PassthroughModbusAddress", 0), -5);
    EXPECT_EQ(m_store.GetProfileString("MainWindow", "FirmwareFilename", ""), fileName);
    std::vector<uint8_t> read;
    ASSERT_TRUE(m_store.GetProfileBinary("MainWindow", "WindowPlacement", read));
    EXPECT_EQ(read, placement);
}

TEST_F(SettingsRegistryTest, MissingOrMistypedValuesGiveTheDefault)
{
    // SetUp has removed the key, so there is nothing to read yet.
    EXPECT_EQ(m_store.GetProfileInt("MainWindow", "LastComPort", 1), 1);
    EXPECT_EQ(m_store.GetProfileString("MainWindow", "FirmwareFilename", "none"), "none");
    std::vector<uint8_t> read;
    EXPECT_FALSE(m_store.GetProfileBinary("MainWindow", "WindowPlacement", read));

    // A number stored as text is not a number.
    ASSERT_TRUE(m_store.WriteProfileString("MainWindow", "LastComPort", "7"));
    // Getting the default 1 and not 7 shows that the text was not converted.
    EXPECT_EQ(m_store.GetProfileInt("MainWindow", "LastComPort", 1), 1);
}

TEST_F(SettingsRegistryTest, LocationNamesTheKey)
{
    EXPECT_EQ(m_store.FilePath(), "HKEY_CURRENT_USER\\Software\\Kestrana Corporation\\quillon-registry-test");
}

}  // namespace
}  // namespace quillon
