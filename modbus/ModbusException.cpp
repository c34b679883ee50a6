/*
 * Builds the whole message in the constructor, so what() only hands out a pointer valid while the
 * exception lives unchanged.
 */
#include "modbus/ModbusException.h"

namespace quillon {

CModbusException::CModbusException(const std::string& text, int code)
    : m_nCode(code), m_strMessage(text + " error")
{
    if (code != 0) {
        m_strMessage += " #" + std::to_string(code);
    }
}

const char* CModbusException::what() const noexcept
{
    return m_strMessage.c_str();
}

}  // namespace quillon
