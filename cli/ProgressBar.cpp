#include "cli/ProgressBar.h"

#include <algorithm>
#include <vector>

#include "programmer/PortProblem.h"

namespace quillon {

namespace {

// Below this the bar tells too little to be worth its room.
constexpr size_t kShortestBar = 10;
constexpr size_t kLongestBar = 50;
// Redrawing on every record would cost more than the transfer at high rates.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr double kShortestRateSeconds = 0.2;

std::string Bar(uint64_t done, uint64_t total, size_t width)
{
    const size_t filled = total == 0 ? width : static_cast<size_t>(std::min(done, total) * width / total);
    return std::string(filled, '#') + std::string(width - filled, '-');
}

std::string Joined(const std::vector<std::string>& figures)
{
    std::string text;
    for (const std::string& figure : figures)
        text += (text.empty() ? "" : "  ") + figure;
    return text;
}

}  // namespace

std::string ProgressLine(uint64_t done, uint64_t total, double rate, int columns, const std::string& waiting)
{
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3u%%", total == 0 ? 100u : static_cast<unsigned>(done * 100 / total));
    char counts[64];
    std::snprintf(counts, sizeof counts, "%llu/%llu records", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total));
    char rateText[32] = "-- rec/s";
    char left[48] = "--:-- left";
    if (rate > 0.0) {
        std::snprintf(rateText, sizeof rateText, "%.1f rec/s", rate);
        const auto secondsLeft = static_cast<unsigned long>(static_cast<double>(total - std::min(done, total)) / rate);
        std::snprintf(left, sizeof left, "%lu:%02lu left", secondsLeft / 60, secondsLeft % 60);
    }
    const std::vector<std::vector<std::string>> layouts =
        waiting.empty() ? std::vector<std::vector<std::string>>{{percent, counts, rateText, left},
                                                                {percent, counts, left},
                                                                {percent, left},
                                                                {percent}}
                        : std::vector<std::vector<std::string>>{{percent, counts, waiting}, {percent, waiting}, {percent}};
    const size_t room = RowRoom(columns);
    for (const auto& layout : layouts) {
        const std::string figures = Joined(layout);
        const size_t frame = figures.size() + 3;  // "[", "] "
        if (room >= frame + kShortestBar)
            return "[" + Bar(done, total, std::min(room - frame, kLongestBar)) + "] " + figures;
    }
    // Too narrow for any bar: the figures alone.
    for (const auto& layout : layouts) {
        if (Joined(layout).size() <= room)
            return Joined(layout);
    }
    return FitToColumns(percent, columns);
}

void CProgressBar::Start()
{
    m_start = Clock::now();
    m_steps.Reset();
}

void CProgressBar::Update(uint64_t done, uint64_t total)
{
    if (!m_terminal.IsTerminal()) {
        if (const std::string step = m_steps.Next(done, total); !step.empty()) {
            std::fprintf(m_pPlainLines, "%s\n", step.c_str());
            std::fflush(m_pPlainLines);
        }
        return;
    }
    m_nDone = done;
    m_nTotal = total;
    const Clock::time_point now = Clock::now();
    // The wait for the device goes from the bar at once.
    if (m_bDrawn && m_strWaiting.empty() && done < total && now - m_lastDraw < kRedrawInterval)
        return;
    m_lastDraw = now;
    m_strWaiting.clear();
    Draw(done, total);
}

void CProgressBar::Waiting(uint64_t ms)
{
    if (!m_terminal.IsTerminal())
        return;
    m_strWaiting = WaitingForDeviceText(ms);
    Draw(m_nDone, m_nTotal);
}

void CProgressBar::Draw(uint64_t done, uint64_t total)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    // Too early for a meaningful rate until a little time has passed.
    const double rate = seconds >= kShortestRateSeconds ? static_cast<double>(done) / seconds : 0.0;
    const int columns = m_terminal.Columns();
    const std::string line = ProgressLine(done, total, rate, columns, m_strWaiting);
    std::FILE* stream = m_terminal.Stream();
    if (m_terminal.UnderstandsEscapes()) {
        std::fprintf(stream, "\r\033[K%s", line.c_str());
    } else {
        // Spaces cover what a longer drawing left behind, up to the width.
        const size_t cover = std::min(m_nDrawnLength, RowRoom(columns));
        std::fprintf(stream, "\r%s%s", line.c_str(),
                     std::string(cover > line.size() ? cover - line.size() : 0, ' ').c_str());
    }
    std::fflush(stream);
    m_nDrawnLength = line.size();
    m_bDrawn = true;
}

void CProgressBar::EraseLine()
{
    std::FILE* stream = m_terminal.Stream();
    if (m_terminal.UnderstandsEscapes())
        std::fputs("\r\033[K", stream);
    else
        std::fprintf(stream, "\r%s\r", std::string(std::min(m_nDrawnLength, RowRoom(m_terminal.Columns())), ' ').c_str());
}

void CProgressBar::Clear()
{
    if (!m_bDrawn)
        return;
    EraseLine();
    std::fflush(m_terminal.Stream());
    m_bDrawn = false;
    m_nDrawnLength = 0;
}

void CProgressBar::Finish()
{
    if (!m_bDrawn)
        return;
    std::fputs("\n", m_terminal.Stream());
    std::fflush(m_terminal.Stream());
    m_bDrawn = false;
    m_nDrawnLength = 0;
}

}  // namespace quillon
