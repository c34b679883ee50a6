/*
 * Starts the test server, takes its terminal path from the first line it prints and binds the COM
 * number to it; an empty path throws.
 */
#include "tests/modbus/ModbusServer.h"

#include <stdexcept>

namespace quillon::test {

ModbusServer::ModbusServer(int comNumber, const std::vector<std::string>& options)
    : m_process(BuildCommand("quillon-modbus-testserver", options)),
      m_strPath(m_process.ReadLine()),
      m_binding(comNumber, m_strPath)
{
    if (m_strPath.empty()) {
        throw std::runtime_error("the Modbus test server did not start");
    }
}

}  // namespace quillon::test
