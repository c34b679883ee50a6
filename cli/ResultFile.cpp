/*
 * Appends one JSON line per finished run to a file or to standard output, serialised by a mutex.
 * Open must be done before runs on other threads call Write; without an open file Write does
 * nothing.
 */
#include "cli/ResultFile.h"

#include "platform/SystemError.h"
#include "platform/TextFile.h"

namespace quillon {

CResultFile::~CResultFile()
{
    // Standard output belongs to the process, so only a file opened here is closed.
    if (m_pFile != nullptr && m_pFile != stdout)
        std::fclose(m_pFile);
}

bool CResultFile::Open(const std::string& path)
{
    m_pFile = path == "-" ? stdout : OpenTextFile(path, "w");
    if (m_pFile == nullptr) {
        std::fprintf(stderr, "Error: can't open the --result file for writing: %s (%s)\n", path.c_str(),
                     DescribeSystemError(LastSystemError()).c_str());
        return false;
    }
    return true;
}

void CResultFile::Write(const RunResult& result)
{
    if (m_pFile == nullptr)
        return;
    const std::string line = result.Json() + "\n";
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fwrite(line.data(), 1, line.size(), m_pFile);
    std::fflush(m_pFile);
}

}  // namespace quillon
