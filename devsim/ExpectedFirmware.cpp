/*
 * Loads a firmware file through CFirmwareFile and copies its header, product id and records into a
 * KtcImage.
 */
#include "devsim/ExpectedFirmware.h"

#include <deque>
#include <stdexcept>

#include "core/FirmwareFile.h"

namespace quillon {

namespace {

KtcImage ToImage(std::string header, uint32_t productId, const std::deque<FirmwareRecord>& records)
{
    KtcImage image;
    image.m_strHeader = std::move(header);
    image.m_nProductId = productId;
    // The first record sets the nominal size, while each record keeps its own length below. With
    // no records the image's default size stays.
    if (!records.empty()) {
        image.m_nRecordSize = records.front().m_nDataLength;
    }
    for (const FirmwareRecord& record : records) {
        image.m_records.emplace_back(record.m_data, record.m_data + record.m_nDataLength);
    }
    return image;
}

}  // namespace

KtcImage ReadExpectedFirmware(const std::string& path)
{
    CFirmwareFile file;
    std::string header;
    std::deque<FirmwareRecord> records;
    // Read is skipped when Open fails; either failure takes its reason from the reader.
    if (!file.Open(path) || file.Read(header, records) < 0) {
        throw std::runtime_error("cannot read firmware file " + path + ": " + file.GetLastErrorText());
    }
    return ToImage(std::move(header), file.m_nProductId, records);
}

}  // namespace quillon
