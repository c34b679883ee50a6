#include "device/win/CommState.h"

namespace quillon {

// The line in the codes of the DCB, every field not set here 0. The XON/XOFF
// values matter only when that flow control is asked for.
DCB BuildDcb(const SerialLineSettings& line)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = line.baudRate;
    dcb.fBinary = 1;
    const bool bDsrDtr = (line.flowControl & FLOW_DSR_DTR) != 0;
    const bool bCtsRts = (line.flowControl & FLOW_CTS_RTS) != 0;
    const bool bXonXoff = (line.flowControl & FLOW_XON_XOFF) != 0;
    dcb.fOutxDsrFlow = bDsrDtr;
    dcb.fDtrControl = bDsrDtr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fOutxCtsFlow = bCtsRts;
    dcb.fRtsControl = bCtsRts ? RTS_CONTROL_HANDSHAKE : WantsRtsOn(line) ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    dcb.fOutX = bXonXoff;
    dcb.fInX = bXonXoff;
    if (bXonXoff) {
        dcb.XonLim = 100;
        dcb.XoffLim = 100;
        dcb.XonChar = 0x11;
        dcb.XoffChar = 0x13;
    } else {
        dcb.fTXContinueOnXoff = 1;
    }
    dcb.ByteSize = line.dataBits;
    dcb.Parity = line.parity;
    dcb.StopBits = line.stopBits;
    return dcb;
}

COMMTIMEOUTS ToCommTimeouts(const CommTimeouts& t)
{
    return COMMTIMEOUTS{t.readInterval, t.readTotalMultiplier, t.readTotalConstant, t.writeTotalMultiplier,
                        t.writeTotalConstant};
}

}  // namespace quillon
