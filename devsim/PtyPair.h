#pragma once
// A pseudo-terminal pair standing for a serial line: whoever plays the device
// (the simulated device, a test, the benchmark, the Modbus test server) works
// the master side, the code under test opens the slave by its path. The pair
// keeps a descriptor of its own to the slave, so the loader can close and
// reopen the port without the master seeing a hang-up (which would make every
// poll return at once).

#include <string>

#include "platform/UniqueFd.h"

namespace quillon {

class CPtyPair {
public:
    enum class SlaveLine {
        Raw,       // 9600 8N1, no echo or line editing, until the loader sets its own
        AsOpened,  // the system's defaults, for tests that check what the port sets
    };
    enum class MasterIo { Blocking, NonBlocking };

    // Throws CSystemError when no pseudo-terminal can be had; all or nothing.
    explicit CPtyPair(SlaveLine line = SlaveLine::Raw, MasterIo io = MasterIo::NonBlocking);

    int Master() const { return m_master.Get(); }
    int Slave() const { return m_slave.Get(); }
    const std::string& SlavePath() const { return m_strSlavePath; }
    bool IsOpen() const { return m_master.IsValid(); }

    // The device vanishes: the loader's reads fail from now on.
    void CloseMaster() { m_master.Close(); }
    // Both ends go.
    void Hangup();

private:
    UniqueFd m_master;
    UniqueFd m_slave;
    std::string m_strSlavePath;
};

}  // namespace quillon
