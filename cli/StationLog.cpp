/*
 * Appends one JSON line per run to the opened file; while no file is open, Write does nothing.
 */
#include "cli/StationLog.h"

#include <cstdio>

namespace quillon {

bool CStationLog::Open(const std::string& path, std::string station)
{
    std::string error;
    if (!m_file.Open(path, error)) {
        std::fprintf(stderr, "Error: can't open the --station-log file for appending: %s (%s)\n", path.c_str(),
                     error.c_str());
        return false;
    }
    m_strStation = std::move(station);
    m_strPath = path;
    return true;
}

void CStationLog::Write(const RunResult& result, uint64_t sequence)
{
    if (!m_file.IsOpen())
        return;
    // Built complete with its line end before the lock is taken, so threads wait only for the
    // append.
    const std::string line =
        result.Json(CJsonObject().Add("station", m_strStation).Add("sequence", static_cast<int64_t>(sequence))) + "\n";
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string error;
    // The failure is reported but not returned, so the run's own result stays unchanged.
    if (!m_file.Append(line, error))
        std::fprintf(stderr, "* Error: can't append to the station log %s (%s)\n", m_strPath.c_str(), error.c_str());
}

}  // namespace quillon
