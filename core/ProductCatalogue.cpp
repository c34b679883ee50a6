/*
 * Answers product-specific questions by looking the ProductId up in one table, so a new product
 * needs a new row and a higher kMaxProductId. An id past the table gets a fallback row instead of
 * an error, which spares callers a check. The time estimates combine the product with the baud
 * rate and record count passed in, and the text helpers build on these lookups.
 */
#include "core/ProductCatalogue.h"

#include <cmath>
#include <cstdio>

namespace quillon {

namespace {

struct ProductRow {
    const char* m_pszName;
    bool m_bMeter;
    // Only a default: CommitImage applies it when no --baud was given.
    uint32_t m_nBootloaderBaud;
    uint8_t m_nAttentionResponse;
    uint32_t m_nResetFrameBaud;
    bool m_bHalfDuplexDetection;
};

// The highest valid index, not the row count. Raising it without adding a row leaves a zero-filled
// entry whose name is a null pointer.
constexpr uint32_t kMaxProductId = 19;

// Indexed by ProductId; row 0 stands for "no file loaded yet".
const ProductRow kProducts[kMaxProductId + 1] = {
    {"device", false, 9600, 0x00, 9600, true},
    {"Arvena", false, 9600, 0x00, 9600, true},
    {"Arvena Meter", true, 9600, 0x00, 9600, true},
    {"Switchyard", false, 9600, 0x00, 9600, true},
    {"Lumiro MPPT", false, 9600, 0x00, 9600, true},
    {"Arvena MPPT", false, 9600, 0xAA, 9600, true},
    {"Arvena MPPT", false, 9600, 0xAA, 9600, true},
    {"AVM-2", true, 9600, 0xAA, 9600, true},
    {"Arvena HV-MPPT", false, 9600, 0xAA, 9600, true},
    {"Arvena HV-MPPT", false, 9600, 0xAA, 9600, true},
    {"Caldix-MPPT", false, 9600, 0xAA, 9600, true},
    {"Vesk", false, 57600, 0xAA, 9600, false},
    {"NBX1", false, 9600, 0xAA, 9600, true},
    {"Caldix PWM", false, 9600, 0xAA, 9600, true},
    {"Tessaline", false, 9600, 0xAA, 9600, true},
    {"Tolka1", false, 57600, 0xAA, 115200, true},
    {"Vornex", false, 57600, 0xAA, 9600, true},
    {"Oberix-MPPT", false, 57600, 0xAA, 9600, true},
    {"Stackwell", false, 9600, 0xAA, 9600, true},
    {"Glimmora", false, 57600, 0xAA, 9600, true},
};

// Unknown ProductIds above the table behave like the newer products.
const ProductRow kUnknownProduct = {"device", false, 9600, 0xAA, 9600, true};

const ProductRow& Row(uint32_t productId)
{
    return productId <= kMaxProductId ? kProducts[productId] : kUnknownProduct;
}

constexpr uint32_t kMeterRecordsPerSecond = 13;
constexpr uint32_t kFastRecordsPerSecond = 95;
constexpr uint32_t kSlowRecordsPerSecond = 41;
constexpr uint32_t kFastBaud = 57600;

}  // namespace

const char* GetProductName(uint32_t productId)
{
    // Points to a string literal, so the result stays valid for the whole run.
    return Row(productId).m_pszName;
}

bool IsMeterProduct(uint32_t productId)
{
    return Row(productId).m_bMeter;
}

uint32_t DefaultBootloaderBaud(uint32_t productId)
{
    return Row(productId).m_nBootloaderBaud;
}

uint8_t AttentionResponseByte(uint32_t productId)
{
    return Row(productId).m_nAttentionResponse;
}

uint32_t ResetFrameBaud(uint32_t productId)
{
    return Row(productId).m_nResetFrameBaud;
}

bool DetectsHalfDuplex(uint32_t productId)
{
    return Row(productId).m_bHalfDuplexDetection;
}

uint32_t RecordsPerSecondEstimate(uint32_t productId, uint32_t baudRate)
{
    if (IsMeterProduct(productId)) {
        return kMeterRecordsPerSecond;
    }
    // The comparison is for equality, so any other rate, higher or lower, gets the slow figure.
    return baudRate == kFastBaud ? kFastRecordsPerSecond : kSlowRecordsPerSecond;
}

int EstimateMinutes(uint32_t productId, uint32_t baudRate, size_t recordCount)
{
    const float rate = static_cast<float>(RecordsPerSecondEstimate(productId, baudRate));
    // Rounds up to whole minutes: 5000 records at 41 per second take about 122 seconds, or 2.03
    // minutes, and give 3. No records give 0.
    const float minutes = std::ceil(static_cast<float>(recordCount) / rate / 60.0f);
    return static_cast<int>(std::lround(minutes));
}

std::string ReplaceProductPlaceholder(std::string text, uint32_t productId)
{
    const std::string name = GetProductName(productId);
    // The search resumes behind the inserted name, so a name containing "%p" could not make the
    // loop endless.
    for (size_t at = text.find("%p"); at != std::string::npos; at = text.find("%p", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

std::string EstimateText(uint32_t productId, uint32_t baudRate, size_t recordCount)
{
    const int minutes = EstimateMinutes(productId, baudRate, recordCount);
    // The longest result, with an 11-character int and the plural, is 49 characters plus the
    // terminator.
    char text[64];
    std::snprintf(text, sizeof text, "This will take approximately %i minute%s.", minutes,
                  minutes > 1 ? "s" : "");
    return text;
}

}  // namespace quillon
