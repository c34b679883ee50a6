/*
 * Writes timestamped lines to a borrowed FILE and formats byte dumps for them. Restart sets the
 * zero point Trace measures from. The mutex exists only with a file, so Trace must test the file
 * before touching it.
 */
#include "serial/PortTrace.h"

#include <cstdarg>
#include <iomanip>

#include "platform/Clock.h"
#include "platform/FormatText.h"
#include "serial/PortSync.h"

namespace quillon {

namespace {

constexpr uint32_t kTraceLockTimeoutMs = 2000;
constexpr size_t kTraceMessageSize = 512;

}  // namespace

CPortTrace::CPortTrace(FILE* file) : m_pTraceFile(file)
{
    if (m_pTraceFile)
        m_hTraceMutex = std::make_unique<std::timed_mutex>();
}

void CPortTrace::Restart()
{
    m_startTime = MonotonicNanoseconds();
}

// A lock not had in time does not hold the line back.
int CPortTrace::Trace(const char* format, ...)
{
    if (m_pTraceFile == nullptr)
        return 0;
    // Taken before the wait for the lock, so the stamp tells when the caller traced, not when the
    // line was written.
    const int64_t elapsedUs = (MonotonicNanoseconds() - m_startTime) / 1000;
    std::unique_lock<std::timed_mutex> lock = LockWithin(*m_hTraceMutex, kTraceLockTimeoutMs);

    va_list args;
    va_start(args, format);
    const std::string message = FormatTruncated(kTraceMessageSize, format, args);
    va_end(args);

    // 1000042 microseconds print as 1.000042; without the zero padding the fraction would read as
    // 42.
    std::fprintf(m_pTraceFile, "%6lld.%06lld ", static_cast<long long>(elapsedUs / 1000000),
                 static_cast<long long>(elapsedUs % 1000000));
    std::fputs(message.c_str(), m_pTraceFile);
    return static_cast<int>(message.size());
}

std::string CPortTrace::DumpBytes(std::ostringstream& dump, const uint8_t* bytes, int count)
{
    dump.str(std::string());
    // The bytes 0x0A and 0xFF give "  a ff". The width lasts for one output only and is set again
    // per byte; the cast makes the stream print numbers, not characters.
    dump << std::hex << std::setfill(' ');
    for (int i = 0; i < count; ++i)
        dump << ' ' << std::setw(2) << static_cast<unsigned>(bytes[i]);
    return dump.str();
}

}  // namespace quillon
