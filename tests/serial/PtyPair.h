#pragma once
// A pseudo-terminal pair: the test plays the device on the master side, the
// port under test opens the slave by its path.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace quillon::test {

class PtyPair {
public:
    PtyPair();  // fails the current test when no pty is available

    const std::string& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master.Get(); }
    int SlaveFd() const { return m_slave.Get(); }  // for reading the line settings back
    void CloseMaster() { m_master.Close(); }

    void Write(const std::vector<uint8_t>& bytes);
    // Reads until `count` bytes arrived or the deadline passed.
    std::vector<uint8_t> Read(size_t count, int deadlineMs = 5000);

private:
    UniqueFd m_master;
    UniqueFd m_slave;
    std::string m_slavePath;
};

// Bytes 0, 1, 2, ... (mod 256).
std::vector<uint8_t> CountingBytes(size_t count, uint8_t first = 0);

// The whole content of a file.
std::string ReadFileText(const std::string& path);

}  // namespace quillon::test
