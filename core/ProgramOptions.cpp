#include "core/ProgramOptions.h"

namespace quillon {

ProgramOptions::ProgramOptions(const ProgramOptions& other)
{
    *this = other;
}

// The header text is display-only and stays with the record it was loaded
// into; a run's copy has no use for it.
ProgramOptions& ProgramOptions::operator=(const ProgramOptions& other)
{
    if (this == &other) {
        return *this;
    }
    m_strVersion = other.m_strVersion;
    m_strFirmwareFile = other.m_strFirmwareFile;
    m_nComPort = other.m_nComPort;
    m_nBaudRate = other.m_nBaudRate;
    m_bBaudRateGiven = other.m_bBaudRateGiven;
    m_nProductId = other.m_nProductId;
    m_nPassthroughAddress = other.m_nPassthroughAddress;
    m_records = other.m_records;
    m_bFileGiven = other.m_bFileGiven;
    m_bComPortGiven = other.m_bComPortGiven;
    m_bCloseAfterGiven = other.m_bCloseAfterGiven;
    m_nCloseAfterMs = other.m_nCloseAfterMs;
    m_nAttentionResponses = other.m_nAttentionResponses;
    m_resetRequest = other.m_resetRequest;
    m_nExitCode = other.m_nExitCode;
    return *this;
}

}  // namespace quillon
