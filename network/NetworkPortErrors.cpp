#include "network/NetworkPortErrors.h"

namespace quillon {

const char* DescribeNetworkPortError(int error)
{
    switch (error) {
    case kNetworkPortBadAddress:
        return "not a network port address (rfc2217://host:port or socket://host:port)";
    case kNetworkPortBadSetting:
        return "its entry in the Ports settings is not a network port address (rfc2217://host:port or socket://host:port)";
    case kNetworkPortNameUnknown:
        return "the server's name does not resolve";
    case kNetworkPortConnectTimeout:
        return "the server did not answer the connection in time";
    case kNetworkPortNoLineControl:
        return "the server does not offer RFC 2217 line control (socket:// takes the line as the server sets it)";
    case kNetworkPortNotConfirmed:
        return "the server did not confirm the line settings in time";
    case kNetworkPortBaudRateRefused:
        return "the server set another baud rate than asked";
    case kNetworkPortDataSizeRefused:
        return "the server set another data size than asked";
    case kNetworkPortParityRefused:
        return "the server set another parity than asked";
    case kNetworkPortStopSizeRefused:
        return "the server set another stop size than asked";
    case kNetworkPortClosedByServer:
        return "the server closed the connection";
    case kNetworkPortNotOpen:
        return "the network port is not open";
    case kNetworkPortNoSuchLine:
        return "RFC 2217 has no such line setting";
    default:
        return nullptr;
    }
}

}  // namespace quillon
