/*
 * Builds demo firmware images in memory and frames single records with their CRC. MakeRandomImage
 * fills the scalar fields and the records first and asks DemoHeader for the text last, because
 * that text quotes the number of records.
 */
#include "devsim/KtcImage.h"

#include <random>

#include "core/Crc16.h"
#include "core/ProductCatalogue.h"

namespace quillon {

std::vector<uint8_t> RecordWireBytes(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes = data;
    // The CRC covers the data alone. 0x12AB is appended as 0x12, 0xAB, the opposite byte order to
    // the integers in the file.
    const uint16_t crc = CalcCrc16(data.data(), data.size());
    bytes.push_back(static_cast<uint8_t>(crc >> 8));
    bytes.push_back(static_cast<uint8_t>(crc & 0xFF));
    return bytes;
}

KtcImage MakeRandomImage(uint32_t productId, uint32_t recordCount, uint32_t recordSize, uint16_t minorVersion,
                         uint32_t seed)
{
    KtcImage image;
    image.m_nMinorVersion = minorVersion;
    image.m_nProductId = productId;
    image.m_nRecordSize = recordSize;
    // mt19937's output is fixed by the standard, so a seed names the same file everywhere.
    std::mt19937 generator(seed);
    image.m_records.resize(recordCount, std::vector<uint8_t>(recordSize));
    for (std::vector<uint8_t>& record : image.m_records) {
        for (uint8_t& byte : record) {
            // One generator step per byte, top 8 bits kept; another shift or fill order would
            // change the image a seed yields.
            byte = static_cast<uint8_t>(generator() >> 24);
        }
    }
    image.m_strHeader = DemoHeader(image);
    return image;
}

std::string DemoHeader(const KtcImage& image)
{
    return "Quillon demo firmware for " + std::string(GetProductName(image.m_nProductId)) + " (ProductId " +
           std::to_string(image.m_nProductId) + "): " + std::to_string(image.m_records.size()) + " records of " +
           std::to_string(image.m_nRecordSize) + " bytes, format 0." + std::to_string(image.m_nMinorVersion);
}

}  // namespace quillon
