#pragma once
// Everything keyed by a ProductId lives here; no other code compares ProductIds
// with literals.

#include <cstdint>
#include <string>

namespace quillon {

const char* GetProductName(uint32_t productId);
bool IsMeterProduct(uint32_t productId);
uint32_t DefaultBootloaderBaud(uint32_t productId);
uint8_t AttentionResponseByte(uint32_t productId);
uint32_t ResetFrameBaud(uint32_t productId);
bool DetectsHalfDuplex(uint32_t productId);
uint32_t RecordsPerSecondEstimate(uint32_t productId, uint32_t baudRate);
int EstimateMinutes(uint32_t productId, uint32_t baudRate, size_t recordCount);
// Every "%p" of the text replaced by the product's name.
std::string ReplaceProductPlaceholder(std::string text, uint32_t productId);
// "This will take approximately %i minute%s."
std::string EstimateText(uint32_t productId, uint32_t baudRate, size_t recordCount);

}  // namespace quillon
