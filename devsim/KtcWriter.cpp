/*
 * Puts a KtcImage on disk in three steps: check it, build all the bytes in memory, then write and
 * rename. Serialise narrows numbers without complaint, so CheckLayout has to run before it. An
 * image that fails the check leaves the disk untouched.
 */
#include "devsim/KtcWriter.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace quillon {

namespace {

constexpr uint8_t kHeaderEnd = 0x1A;

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void CheckLayout(const KtcImage& image)
{
    // 0x1A ends the header in the file, so one inside the text would cut it short and make the
    // rest read as version fields.
    if (image.m_strHeader.size() > 1023 || image.m_strHeader.find(static_cast<char>(kHeaderEnd)) != std::string::npos) {
        throw std::runtime_error("the header text must be at most 1023 bytes without 0x1A");
    }
    if (image.m_nRecordSize < 1 || image.m_nRecordSize > 16) {
        throw std::runtime_error("the record size must be 1 to 16");
    }
    // These layouts have no field for the record size, so a reader could not learn of any other.
    if (image.m_nMinorVersion < 2 && image.m_nRecordSize != 8) {
        throw std::runtime_error("formats 0.0 and 0.1 have 8-byte records only");
    }
    // The count takes 2 bytes there; 65536 records would be written as a count of 0.
    if (image.m_nMinorVersion < 3 && image.m_records.size() > 0xFFFF) {
        throw std::runtime_error("formats before 0.3 hold at most 65535 records");
    }
    for (const std::vector<uint8_t>& record : image.m_records) {
        // Records are stored back to back without lengths, so a single odd one would shift all
        // that follow it.
        if (record.size() != image.m_nRecordSize) {
            throw std::runtime_error("every record must have the record size");
        }
    }
}

std::string Serialise(const KtcImage& image)
{
    std::string out = image.m_strHeader;
    out += static_cast<char>(kHeaderEnd);
    // The major version, 0, comes before the minor one.
    PutLittleEndian(out, 0, 2);
    PutLittleEndian(out, image.m_nMinorVersion, 2);
    if (image.m_nMinorVersion >= 2) {
        PutLittleEndian(out, image.m_nRecordSize, 1);
    }
    if (image.m_nMinorVersion >= 1) {
        PutLittleEndian(out, image.m_nProductId, 4);
    }
    PutLittleEndian(out, static_cast<uint32_t>(image.m_records.size()), image.m_nMinorVersion >= 3 ? 4 : 2);
    for (const std::vector<uint8_t>& record : image.m_records) {
        const std::vector<uint8_t> wire = RecordWireBytes(record);
        out.append(wire.begin(), wire.end());
    }
    return out;
}

}  // namespace

void WriteKtcFile(const std::string& path, const KtcImage& image)
{
    CheckLayout(image);
    const std::string content = Serialise(image);
    // Written beside the target and renamed, so a reader never sees half a file.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes what is still buffered, so the test after it also catches an error that
        // shows up only then, such as a full disk.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw std::runtime_error("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot rename " + temporary + " to " + path);
    }
}

}  // namespace quillon
