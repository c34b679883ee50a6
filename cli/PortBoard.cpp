#include "cli/PortBoard.h"

#include <algorithm>

#include "cli/SessionTally.h"
#include "cli/Terminal.h"
#include "ports/PortNames.h"

namespace quillon {

namespace {

constexpr size_t kBarWidth = 20;
// On a narrow terminal the bar gives up room for the figures, down to this.
constexpr size_t kShortestBarWidth = 5;
// Three bars redrawn on every record would cost more than the transfers.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

unsigned Percent(uint64_t done, uint64_t total)
{
    return total == 0 ? 0u : static_cast<unsigned>(done * 100 / total);
}

}  // namespace

CPortBoard::CPortBoard(const std::vector<int32_t>& ports, uint64_t total, std::FILE* lines, std::FILE* rows,
                       std::function<int()> columns)
    : m_pLines(lines), m_pRows(rows), m_columns(std::move(columns))
{
    for (const int32_t port : ports) {
        Row row;
        row.m_nPort = port;
        row.m_nTotal = total;
        m_rows.push_back(row);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Draw();
}

// A port without a row falls back to the first one, so the board needs at least one port.
CPortBoard::Row& CPortBoard::RowOf(int32_t port)
{
    for (Row& row : m_rows) {
        if (row.m_nPort == port)
            return row;
    }
    return m_rows.front();
}

void CPortBoard::PrintLine(int32_t port, const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Erase();
    std::fprintf(m_pLines, "%s:%s%s\n", PortLabel(port).c_str(), line.empty() ? "" : " ", line.c_str());
    std::fflush(m_pLines);
    Draw();
}

void CPortBoard::UpdateProgress(int32_t port, uint64_t done, uint64_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Row& row = RowOf(port);
    row.m_nDone = done;
    row.m_nTotal = total;
    if (m_pRows == nullptr) {
        if (const std::string step = row.m_steps.Next(done, total); !step.empty()) {
            std::fprintf(m_pLines, "%s: %s\n", PortLabel(port).c_str(), step.c_str());
            std::fflush(m_pLines);
        }
        return;
    }
    if (done < total && Clock::now() - m_lastDraw < kRedrawInterval)
        return;
    Erase();
    Draw();
}

void CPortBoard::SetStatus(int32_t port, const std::string& status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    RowOf(port).m_strStatus = status;
    Erase();
    Draw();
}

void CPortBoard::EndPort(int32_t port, const std::string& outcome)
{
    if (m_pRows == nullptr)
        PrintLine(port, outcome);
    SetStatus(port, outcome);
}

void CPortBoard::StartDevice(int32_t port, uint64_t sequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Erase();
    m_bSession = true;
    Row& row = RowOf(port);
    row.m_nSequence = sequence;
    row.m_nDone = 0;
    row.m_steps.Reset();
    row.m_strStatus = "connecting";
    Draw();
}

void CPortBoard::EndDevice(int32_t port, uint64_t sequence, const RunResult& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Erase();
    Row& row = RowOf(port);
    const bool succeeded = result.m_outcome == RunOutcome::Succeeded;
    const bool failed = result.m_outcome == RunOutcome::Failed;
    row.m_nSucceeded += succeeded;
    row.m_nFailed += failed;
    m_nSucceeded += succeeded;
    m_nFailed += failed;
    const std::string reason = result.ReasonText();
    row.m_strLastVerdict = std::string(result.OutcomeText()) + (failed ? " (" + reason + ")" : "");
    row.m_strStatus = "turn it off and take it out";
    if (m_pRows == nullptr) {
        std::fprintf(m_pLines, "%s: device %llu %s; %s\n", PortLabel(port).c_str(),
                     static_cast<unsigned long long>(sequence), row.m_strLastVerdict.c_str(), TotalsText().c_str());
        std::fflush(m_pLines);
    }
    Draw();
}

void CPortBoard::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Erase();
    Draw();
    m_pRows = nullptr;  // the rows stay; nothing redraws them any more
    m_bDrawn = false;
}

void CPortBoard::Erase()
{
    if (m_pRows == nullptr || !m_bDrawn)
        return;
    // Back to the first row, then clear everything below it.
    std::fprintf(m_pRows, "\r\033[%zuA\033[J", m_rows.size() + (m_bSession ? 1 : 0));
    m_bDrawn = false;
}

void CPortBoard::Draw()
{
    if (m_pRows == nullptr)
        return;
    // A row that wrapped would throw the count of rows to go back over.
    const int columns = m_columns ? m_columns() : 0;
    const auto fitted = [columns](const std::string& text) { return columns > 0 ? FitToColumns(text, columns) : text; };
    for (const Row& row : m_rows) {
        std::string text = RowText(row, kBarWidth);
        if (columns > 0 && text.size() > RowRoom(columns))
            text = RowText(row, std::max(kShortestBarWidth, kBarWidth - std::min(kBarWidth, text.size() - RowRoom(columns))));
        std::fprintf(m_pRows, "%s\n", fitted(text).c_str());
    }
    if (m_bSession)
        std::fprintf(m_pRows, "%s\n", fitted(TotalsText()).c_str());
    std::fflush(m_pRows);
    m_bDrawn = true;
    m_lastDraw = Clock::now();
}

std::string CPortBoard::RowText(const Row& row, size_t barWidth) const
{
    const size_t filled = row.m_nTotal == 0 ? 0 : static_cast<size_t>(row.m_nDone * barWidth / row.m_nTotal);
    const std::string bar = std::string(filled, '#') + std::string(barWidth - filled, '-');
    char device[32] = "";
    if (m_bSession)
        std::snprintf(device, sizeof device, " #%-3llu", static_cast<unsigned long long>(row.m_nSequence));
    char text[160];
    std::snprintf(text, sizeof text, "%-6s%s [%s] %3u%%  %llu/%llu records  %s", PortLabel(row.m_nPort).c_str(),
                  device, bar.c_str(), Percent(row.m_nDone, row.m_nTotal), static_cast<unsigned long long>(row.m_nDone),
                  static_cast<unsigned long long>(row.m_nTotal), row.m_strStatus.c_str());
    if (!m_bSession)
        return text;
    char counts[64];
    std::snprintf(counts, sizeof counts, "  (%llu ok, %llu failed)", static_cast<unsigned long long>(row.m_nSucceeded),
                  static_cast<unsigned long long>(row.m_nFailed));
    return text + std::string(counts) + (row.m_strLastVerdict.empty() ? "" : "  last: " + row.m_strLastVerdict);
}

std::string CPortBoard::TotalsText() const
{
    const double seconds = std::chrono::duration<double>(Clock::now() - m_started).count();
    char text[128];
    std::snprintf(text, sizeof text, "total: %llu programmed, %llu failed, %.0f devices/h",
                  static_cast<unsigned long long>(m_nSucceeded), static_cast<unsigned long long>(m_nFailed),
                  DevicesPerHour(m_nSucceeded + m_nFailed, seconds));
    return text;
}

}  // namespace quillon
