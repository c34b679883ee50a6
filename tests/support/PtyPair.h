#pragma once
// A pseudo-terminal pair: the test plays the device on the master side, the
// code under test opens the slave by its path. The slave end stays open too,
// so the master never sees a hang-up between the opens of the code under test.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace quillon::test {

class PtyPair {
public:
    enum class SlaveMode {
        AsOpened,  // the system's defaults, for tests that check what the port sets
        Raw,       // no echo or line editing before the code under test sets its own
    };

    explicit PtyPair(SlaveMode mode = SlaveMode::Raw);  // throws when no pty is available

    const std::string& SlavePath() const { return m_strSlavePath; }
    int MasterFd() const { return m_master.Get(); }
    int SlaveFd() const { return m_slave.Get(); }  // for reading the line settings back
    void CloseMaster() { m_master.Close(); }       // the device vanishes

    void Write(const std::vector<uint8_t>& bytes);
    // Reads until `count` bytes arrived or the deadline passed.
    std::vector<uint8_t> Read(size_t count, int timeoutMs = 5000);
    // Everything the master end has received so far.
    std::vector<uint8_t> ReadPending();

private:
    UniqueFd m_master;
    UniqueFd m_slave;
    std::string m_strSlavePath;
};

}  // namespace quillon::test
