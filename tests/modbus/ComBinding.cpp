/*
 * Sets the environment variable QUILLON_COM<n> (201 gives QUILLON_COM201) to a device path,
 * replacing any value, and unsets it on destruction.
 */
#include "tests/modbus/ComBinding.h"

#include <cstdlib>

namespace quillon::test {

ComBinding::ComBinding(int comNumber, const std::string& devicePath)
    : m_strVariable("QUILLON_COM" + std::to_string(comNumber))
{
    ::setenv(m_strVariable.c_str(), devicePath.c_str(), 1);
}

ComBinding::~ComBinding()
{
    ::unsetenv(m_strVariable.c_str());
}

}  // namespace quillon::test
