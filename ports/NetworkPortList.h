#pragma once
// The ports on device servers that the settings' Ports group names, for the
// port lists: by their friendly names, which end with the URL (without its
// query) as a local port's end with its device name.

#include "ports/SerialPortDiscovery.h"

namespace quillon {

// Reports each entry whose COM number QUILLON_COM<n> does not take; false when
// the callback said stop.
bool ReportNetworkPortSettings(SerialPortCallback callback, void* context);

}  // namespace quillon
