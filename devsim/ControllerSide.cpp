/*
 * Plays the device until its bootloader takes over. Bytes from the link go through the listener
 * until it yields a frame at the wanted rate, which is compared with a request built here; a match
 * is noted in the report, and only the pass-through request is answered.
 */
#include "devsim/ControllerSide.h"

#include <algorithm>

#include "devsim/DeviceLink.h"
#include "devsim/ModbusListener.h"
#include "devsim/SimReport.h"

namespace quillon {

namespace {

constexpr uint32_t kControllerBaud = 9600;
constexpr uint8_t kPassthroughFunction = 0x65;
constexpr uint8_t kWriteSingleCoil = 0x05;

bool IsFrame(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& request)
{
    // The two extra bytes are the CRC, which the listener has already checked, so only the size
    // and the request bytes are compared.
    return frame.size() == request.size() + 2 && std::equal(request.begin(), request.end(), frame.begin());
}

}  // namespace

std::vector<uint8_t> PassthroughRequest(uint8_t address)
{
    return {address, kPassthroughFunction};
}

std::vector<uint8_t> ResetRequestFrame(uint8_t address)
{
    return {address, kWriteSingleCoil, 0x00, 0xFF, 0xFF, 0x00};
}

CControllerSide::CControllerSide(CDeviceLink& link, CModbusListener& listener, SimReport& report)
    : m_link(link), m_listener(listener), m_report(report)
{
}

void CControllerSide::AwaitPassthrough(uint8_t address)
{
    std::vector<uint8_t> frame;
    do {
        frame = NextFrameAt(kControllerBaud);
    } while (!IsFrame(frame, PassthroughRequest(address)));
    for (uint8_t byte : frame) {
        m_link.Send(byte);
    }
    m_report.m_bPassthrough = true;
}

void CControllerSide::AwaitReset(uint8_t address, uint32_t resetBaud)
{
    while (!IsFrame(NextFrameAt(resetBaud), ResetRequestFrame(address))) {
    }
    m_report.m_bResetReceived = true;
}

// Frames at another rate are recorded but, as on a real line, not understood.
std::vector<uint8_t> CControllerSide::NextFrameAt(uint32_t baud)
{
    for (;;) {
        const ReceivedByte received = m_link.Receive();
        const LineSettings line = m_link.Line();
        // Feed comes first so that the listener sees every byte, even those at a rate that is then
        // ignored.
        if (auto frame = m_listener.Feed(received, line); frame && line.m_nBaud == baud) {
            return *frame;
        }
    }
}

}  // namespace quillon
