/*
 * Reads a firmware file front to back and hands out its header text and checked records. Open must
 * succeed before Read; Read then takes the fields in a fixed order, because the minor version read
 * early decides which later fields exist and how wide they are. Field readers report a fault by
 * storing a text in m_strError and returning false, while record readers throw CRecordError, which
 * Read converts into the same kind of text and a result of -1.
 */
#include "core/FirmwareFile.h"

#include <stdexcept>

#include "core/Crc16.h"

namespace quillon {

namespace {

constexpr size_t kHeaderBufferSize = 1024;
constexpr uint8_t kHeaderTerminator = 0x1A;
constexpr uint32_t kFixedRecordSize = 8;
constexpr uint32_t kMinProductId = 1;
constexpr uint32_t kMaxProductId = 19;
// Version 0.0 files carry no ProductId; their path tells a meter's firmware.
constexpr uint32_t kLegacyControllerProduct = 1;
constexpr uint32_t kLegacyMeterProduct = 2;

// A record-level failure; Read turns it into its error text.
class CRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

CFirmwareFile::~CFirmwareFile()
{
    Close();
}

bool CFirmwareFile::Open(const std::string& path)
{
    m_strError.clear();
    if (m_bOpen) {
        return false;
    }
    if (!m_file.Open(path, m_strError)) {
        return false;
    }
    m_bOpen = true;
    m_strPath = path;
    return true;
}

bool CFirmwareFile::Close()
{
    if (!m_bOpen) {
        return false;
    }
    m_file.Close();
    m_bOpen = false;
    return true;
}

// Returns false so that a reader can store its text and fail in one statement.
bool CFirmwareFile::Fail(const char* text)
{
    m_strError = text;
    return false;
}

int32_t CFirmwareFile::Read(std::string& header, std::deque<FirmwareRecord>& records)
{
    header.clear();
    if (!m_bOpen) {
        Fail("File is not open");
        return -1;
    }
    uint32_t minor = 0;
    uint32_t count = 0;
    // The || chain stops at the first failure, so its text is the one kept. It also fixes the read
    // order: each field starts where the one before it ended.
    if (!ReadHeader(header) || !ReadVersion(minor) || !ReadRecordSize(minor) ||
        !ReadProductId(minor) || !ReadRecordCount(minor, count)) {
        return -1;
    }
    // Cleared after the header fields pass, so a fault in those leaves the caller's records as
    // they were; a later fault leaves the records read up to then.
    records.clear();
    try {
        ReadRecords(count, records);
    } catch (const CRecordError& error) {
        m_strError = error.what();
        return -1;
    }
    if (!CheckEndOfFile()) {
        return -1;
    }
    return static_cast<int32_t>(count);
}

bool CFirmwareFile::ReadHeader(std::string& header)
{
    uint8_t buffer[kHeaderBufferSize];
    // The terminator counts towards the 1024 bytes, so the text is at most 1023 long; the
    // terminator is not copied into header.
    for (size_t i = 0; i < kHeaderBufferSize; ++i) {
        if (m_file.Read(&buffer[i], 1) != 1) {
            return Fail("Unexpected EOF reading file header");
        }
        if (buffer[i] == kHeaderTerminator) {
            header.assign(reinterpret_cast<const char*>(buffer), i);
            return true;
        }
    }
    return Fail("File header is too long");
}

bool CFirmwareFile::ReadLittleEndian(size_t size, uint32_t& value)
{
    uint8_t bytes[4] = {};
    if (m_file.Read(bytes, size) != size) {
        return false;
    }
    value = 0;
    // Size must be at most 4, the length of the buffer. The last byte goes in first: bytes 34 12
    // (hex) give 0x12, then 0x1234.
    for (size_t i = size; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return true;
}

bool CFirmwareFile::ReadVersion(uint32_t& minor)
{
    uint32_t major = 0;
    if (!ReadLittleEndian(2, major) || !ReadLittleEndian(2, minor)) {
        return Fail("Unexpected EOF");
    }
    // Major must be 0. Any minor is accepted, and those above 3 are read with the layout of 3.
    if (major > 0) {
        return Fail("File version does not match any file version that we understand; "
                    "do you need a newer Quillon?");
    }
    return true;
}

bool CFirmwareFile::ReadRecordSize(uint32_t minor)
{
    if (minor < 2) {
        m_nRecordSize = kFixedRecordSize;
        return true;
    }
    uint8_t size = 0;
    if (m_file.Read(&size, 1) != 1) {
        return Fail("Could not read record size byte");
    }
    m_nRecordSize = size;
    return true;
}

bool CFirmwareFile::ReadProductId(uint32_t minor)
{
    if (minor == 0) {
        // The search is case-sensitive and covers the whole path, directories included.
        m_nProductId = m_strPath.find("meter") != std::string::npos ? kLegacyMeterProduct
                                                                    : kLegacyControllerProduct;
        return true;
    }
    uint32_t productId = 0;
    if (!ReadLittleEndian(4, productId)) {
        return Fail("Unexpected EOF");
    }
    if (productId < kMinProductId || productId > kMaxProductId) {
        return Fail("Invalid product ID in the firmware file");
    }
    m_nProductId = productId;
    return true;
}

bool CFirmwareFile::ReadRecordCount(uint32_t minor, uint32_t& count)
{
    // The count is two bytes wide up to minor 2 and four from minor 3.
    if (!ReadLittleEndian(minor < 3 ? 2 : 4, count)) {
        return Fail("Unexpected EOF reading record count");
    }
    return true;
}

// Records are appended as they arrive, so memory follows the bytes actually in
// the file, never the count its header claims.
void CFirmwareFile::ReadRecords(uint32_t count, std::deque<FirmwareRecord>& records)
{
    for (uint32_t i = 0; i < count; ++i) {
        records.push_back(ReadRecord());
    }
}

FirmwareRecord CFirmwareFile::ReadRecord()
{
    // A record holds at most 16 data bytes. Refused where the records are
    // read, so every fault of the fields before them is reported first.
    if (m_nRecordSize > FirmwareRecord::kMaxDataLength) {
        throw CRecordError("Invalid record size in the firmware file (must be 1 to 16)");
    }
    FirmwareRecord record;
    record.m_nDataLength = m_nRecordSize;
    // A size of 0 reads nothing, which counts as reaching the end of the file.
    if (m_nRecordSize == 0 || m_file.Read(record.m_data, m_nRecordSize) != m_nRecordSize) {
        throw CRecordError("unexpected EOF reading record data");
    }
    uint8_t crc[2] = {};
    if (m_file.Read(crc, 2) != 2) {
        throw CRecordError("unexpected EOF reading record CRC");
    }
    // The CRC is stored high byte first, unlike the header fields: bytes 12 34 (hex) read as
    // 0x1234.
    record.m_nCrc = static_cast<uint16_t>((crc[0] << 8) | crc[1]);
    if (record.m_nCrc != CalcCrc16(record.m_data, m_nRecordSize)) {
        throw CRecordError("invalid record checksum");
    }
    return record;
}

bool CFirmwareFile::CheckEndOfFile()
{
    uint8_t extra = 0;
    // Reading one more byte must yield nothing, so a count lower than the number of records
    // present is caught here.
    if (m_file.Read(&extra, 1) != 0) {
        return Fail("Unexpected extra data in file (beyond last indicated record).");
    }
    return true;
}

}  // namespace quillon
