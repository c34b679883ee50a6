// Firmware files are read with other writers kept out, by UTF-8 name.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/ReadOnlyFile.h"
#include "platform/win/WinText.h"

namespace quillon {
namespace {

// Each test gets a fresh file of three bytes, and TearDown removes it. By then the test's local
// objects are gone and their handles closed, which matters on Windows, where an open file often
// cannot be deleted.
class ReadOnlyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A name outside the ANSI code page: only the wide calls find it.
        m_strPath = (std::filesystem::temp_directory_path() / std::filesystem::u8path("quillon-\xCE\xA9.ktc")).u8string();
        // u8path is needed because a plain narrow string would be read in the ANSI code page.
        std::ofstream(std::filesystem::u8path(m_strPath), std::ios::binary) << "abc";
    }
    void TearDown() override { std::filesystem::remove(std::filesystem::u8path(m_strPath)); }

    std::string m_strPath;
};

TEST_F(ReadOnlyFileTest, ReadsByUtf8Name)
{
    CReadOnlyFile file;
    std::string error;
    ASSERT_TRUE(file.Open(m_strPath, error)) << error;
    // Larger than the file, so Read has to report the 3 bytes it got and not the 8 asked for.
    uint8_t data[8] = {};
    EXPECT_EQ(file.Read(data, sizeof data), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), "abc");
    EXPECT_TRUE(CanReadPath(m_strPath));
    EXPECT_FALSE(CanReadPath(m_strPath + ".missing"));
}

TEST_F(ReadOnlyFileTest, AWriterKeepsTheReaderOut)
{
    // The writer shares both reading and writing, so the refusal can come only from the reader,
    // which does not accept a writer beside it.
    const HANDLE writer = ::CreateFileW(WidenUtf8(m_strPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CReadOnlyFile file;
    std::string error;
    EXPECT_FALSE(file.Open(m_strPath, error));
    EXPECT_EQ(error, "The file is being written by another program.");
    ::CloseHandle(writer);
    // The same object can be opened after a failed try, once the writer is gone.
    EXPECT_TRUE(file.Open(m_strPath, error)) << error;
}

TEST_F(ReadOnlyFileTest, AFolderIsRefused)
{
    CReadOnlyFile file;
    std::string error;
    // The folder exists, so this is not the "missing file" case.
    EXPECT_FALSE(file.Open(std::filesystem::temp_directory_path().u8string(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace quillon
