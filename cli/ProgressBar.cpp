#include "cli/ProgressBar.h"

#include <string>

#include "programmer/PortProblem.h"

namespace quillon {

namespace {

constexpr int kBarWidth = 30;
// Redrawing on every record would cost more than the transfer at high rates.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr double kShortestRateSeconds = 0.2;

std::string Bar(uint64_t done, uint64_t total)
{
    const uint64_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
    return std::string(filled, '#') + std::string(kBarWidth - filled, '-');
}

}  // namespace

void CProgressBar::Start()
{
    m_start = Clock::now();
}

void CProgressBar::Update(uint64_t done, uint64_t total)
{
    if (!m_bEnabled)
        return;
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
    if (!m_bEnabled)
        return;
    m_strWaiting = WaitingForDeviceText(ms);
    Draw(m_nDone, m_nTotal);
}

void CProgressBar::Draw(uint64_t done, uint64_t total)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    // Too early for a meaningful rate until a little time has passed.
    const double rate = seconds >= kShortestRateSeconds ? static_cast<double>(done) / seconds : 0.0;
    const unsigned percent = total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
    char left[32] = "--:--";
    if (rate > 0.0) {
        const auto secondsLeft = static_cast<unsigned long>(static_cast<double>(total - done) / rate);
        std::snprintf(left, sizeof left, "%lu:%02lu", secondsLeft / 60, secondsLeft % 60);
    }
    char rateText[32] = "-- rec/s";
    if (rate > 0.0)
        std::snprintf(rateText, sizeof rateText, "%.1f rec/s", rate);
    std::string pace = std::string(rateText) + "  " + left + " left";
    if (!m_strWaiting.empty())
        pace = m_strWaiting;
    std::fprintf(m_pStream, "\r\033[K[%s] %3u%%  %llu/%llu records  %s", Bar(done, total).c_str(), percent,
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), pace.c_str());
    std::fflush(m_pStream);
    m_bDrawn = true;
}

void CProgressBar::Clear()
{
    LeaveLine("\r\033[K");
}

void CProgressBar::Finish()
{
    LeaveLine("\n");
}

void CProgressBar::LeaveLine(const char* ending)
{
    if (!m_bDrawn)
        return;
    std::fputs(ending, m_pStream);
    std::fflush(m_pStream);
    m_bDrawn = false;
}

}  // namespace quillon
