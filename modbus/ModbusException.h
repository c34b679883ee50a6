#pragma once
#include <exception>
#include <string>

namespace quillon {

// A failed Modbus request: its status code and "<text> error[ #<code>]".
class CModbusException : public std::exception {
public:
    CModbusException(const std::string& text, int code);

    const char* what() const noexcept override;
    int GetCode() const { return m_nCode; }

private:
    int m_nCode;
    std::string m_strMessage;
};

}  // namespace quillon
