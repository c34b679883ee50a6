#pragma once
// --result=FILE: one JSON line per run ("-" is standard output). Each line is
// written whole and flushed as its run ends, so the file is complete however
// the process ends after that, and parallel runs never mix their lines.

#include <cstdio>
#include <mutex>
#include <string>

#include "cli/RunResult.h"

namespace quillon {

class CResultFile {
public:
    CResultFile() = default;
    ~CResultFile();
    CResultFile(const CResultFile&) = delete;
    CResultFile& operator=(const CResultFile&) = delete;

    // Truncates the file (or takes standard output for "-"); false with the
    // error on standard error when it cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_pFile != nullptr; }
    bool IsStandardOutput() const { return m_pFile == stdout; }
    void Write(const RunResult& result);

private:
    std::mutex m_mutex;
    std::FILE* m_pFile = nullptr;
};

}  // namespace quillon
