/*
 * Gives the core tests a message box that records instead of showing, a disposable folder and a
 * builder for firmware bytes. The box and the folder tie their effect to object lifetime, while
 * the builder appends to one byte vector and returns itself, so the order of chained calls is the
 * order of the bytes. The multi-byte writers all end in U8, and a record's CRC is computed from
 * its data as it is appended.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "core/Crc16.h"

namespace quillon::test {

CRecordingMessageBox::CRecordingMessageBox()
{
    SetCurrentMessageBox(this);
}

CRecordingMessageBox::~CRecordingMessageBox()
{
    // This installs no box at all instead of putting an earlier one back, so two recording boxes
    // must not overlap in lifetime.
    SetCurrentMessageBox(nullptr);
}

MessageAnswer CRecordingMessageBox::Show(const std::string& text, MessageIcon icon,
                                         MessageButtons)
{
    m_texts.push_back(text);
    m_icons.push_back(icon);
    return m_answer;
}

CTempDir::CTempDir()
{
    // A fresh name: create_directory reports false for one that exists.
    std::random_device random;
    // An existing name only costs one attempt; other failures, such as a missing parent folder,
    // make create_directory throw at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("quillon-core-" + std::to_string(random()));
        if (std::filesystem::create_directory(path)) {
            m_strPath = path.string();
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

CTempDir::~CTempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_strPath, ignored);
}

std::string CTempDir::Write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(m_strPath) / relativePath;
    // The stream does not create folders, so a nested relativePath needs its parents made first.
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
    // Later minors add fields. Layout(3, 8, 5, 300) gives 00 00, 03 00, 08, 05 00 00 00, 2C 01 00
    // 00; below minor 3 the count is cut to 16 bits, so 65536 would be written as 0.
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
        // The cast wraps modulo 256: record 0 starts 1, 8, 15 and record 1 starts 32, 39, 46.
        // Neighbouring records therefore differ, but record 256 repeats record 0.
        data[j] = static_cast<uint8_t>(index * 31 + j * 7 + 1);
    }
    return data;
}

}  // namespace quillon::test
