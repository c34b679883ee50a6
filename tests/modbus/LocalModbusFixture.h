#pragma once
// A CLocalModbus on a pseudo-terminal whose master end the test plays.

#include "modbus/LocalModbus.h"
#include "tests/modbus/ComBinding.h"
#include "tests/modbus/CrcFrame.h"
#include "tests/support/PtyPair.h"
#include "tests/modbus/ScriptedPeer.h"

#include <gtest/gtest.h>

namespace quillon::test {

constexpr int kScriptedCom = 201;

class LocalModbusFixture : public ::testing::Test {
protected:
    LocalModbusFixture() : m_binding(kScriptedCom, m_line.SlavePath()) {}

    // Opens the master the way the programming run does (9600 8N2, 500 ms).
    void OpenMaster(int mode = MODBUS_MODE_RTU)
    {
        m_modbus.SetMode(mode);
        m_modbus.SetPort(kScriptedCom);
        m_modbus.SetStopBits(2);
        m_modbus.SetResponseTimeout(500);
        m_modbus.SetInterCharTimeout(20);
        ASSERT_TRUE(m_modbus.Open(9600, 0)) << m_modbus.GetOpenErrorText();
    }

    PtyPair m_line;
    ComBinding m_binding;
    CLocalModbus m_modbus;
};

}  // namespace quillon::test
