#pragma once
// A production session's counts: per port, the devices programmed, failed
// and cancelled with the reasons of the failures; the table printed at the
// end; the rate in devices per hour.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli/RunResult.h"

namespace quillon {

struct PortTally {
    int32_t m_nComPort = 0;
    uint64_t m_nSucceeded = 0;
    uint64_t m_nFailed = 0;
    uint64_t m_nCancelled = 0;
    std::map<std::string, uint64_t> m_failures;  // reason → how many devices
    bool m_bNoDeviceCame = false;                // the search for the next device ran out of time
    std::string m_strPortProblem;                // why the port would not open when that search ended

    void Add(const RunResult& result);
    uint64_t Devices() const { return m_nSucceeded + m_nFailed + m_nCancelled; }
};

// Devices finished (programmed or failed) per hour of the session so far.
double DevicesPerHour(uint64_t devices, double seconds);

// One row per port (devices, programmed, failed, cancelled, why they failed),
// then the total with the rate.
void PrintSessionSummary(std::FILE* out, const std::vector<PortTally>& ports, double seconds);

}  // namespace quillon
