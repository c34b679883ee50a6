#pragma once
// Status codes of the Modbus master: 0 for success, small positive codes for
// transport failures, 0x8000 plus the exception code for an exception response.

#include <string>

namespace quillon {

constexpr int MODBUS_OK = 0;
constexpr int MODBUS_TIMEOUT = 1;
constexpr int MODBUS_INVALID_RESPONSE = 2;
constexpr int MODBUS_CRC_ERROR = 3;
constexpr int MODBUS_WRITE_ERROR = 8;
constexpr int MODBUS_READ_ERROR = 9;
constexpr int MODBUS_PORT_NOT_OPEN = 10;
constexpr int MODBUS_LOCK_TIMEOUT = 11;
constexpr int MODBUS_BAD_COUNT = 1000;
constexpr int MODBUS_EXCEPTION_BASE = 0x8000;

// The fixed text of a status; never fails ("unknown error" for codes without one).
std::string ModbusStatusText(int status);

}  // namespace quillon
