#include "tests/modbus/ModbusServer.h"

#include <stdexcept>

namespace quillon::test {

namespace {

std::vector<std::string> ServerCommand(const std::vector<std::string>& options)
{
    std::vector<std::string> argv{BuildProgram("quillon-modbus-testserver")};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

}  // namespace

ModbusServer::ModbusServer(int comNumber, const std::vector<std::string>& options)
    : m_process(ServerCommand(options)),
      m_strPath(m_process.ReadLine()),
      m_binding(comNumber, m_strPath)
{
    if (m_strPath.empty()) {
        throw std::runtime_error("the Modbus test server did not start");
    }
}

}  // namespace quillon::test
