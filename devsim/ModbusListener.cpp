#include "devsim/ModbusListener.h"

#include <algorithm>

#include "devsim/SimReport.h"
#include "modbus/ModbusCrc.h"

namespace quillon {

namespace {

// The gap that separates RTU frames; fixed at 1.75 ms above 19200 baud.
int64_t FrameGapNs(const LineSettings& line)
{
    return std::max<int64_t>(CharacterNanoseconds(line) * 7 / 2, 1750000);
}

bool HasGoodCrc(const uint8_t* frame, size_t length)
{
    const uint16_t crc = ModbusCrc16(frame, length - 2);
    return frame[length - 2] == (crc >> 8) && frame[length - 1] == (crc & 0xFF);
}

}  // namespace

std::optional<std::vector<uint8_t>> CModbusListener::Feed(const ReceivedByte& received, const LineSettings& line)
{
    if (received.m_nArrivalNs - m_nLastArrivalNs >= FrameGapNs(line) || m_buffer.size() >= kMaxFrame) {
        m_buffer.clear();
    }
    m_nLastArrivalNs = received.m_nArrivalNs;
    m_buffer.push_back(received.m_byte);
    std::optional<std::vector<uint8_t>> frame = TakeFrameEndingHere();
    if (frame) {
        m_report.m_modbusFrames.push_back({*frame, line});
    }
    return frame;
}

// The longest run of buffered bytes ending here with a good CRC (noise before
// a frame without a gap is dropped with it).
std::optional<std::vector<uint8_t>> CModbusListener::TakeFrameEndingHere()
{
    constexpr size_t kMinFrame = 4;  // address, function, CRC
    for (size_t start = 0; start + kMinFrame <= m_buffer.size(); ++start) {
        if (HasGoodCrc(m_buffer.data() + start, m_buffer.size() - start)) {
            std::vector<uint8_t> frame(m_buffer.begin() + static_cast<std::ptrdiff_t>(start), m_buffer.end());
            m_buffer.clear();
            return frame;
        }
    }
    return std::nullopt;
}

}  // namespace quillon
