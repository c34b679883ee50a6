#pragma once
// Shared fixtures of the core tests: a recording message box, a temporary
// folder and a byte-by-byte firmware file builder.

#include <cstdint>
#include <string>
#include <vector>

#include "core/MessageBox.h"

namespace quillon::test {

// Records every box shown while it is installed; each is answered m_answer.
class CRecordingMessageBox : public IMessageBox {
public:
    CRecordingMessageBox();
    ~CRecordingMessageBox() override;
    CRecordingMessageBox(const CRecordingMessageBox&) = delete;
    CRecordingMessageBox& operator=(const CRecordingMessageBox&) = delete;

    MessageAnswer Show(const std::string& text, MessageIcon icon, MessageButtons buttons) override;

    std::vector<std::string> m_texts;
    std::vector<MessageIcon> m_icons;
    MessageAnswer m_answer = MessageAnswer::Ok;
};

// A fresh folder, removed with its contents at the end.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string Write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const;

private:
    std::string m_strPath;
};

// Builds a firmware file field by field, little-endian except record CRCs.
class CFirmwareBuilder {
public:
    CFirmwareBuilder& Header(const std::string& text);  // text then 0x1A
    CFirmwareBuilder& U8(uint8_t value);
    CFirmwareBuilder& U16(uint16_t value);
    CFirmwareBuilder& U32(uint32_t value);
    // The version words and the fields that version holds.
    CFirmwareBuilder& Layout(uint16_t minor, uint8_t recordSize, uint32_t productId,
                             uint32_t count);
    // Data bytes, then CRC high byte, then low byte (swapped when asked).
    CFirmwareBuilder& Record(const std::vector<uint8_t>& data, bool swapCrc = false);
    CFirmwareBuilder& Records(size_t count, uint8_t recordSize);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> RecordData(size_t index, uint8_t recordSize);

}  // namespace quillon::test
