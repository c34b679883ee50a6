#pragma once
// Failures of ports on device servers that have no system error number of
// their own, and their texts (which the system's error texts defer to).

namespace quillon {

// On Windows the range is that of application-defined error codes.
constexpr int kNetworkPortErrorBase = 0x20000000;
constexpr int kNetworkPortBadAddress = kNetworkPortErrorBase + 1;
constexpr int kNetworkPortNameUnknown = kNetworkPortErrorBase + 2;
constexpr int kNetworkPortConnectTimeout = kNetworkPortErrorBase + 3;
constexpr int kNetworkPortNoLineControl = kNetworkPortErrorBase + 4;
constexpr int kNetworkPortNotConfirmed = kNetworkPortErrorBase + 5;
constexpr int kNetworkPortBaudRateRefused = kNetworkPortErrorBase + 6;
constexpr int kNetworkPortBadSetting = kNetworkPortErrorBase + 7;
constexpr int kNetworkPortClosedByServer = kNetworkPortErrorBase + 8;
constexpr int kNetworkPortNotOpen = kNetworkPortErrorBase + 9;
constexpr int kNetworkPortNoSuchLine = kNetworkPortErrorBase + 10;
constexpr int kNetworkPortDataSizeRefused = kNetworkPortErrorBase + 11;
constexpr int kNetworkPortParityRefused = kNetworkPortErrorBase + 12;
constexpr int kNetworkPortStopSizeRefused = kNetworkPortErrorBase + 13;
// What a TLS handshake refused, or what kept it from starting.
constexpr int kNetworkPortTlsUnknownIssuer = kNetworkPortErrorBase + 14;
constexpr int kNetworkPortTlsNameMismatch = kNetworkPortErrorBase + 15;
constexpr int kNetworkPortTlsExpired = kNetworkPortErrorBase + 16;
constexpr int kNetworkPortTlsNotYetValid = kNetworkPortErrorBase + 17;
constexpr int kNetworkPortTlsClientCertRefused = kNetworkPortErrorBase + 18;
constexpr int kNetworkPortTlsClientCertRequired = kNetworkPortErrorBase + 19;
constexpr int kNetworkPortTlsNotTls = kNetworkPortErrorBase + 20;
constexpr int kNetworkPortTlsHandshakeFailed = kNetworkPortErrorBase + 21;
constexpr int kNetworkPortTlsBadCaFile = kNetworkPortErrorBase + 22;
constexpr int kNetworkPortTlsBadClientCert = kNetworkPortErrorBase + 23;
constexpr int kNetworkPortTlsKeyFileOpenToOthers = kNetworkPortErrorBase + 24;
constexpr int kNetworkPortTlsBadCertificate = kNetworkPortErrorBase + 25;
constexpr int kNetworkPortTlsKeyPassphrase = kNetworkPortErrorBase + 26;
constexpr int kNetworkPortTlsClientCertNotPkcs12 = kNetworkPortErrorBase + 27;
constexpr int kNetworkPortLastError = kNetworkPortTlsClientCertNotPkcs12;

// The text of one of these, or nullptr for any other number.
const char* DescribeNetworkPortError(int error);

}  // namespace quillon
