/*
 * Turns a status into fixed English text. Codes below 0x8000 are looked up as transport results;
 * from there on the base is subtracted and the rest is looked up as a device's exception code.
 */
#include "modbus/ModbusStatus.h"

namespace quillon {

namespace {

const char* TransportText(int status)
{
    switch (status) {
    case MODBUS_OK: return "okay";
    case MODBUS_TIMEOUT: return "time out error";
    case MODBUS_INVALID_RESPONSE: return "invalid response from device";
    case MODBUS_CRC_ERROR: return "CRC error";
    case MODBUS_WRITE_ERROR: return "write communication error";
    case MODBUS_READ_ERROR: return "read communication error";
    case MODBUS_PORT_NOT_OPEN: return "comm port not opened";
    case MODBUS_LOCK_TIMEOUT: return "critical section lock time-out error";
    // MODBUS_BAD_COUNT has no case above, so a refused register count reads "unknown error".
    default: return "unknown error";
    }
}

const char* ExceptionText(int code)
{
    switch (code) {
    case 1: return "illegal function";
    case 2: return "illegal data address";
    case 3: return "illegal data value";
    case 4: return "slave device failure";
    case 5: return "acknowledge";
    case 6: return "slave device busy";
    case 8: return "memory parity error";
    case 10: return "gateway path unavailable";
    case 11: return "gateway target device failed to respond";
    // The number is still printed beside this word, so code 9 appears as "9 (unknown)".
    default: return "unknown";
    }
}

}  // namespace

std::string ModbusStatusText(int status)
{
    if (status < MODBUS_EXCEPTION_BASE) {
        return TransportText(status);
    }
    // 0x8002 gives code 2, shown as "2 (illegal data address)".
    const int code = status - MODBUS_EXCEPTION_BASE;
    return "Modbus device return an exception code " + std::to_string(code) + " (" +
           ExceptionText(code) + ")";
}

}  // namespace quillon
