#pragma once
// The loaded file as the rest of the system sees it; LoadFirmwareFile fills a
// scratch image and commits it into the options record only on success.

#include <cstdint>
#include <deque>
#include <string>

#include "core/FirmwareRecord.h"

namespace quillon {

struct FirmwareImage {
    std::string m_strFileHeader;
    uint32_t m_nProductId = 0;
    std::deque<FirmwareRecord> m_records;
};

}  // namespace quillon
