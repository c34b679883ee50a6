#pragma once
// Addresses on a Modbus serial line: 1 to 247 each name one device; 0 is the
// broadcast, which every device takes and none answers.

#include <cstdint>

namespace quillon {

constexpr int32_t kModbusBroadcastAddress = 0;
constexpr int32_t kMinModbusDeviceAddress = 1;
constexpr int32_t kMaxModbusDeviceAddress = 247;

// One device that answers: a controller to put into pass-through.
constexpr bool IsModbusDeviceAddress(int64_t address)
{
    return address >= kMinModbusDeviceAddress && address <= kMaxModbusDeviceAddress;
}

// Where a request may go: one device or the broadcast (a reset frame, a
// service request).
constexpr bool IsModbusRequestAddress(int64_t address)
{
    return address == kModbusBroadcastAddress || IsModbusDeviceAddress(address);
}

}  // namespace quillon
