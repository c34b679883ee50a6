/*
 * Cuts the server's raw bytes into TLS records, and the content of handshake records into
 * handshake messages, keeping whatever is incomplete for the next call. Take feeds TakeRecords,
 * which runs TakeMessages after every whole record. What is found is kept in flags that are set
 * and not cleared again, so each handshake needs a fresh object. Reading stops at the first sign
 * of encryption or of something that is not TLS.
 */
#include "network/win/ServerHandshakeWatch.h"

namespace quillon {

namespace {

// TLS records: a content type, a version (3.x for every TLS), a length.
constexpr size_t kRecordHeader = 5;
constexpr uint8_t kChangeCipherSpec = 20;
constexpr uint8_t kApplicationData = 23;
constexpr uint8_t kHandshake = 22;
constexpr uint8_t kFirstRecordType = 20;
constexpr uint8_t kLastRecordType = 23;
constexpr size_t kMaxRecordLength = 16384 + 2048;
// Handshake messages: a type and a 24-bit length.
constexpr size_t kMessageHeader = 4;
constexpr uint8_t kCertificateRequest = 13;
// More than any server's clear handshake needs (its certificates included).
constexpr size_t kMaxMessages = 1 << 17;

}  // namespace

void CServerHandshakeWatch::Take(const uint8_t* data, size_t length)
{
    if (length == 0)
        return;
    m_bHeard = true;
    // Nothing is stored once the verdict is in, so a long exchange does not make the buffers grow.
    if (m_bNotTls || m_bEncrypted)
        return;
    m_records.insert(m_records.end(), data, data + length);
    TakeRecords();
}

void CServerHandshakeWatch::TakeRecords()
{
    while (!m_records.empty() && !m_bEncrypted) {
        // A telnet server's first byte is 0xFF, a text's a letter: one byte tells.
        if (m_records[0] < kFirstRecordType || m_records[0] > kLastRecordType ||
            (m_records.size() > 1 && m_records[1] != 3)) {
            m_bNotTls = true;
            return;
        }
        if (m_records.size() < kRecordHeader)
            return;
        // The length is big-endian and leaves out the header: 0x01 0x2C is 300, so this record is
        // whole at 305 bytes.
        const size_t length = static_cast<size_t>(m_records[3]) << 8 | m_records[4];
        if (length > kMaxRecordLength) {
            m_bNotTls = true;
            return;
        }
        if (m_records.size() < kRecordHeader + length)
            return;
        const uint8_t type = m_records[0];
        if (type == kHandshake)
            m_messages.insert(m_messages.end(), m_records.begin() + kRecordHeader,
                              m_records.begin() + static_cast<std::ptrdiff_t>(kRecordHeader + length));
        // Too many bytes of unfinished messages end the watch just as encryption does, which
        // bounds m_messages.
        m_bEncrypted = type == kChangeCipherSpec || type == kApplicationData || m_messages.size() > kMaxMessages;
        m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(kRecordHeader + length));
        TakeMessages();
    }
}

void CServerHandshakeWatch::TakeMessages()
{
    while (m_messages.size() >= kMessageHeader) {
        const size_t length = static_cast<size_t>(m_messages[1]) << 16 | static_cast<size_t>(m_messages[2]) << 8 |
                              m_messages[3];
        // A message may span several records, so its start waits here: length bytes 0, 1, 2 mean
        // 258, and 262 bytes must be held.
        if (m_messages.size() < kMessageHeader + length)
            return;
        m_bAsked = m_bAsked || m_messages[0] == kCertificateRequest;
        m_messages.erase(m_messages.begin(), m_messages.begin() + static_cast<std::ptrdiff_t>(kMessageHeader + length));
    }
}

}  // namespace quillon
