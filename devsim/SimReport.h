#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devsim/ChaosPlan.h"
#include "devsim/LineSettings.h"

namespace quillon {

struct ModbusFrameSeen {
    std::vector<uint8_t> m_bytes;
    LineSettings m_line;
};

// What the device saw and did; printed as one JSON line when it exits.
struct SimReport {
    uint32_t m_nRecordsAccepted = 0;
    uint32_t m_nRecordsExpected = 0;
    uint32_t m_nRetriesCaused = 0;
    uint32_t m_nErrorsCaused = 0;
    uint32_t m_nCrcErrors = 0;
    uint32_t m_nAttentionBytes = 0;     // 0xFE received in the handshake
    uint32_t m_nAttentionAnswered = 0;  // of those, answered
    std::optional<bool> m_imageMatched;  // unknown without an expected file
    std::optional<uint32_t> m_firstMismatch;  // 1-based record number
    std::optional<uint8_t> m_finalStatus;     // only when sent
    LineSettings m_line;
    std::vector<ModbusFrameSeen> m_modbusFrames;
    bool m_bResetReceived = false;
    bool m_bPassthrough = false;
    bool m_bHalfDuplex = false;
    bool m_bHungUp = false;
    bool m_bTimedOut = false;
    int m_nSignal = 0;
    std::optional<ChaosReport> m_chaos;

    std::string ToJson() const;
};

// "01 65 A1 B2": the form frames take in the report and in logs.
std::string HexBytes(const std::vector<uint8_t>& bytes);
std::string HexByte(uint8_t byte);  // "0x90"

}  // namespace quillon
