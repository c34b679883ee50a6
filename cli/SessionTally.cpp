/*
 * Counts run outcomes per port and prints them as a table with a total row. PortTally::Add feeds
 * the counters; PrintSessionSummary later sums them and turns the finished devices into an hourly
 * rate. Nothing here takes a lock, so callers must not change a tally while it is being printed.
 */
#include "cli/SessionTally.h"

#include "ports/PortNames.h"

namespace quillon {

namespace {

// Reasons come in the map's sorted order, then the port's own remarks, for example "no final
// status (2); no further device came in time".
std::string FailureText(const PortTally& port)
{
    std::string text;
    for (const auto& [reason, count] : port.m_failures)
        text += (text.empty() ? "" : "; ") + reason + " (" + std::to_string(count) + ")";
    if (port.m_bNoDeviceCame)
        text += (text.empty() ? "" : "; ") + std::string("no further device came in time");
    if (!port.m_strPortProblem.empty())
        text += (text.empty() ? "" : "; ") + port.m_strPortProblem;
    return text;
}

void PrintRow(std::FILE* out, const std::string& label, const PortTally& t, const std::string& remark)
{
    std::fprintf(out, "%-6s %7llu %10llu %6llu %9llu%s%s\n", label.c_str(),
                 static_cast<unsigned long long>(t.Devices()), static_cast<unsigned long long>(t.m_nSucceeded),
                 static_cast<unsigned long long>(t.m_nFailed), static_cast<unsigned long long>(t.m_nCancelled),
                 remark.empty() ? "" : "  ", remark.c_str());
}

}  // namespace

void PortTally::Add(const RunResult& result)
{
    switch (result.m_outcome) {
    case RunOutcome::Succeeded: ++m_nSucceeded; break;
    case RunOutcome::Failed:
        ++m_nFailed;
        // A new reason starts at zero. The text is the key, so device errors with different status
        // bytes are counted apart.
        ++m_failures[result.ReasonText()];
        break;
    case RunOutcome::Cancelled: ++m_nCancelled; break;
    }
}

double DevicesPerHour(uint64_t devices, double seconds)
{
    // A session of no length gives 0 instead of a division by zero; 30 devices in 600 s give 180.
    return seconds > 0 ? static_cast<double>(devices) * 3600.0 / seconds : 0.0;
}

void PrintSessionSummary(std::FILE* out, const std::vector<PortTally>& ports, double seconds)
{
    std::fprintf(out, "\n%-6s %7s %10s %6s %9s  %s\n", "Port", "Devices", "Programmed", "Failed", "Cancelled",
                 "Failures");
    PortTally total;
    for (const PortTally& port : ports) {
        PrintRow(out, PortLabel(port.m_nComPort), port, FailureText(port));
        total.m_nSucceeded += port.m_nSucceeded;
        total.m_nFailed += port.m_nFailed;
        total.m_nCancelled += port.m_nCancelled;
    }
    char rate[96];
    // Cancelled devices count in the total row but not in the rate: 8 programmed, 1 failed and 3
    // cancelled in 1800 s show 12 devices and 18 devices/h.
    std::snprintf(rate, sizeof rate, "%.0f devices/h over %.1f s",
                  DevicesPerHour(total.m_nSucceeded + total.m_nFailed, seconds), seconds);
    PrintRow(out, "Total", total, rate);
    std::fflush(out);
}

}  // namespace quillon
