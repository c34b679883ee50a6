#pragma once
// --ports=: the same firmware into several devices at once. Each port has its
// own run, worker thread, page, debug dump and verbose log, followed on a
// thread of its own, so a device that fails, hangs up or is slow never holds
// up another; the only things shared are the screen, the result file and the
// station log. With --repeat each port runs a production session of its own:
// device after device, each after the previous one has gone from the line.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/ResultFile.h"
#include "cli/RunResult.h"
#include "cli/StationLog.h"
#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"

namespace quillon {

struct PortsRequest {
    std::vector<int32_t> m_ports;
    std::string m_strVerboseLogFile;  // empty: none
    bool m_bFilePerPort = true;       // --log= and --verbose= named per port
    bool m_bRepeat = false;
    uint64_t m_nRepeatCount = 0;  // devices per port; 0: until stopped
    RunIdentity m_identity;
};

// Programs the loaded file on every port. Returns the exit code: 0 when every
// device was programmed (and with --repeat=N every port did its N), 127 when
// not, 128 + the signal when SIGINT or SIGTERM stopped the runs, 2 when a
// per-port log file cannot be opened.
int RunOnPorts(const ProgramOptions& options, const AppDiagnostics& diagnostics, const PortsRequest& request,
               CResultFile& results, CStationLog& station);

// "dump.txt" for COM5 is "dump-COM5.txt"; the folder's name is left alone.
std::string PerPortFileName(const std::string& name, int32_t port);

}  // namespace quillon
