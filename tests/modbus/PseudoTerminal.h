#pragma once
// A raw pseudo-terminal pair whose master end plays the device. The slave end
// stays open too, so the master never sees a hang-up between the master
// program's opens.

#include "platform/UniqueFd.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::test {

class PseudoTerminal {
public:
    PseudoTerminal();

    int Master() const { return m_master.Get(); }
    const std::string& SlavePath() const { return m_strSlavePath; }

    // Reads exactly n bytes (fewer when timeoutMs passes first).
    std::vector<uint8_t> Read(size_t n, int timeoutMs = 5000);
    // Everything the master end has received so far.
    std::vector<uint8_t> ReadPending();
    void Write(const std::vector<uint8_t>& bytes);

private:
    UniqueFd m_master;
    UniqueFd m_slave;
    std::string m_strSlavePath;
};

// Names the pseudo-terminal's slave as COM<n> for the life of the object.
class ComBinding {
public:
    ComBinding(int comNumber, const std::string& devicePath);
    ~ComBinding();
    ComBinding(const ComBinding&) = delete;
    ComBinding& operator=(const ComBinding&) = delete;

private:
    std::string m_strVariable;
};

// The frame with its CRC-16/MODBUS appended (low byte of the standard value first).
std::vector<uint8_t> WithCrc(std::vector<uint8_t> frame);

}  // namespace quillon::test
