#pragma once
// The loader through a device server: Debian's ser2net on loopback in front
// of quillon-devsim's pseudo-terminal, against the same device reached
// directly. ser2net runs with "chardelay: false", as a programming line
// should (its default holds every answer for at least 1 ms).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillon::bench {

// Records per second of the in-process loader's transfer to the device that
// `port` names (a pseudo-terminal or a URL); 0 when the run failed.
using TransferRate = std::function<double(const std::string& port, size_t records, uint32_t baud)>;

// The loader's exchanges per second through rfc2217:// beside the same paced
// device on its pseudo-terminal, turn about; beside both, a bare client
// sending `record` (its wire bytes) locally and through raw TCP, which shows
// what ser2net's own hop leaves any client; and the loader through
// rfc2217+tls://, ser2net's TLS, against the clear network port.
void NetworkLineShare(uint32_t baud, size_t records, int rounds, const std::vector<uint8_t>& record,
                      const TransferRate& rateOn);

// quillon-cli --ports= with `devices` paced devices behind ser2net servers of
// four ports each, against one device the same way: each device's exchanges
// per second and the loader's CPU per device.
void ManyNetworkDevices(int devices, uint32_t baud, size_t records);

}  // namespace quillon::bench
