#include "TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Crc16.h"

extern char** environ;

namespace quillon::test {

CRecordingMessageBox::CRecordingMessageBox()
{
    SetCurrentMessageBox(this);
}

CRecordingMessageBox::~CRecordingMessageBox()
{
    SetCurrentMessageBox(nullptr);
}

MessageAnswer CRecordingMessageBox::Show(const std::string& text, MessageIcon icon,
                                         MessageButtons)
{
    m_texts.push_back(text);
    m_icons.push_back(icon);
    return MessageAnswer::Ok;
}

CTempDir::CTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-core-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_strPath = pattern;
}

CTempDir::~CTempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
}

std::string CTempDir::Write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(m_strPath) / relativePath;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

CFirmwareBuilder& CFirmwareBuilder::Header(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return U8(0x1A);
}

CFirmwareBuilder& CFirmwareBuilder::U8(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

CFirmwareBuilder& CFirmwareBuilder::U16(uint16_t value)
{
    U8(static_cast<uint8_t>(value & 0xFF));
    return U8(static_cast<uint8_t>(value >> 8));
}

CFirmwareBuilder& CFirmwareBuilder::U32(uint32_t value)
{
    U16(static_cast<uint16_t>(value & 0xFFFF));
    return U16(static_cast<uint16_t>(value >> 16));
}

CFirmwareBuilder& CFirmwareBuilder::Layout(uint16_t minor, uint8_t recordSize, uint32_t productId,
                                           uint32_t count)
{
    U16(0).U16(minor);
    if (minor >= 2) {
        U8(recordSize);
    }
    if (minor >= 1) {
        U32(productId);
    }
    return minor >= 3 ? U32(count) : U16(static_cast<uint16_t>(count));
}

CFirmwareBuilder& CFirmwareBuilder::Record(const std::vector<uint8_t>& data, bool swapCrc)
{
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    const uint16_t crc = CalcCrc16(data.data(), data.size());
    const auto high = static_cast<uint8_t>(crc >> 8);
    const auto low = static_cast<uint8_t>(crc & 0xFF);
    return swapCrc ? U8(low).U8(high) : U8(high).U8(low);
}

CFirmwareBuilder& CFirmwareBuilder::Records(size_t count, uint8_t recordSize)
{
    for (size_t i = 0; i < count; ++i) {
        Record(RecordData(i, recordSize));
    }
    return *this;
}

std::vector<uint8_t> RecordData(size_t index, uint8_t recordSize)
{
    std::vector<uint8_t> data(recordSize);
    for (size_t j = 0; j < data.size(); ++j) {
        data[j] = static_cast<uint8_t>(index * 31 + j * 7 + 1);
    }
    return data;
}

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment)
{
    CTempDir outputs;
    const std::string outPath = outputs.Path() + "/out";
    const std::string errPath = outputs.Path() + "/err";
    const std::string path = std::string(QUILLON_BUILD_DIR) + "/" + program;

    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStrings(environment);
    for (char** e = environ; *e != nullptr; ++e) {
        envStrings.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    ProgramResult result;
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.m_nExitCode = WEXITSTATUS(status);
    }
    result.m_strOut = ReadAll(outPath);
    result.m_strErr = ReadAll(errPath);
    return result;
}

}  // namespace quillon::test
