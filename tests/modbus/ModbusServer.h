#pragma once
// The libmodbus test server on its own pseudo-terminal, named as COM<n>.

#include "tests/support/ChildProcess.h"
#include "tests/modbus/ComBinding.h"

#include <string>
#include <vector>

namespace quillon::test {

class ModbusServer {
public:
    explicit ModbusServer(int comNumber, const std::vector<std::string>& options = {});

    const std::string& Path() const { return m_strPath; }

private:
    CChildProcess m_process;
    std::string m_strPath;
    ComBinding m_binding;
};

}  // namespace quillon::test
