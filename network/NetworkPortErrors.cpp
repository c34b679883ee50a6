/*
 * Maps the network port error numbers to fixed English texts through one switch. The two address
 * errors share the macro's list of URL forms, joined to their own words at compile time, so the
 * forms are spelled once. Any number without a case gives nullptr, which lets a caller tell these
 * errors from the system's; a newly added code therefore needs a case here as well.
 */
#include "network/NetworkPortErrors.h"

// The URL forms, for the texts of a URL that is none of them.
#define QUILLON_NETWORK_PORT_FORMS                                                                          \
    "(rfc2217://host:port or socket://host:port; inside TLS rfc2217+tls://host:port or socket+tls://host:port, " \
    "with an optional query of ca=, cert=, key=)"

namespace quillon {

// The texts are string literals: they live as long as the program and must not be freed.
const char* DescribeNetworkPortError(int error)
{
    switch (error) {
    case kNetworkPortBadAddress:
        return "not a network port address " QUILLON_NETWORK_PORT_FORMS;
    case kNetworkPortBadSetting:
        return "its entry in the Ports settings is not a network port address " QUILLON_NETWORK_PORT_FORMS;
    case kNetworkPortNameUnknown:
        return "the server's name does not resolve";
    case kNetworkPortConnectTimeout:
        return "the server did not answer the connection in time";
    // Negotiation ends with this both when the server declines the option and when it has still
    // not answered by the deadline.
    case kNetworkPortNoLineControl:
        return "the server does not offer RFC 2217 line control (socket:// takes the line as the server sets it)";
    // Reported when an answer to a line setting is missing though the connection still stands; if
    // it has hung up, the connection's own error is reported instead.
    case kNetworkPortNotConfirmed:
        return "the server did not confirm the line settings in time";
    // This and the next three come from comparing the server's answers with the values sent. The
    // first difference decides, so one refusal is reported even if several settings differ.
    case kNetworkPortBaudRateRefused:
        return "the server set another baud rate than asked";
    case kNetworkPortDataSizeRefused:
        return "the server set another data size than asked";
    case kNetworkPortParityRefused:
        return "the server set another parity than asked";
    case kNetworkPortStopSizeRefused:
        return "the server set another stop size than asked";
    // Also stands in when opening a device fails but leaves the error number at 0.
    case kNetworkPortClosedByServer:
        return "the server closed the connection";
    case kNetworkPortNotOpen:
        return "the network port is not open";
    // Raised when the line settings cannot be encoded, before any of them is sent to the server.
    case kNetworkPortNoSuchLine:
        return "RFC 2217 has no such line setting";
    case kNetworkPortTlsUnknownIssuer:
        return "the server's certificate was not issued by a trusted authority (the system's store, or ca=)";
    case kNetworkPortTlsNameMismatch:
        return "the server's certificate is for another name than the port's host";
    case kNetworkPortTlsExpired:
        return "the server's certificate has expired";
    case kNetworkPortTlsNotYetValid:
        return "the server's certificate is not valid yet";
    case kNetworkPortTlsClientCertRefused:
        return "the server refused our client certificate";
    case kNetworkPortTlsClientCertRequired:
        return "the server asks for a client certificate (cert= and key=)";
    case kNetworkPortTlsNotTls:
        return "the server does not speak TLS on this port";
    case kNetworkPortTlsHandshakeFailed:
        return "the TLS handshake with the server failed";
    case kNetworkPortTlsBadCaFile:
        return "the CA file (ca=) cannot be read as PEM certificates";
    case kNetworkPortTlsBadClientCert:
        return "the client certificate or its key (cert=, key=) cannot be read, or they do not match";
    case kNetworkPortTlsKeyFileOpenToOthers:
        return "the client key file (key=) may be read by other users: make it readable by its owner only (chmod 600)";
    case kNetworkPortTlsBadCertificate:
        return "the server's certificate is not valid";
    case kNetworkPortTlsKeyPassphrase:
        return "the client key (key=) is encrypted, and QUILLON_TLS_KEY_PASSPHRASE does not hold its passphrase";
    case kNetworkPortTlsClientCertNotPkcs12:
        return "on Windows the client certificate is a PKCS#12 file (cert=client.pfx) or one of the user's "
               "certificates (cert=store:...), not a PEM certificate and key";
    // Zero and the bare error base end here too, since the codes start at base + 1.
    default:
        return nullptr;
    }
}

}  // namespace quillon
