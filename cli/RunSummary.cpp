/*
 * Prints the results as fixed-width rows, with outcome, reason and duration computed by RunResult;
 * a run that has not ended would show as cancelled.
 */
#include "cli/RunSummary.h"

#include <string>

#include "ports/PortNames.h"

namespace quillon {

void PrintSummary(std::FILE* out, const std::vector<RunResult>& results)
{
    // The widths must stay equal to those in the row format below, or the headings shift.
    std::fprintf(out, "\n%-6s %-9s %9s %7s %6s %7s  %s\n", "Port", "Outcome", "Records", "Retries", "Errors",
                 "Seconds", "Reason");
    for (const RunResult& r : results) {
        const std::string records = std::to_string(r.m_nRecordsSent) + "/" + std::to_string(r.m_nRecordsTotal);
        const std::string reason = r.ReasonText();
        // The two spaces are printed only with a reason, so other rows have no trailing blanks.
        std::fprintf(out, "%-6s %-9s %9s %7llu %6llu %7.1f%s%s\n",
                     PortLabel(r.m_nComPort).c_str(), r.OutcomeText(), records.c_str(),
                     static_cast<unsigned long long>(r.m_nRetries), static_cast<unsigned long long>(r.m_nErrors),
                     r.Seconds(), reason.empty() ? "" : "  ", reason.c_str());
    }
    std::fflush(out);
}

}  // namespace quillon
