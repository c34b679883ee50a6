#pragma once
// What a desktop shows for a serial device: the product name udev knows for it.

#include <string>

namespace quillon {

// The device's product name (e.g. "FT232R USB UART"), or its vendor's name when
// no product name is known, or empty when udev knows neither.
std::string UdevDisplayName(const std::string& ttyName);

// udev's "_ENC" form of a property: "\x20" and the like become the bytes.
std::string DecodeUdevString(const std::string& encoded);

}  // namespace quillon
