/*
 * Turns a firmware file into a KtcImage and refuses what departs from the layout. The file is read
 * whole into one cursor, and the parse functions pull bytes from it in file order, so the order of
 * the calls is the file format. Failures travel as std::runtime_error, and ReadKtcFile puts the
 * path in front of the message.
 */
#include "devsim/KtcReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/Crc16.h"

namespace quillon {

namespace {

class CByteCursor {
public:
    explicit CByteCursor(std::string content) : m_strContent(std::move(content)) {}

    uint32_t LittleEndian(int bytes, const char* what)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // The first byte read is the lowest: 0x34, 0x12 gives 0x1234. The 32-bit result has
            // room for at most 4 bytes.
            value |= static_cast<uint32_t>(Byte(what)) << (8 * i);
        }
        return value;
    }
    uint8_t Byte(const char* what)
    {
        if (m_nPos >= m_strContent.size()) {
            throw std::runtime_error(std::string("unexpected end of file in ") + what);
        }
        return static_cast<uint8_t>(m_strContent[m_nPos++]);
    }
    bool AtEnd() const { return m_nPos == m_strContent.size(); }

private:
    std::string m_strContent;
    size_t m_nPos = 0;
};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(std::string("cannot open: ") + std::strerror(errno));
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReadHeader(CByteCursor& cursor, KtcImage& image)
{
    for (uint8_t byte = cursor.Byte("the header"); byte != 0x1A; byte = cursor.Byte("the header")) {
        // Tested before the append, so 1023 characters are accepted and one more throws. The 0x1A
        // that ends the header is consumed but not stored.
        if (image.m_strHeader.size() == 1023) {
            throw std::runtime_error("header too long");
        }
        image.m_strHeader += static_cast<char>(byte);
    }
}

std::vector<uint8_t> ReadRecord(CByteCursor& cursor, uint32_t recordSize)
{
    std::vector<uint8_t> data(recordSize);
    for (uint8_t& byte : data) {
        byte = cursor.Byte("record data");
    }
    // The high byte gets a statement of its own: both calls advance the cursor, and the operands
    // of | have no fixed order of evaluation.
    const uint32_t crc = cursor.Byte("a record CRC") << 8;
    if ((crc | cursor.Byte("a record CRC")) != CalcCrc16(data.data(), data.size())) {
        throw std::runtime_error("invalid record checksum");
    }
    return data;
}

KtcImage Parse(CByteCursor& cursor, const std::string& path)
{
    KtcImage image;
    ReadHeader(cursor, image);
    if (cursor.LittleEndian(2, "the version") != 0) {
        throw std::runtime_error("unknown major version");
    }
    image.m_nMinorVersion = static_cast<uint16_t>(cursor.LittleEndian(2, "the version"));
    // Before minor version 2 the file holds no size byte, so nothing may be consumed here and the
    // size is 8.
    image.m_nRecordSize = image.m_nMinorVersion >= 2 ? cursor.Byte("the record size") : 8;
    if (image.m_nRecordSize < 1 || image.m_nRecordSize > 16) {
        throw std::runtime_error("record size outside 1 to 16");
    }
    // Format 0.0 names no product; the folder or file name tells a meter's firmware.
    image.m_nProductId = image.m_nMinorVersion >= 1 ? cursor.LittleEndian(4, "the ProductId")
                         : path.find("meter") != std::string::npos ? 2 : 1;
    const uint32_t count = cursor.LittleEndian(image.m_nMinorVersion >= 3 ? 4 : 2, "the record count");
    // The count is not used to reserve memory; one larger than the file can fill ends in the
    // cursor's end-of-file error.
    for (uint32_t i = 0; i < count; ++i) {
        image.m_records.push_back(ReadRecord(cursor, image.m_nRecordSize));
    }
    if (!cursor.AtEnd()) {
        throw std::runtime_error("extra data after the last record");
    }
    return image;
}

}  // namespace

KtcImage ReadKtcFile(const std::string& path)
{
    try {
        CByteCursor cursor(ReadWhole(path));
        return Parse(cursor, path);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

}  // namespace quillon
