#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "devsim/DeviceLink.h"

namespace quillon {

struct SimReport;

// Picks Modbus RTU frames out of the bytes the device receives: a frame ends
// where a run of bytes carries a good CRC, and a silence of 3.5 characters
// discards what came before it. Every frame found goes into the report.
class CModbusListener {
public:
    explicit CModbusListener(SimReport& report) : m_report(report) {}

    // The frame that this byte completes, if any.
    std::optional<std::vector<uint8_t>> Feed(const ReceivedByte& received, const LineSettings& line);

private:
    static constexpr size_t kMaxFrame = 256;

    std::optional<std::vector<uint8_t>> TakeFrameEndingHere();

    SimReport& m_report;
    std::vector<uint8_t> m_buffer;
    int64_t m_nLastArrivalNs = 0;
};

}  // namespace quillon
