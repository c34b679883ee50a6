#pragma once
#include <string>

#include "platform/UniqueFd.h"

namespace quillon {

// The device's pseudo-terminal. The device keeps a descriptor of its own to
// the slave so that the loader can close and reopen the port without the
// master seeing a hang-up (which would make every poll return at once).
class CPtyPair {
public:
    CPtyPair();  // throws CSystemError; all or nothing

    int Master() const { return m_master.Get(); }
    int Slave() const { return m_slave.Get(); }
    const std::string& SlavePath() const { return m_strSlavePath; }
    bool IsOpen() const { return m_master.IsValid(); }

    // Hangs up the line: the loader's reads fail from now on.
    void Hangup();

private:
    UniqueFd m_master;
    UniqueFd m_slave;
    std::string m_strSlavePath;
};

}  // namespace quillon
