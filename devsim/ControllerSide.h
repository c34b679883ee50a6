#pragma once
#include <cstdint>
#include <vector>

namespace quillon {

class CDeviceLink;
class CModbusListener;
struct SimReport;

// The device before its bootloader runs: a Modbus RTU controller that waits
// for the pass-through request, or a device waiting for its reset coil.
class CControllerSide {
public:
    CControllerSide(CDeviceLink& link, CModbusListener& listener, SimReport& report);

    // Returns once [address, 0x65] + CRC arrived at 9600 baud and was answered
    // with the same four bytes.
    void AwaitPassthrough(uint8_t address);
    // Returns once the reset frame for address arrived at resetBaud.
    void AwaitReset(uint8_t address, uint32_t resetBaud);

private:
    // The next frame with a good CRC that arrived at the given baud rate.
    std::vector<uint8_t> NextFrameAt(uint32_t baud);

    CDeviceLink& m_link;
    CModbusListener& m_listener;
    SimReport& m_report;
};

// Request frames without their CRC, as the loader builds them.
std::vector<uint8_t> PassthroughRequest(uint8_t address);
std::vector<uint8_t> ResetRequestFrame(uint8_t address);

}  // namespace quillon
