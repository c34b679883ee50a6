#pragma once
// The options record: every setting of a programming run. One instance lives in
// the application object; pages hold a pointer; each run works on a copy.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/FirmwareRecord.h"

namespace quillon {

struct ProgramOptions {
    std::string m_strVersion;
    std::string m_strFirmwareFile;
    int32_t m_nComPort = 1;
    uint32_t m_nBaudRate = 9600;
    bool m_bBaudRateGiven = false;
    uint32_t m_nProductId = 0;
    int32_t m_nPassthroughAddress = 0;
    std::string m_strFileHeader;
    std::deque<FirmwareRecord> m_records;
    bool m_bFileGiven = false;
    bool m_bComPortGiven = false;
    bool m_bCloseAfterGiven = false;
    uint64_t m_nCloseAfterMs = 0;
    uint32_t m_nAttentionResponses = 1;
    std::vector<uint8_t> m_resetRequest;
    int32_t m_nExitCode = 0;

    ProgramOptions() = default;
    // A copy takes every field but the header text, which it leaves as it was
    // (a run's copy therefore has an empty header).
    ProgramOptions(const ProgramOptions& other);
    ProgramOptions& operator=(const ProgramOptions& other);
};

}  // namespace quillon
