#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// A firmware file's content as the simulated device and its tools see it.
struct KtcImage {
    std::string m_strHeader;
    uint16_t m_nMinorVersion = 3;
    uint32_t m_nProductId = 1;
    uint32_t m_nRecordSize = 8;
    std::vector<std::vector<uint8_t>> m_records;  // data bytes of each record, without CRC
};

// A record as it goes on the wire: data, then CRC-16 high byte, low byte.
std::vector<uint8_t> RecordWireBytes(const std::vector<uint8_t>& data);

// An image with pseudo-random record data; the same seed gives the same image.
KtcImage MakeRandomImage(uint32_t productId, uint32_t recordCount, uint32_t recordSize, uint16_t minorVersion,
                         uint32_t seed);

// "Quillon demo firmware for <product> (ProductId N): R records of S bytes, format 0.M".
std::string DemoHeader(const KtcImage& image);

}  // namespace quillon
