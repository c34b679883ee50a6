#pragma once
// The serial port's trace: timestamped lines in the file its owner gives it,
// shared by the owner's thread and the port's two threads. Without a file it
// does nothing at all.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace quillon {

class CPortTrace {
public:
    explicit CPortTrace(FILE* file);  // not owned; never flushed or closed here
    CPortTrace(const CPortTrace&) = delete;
    CPortTrace& operator=(const CPortTrace&) = delete;

    bool IsOn() const { return m_pTraceFile != nullptr; }
    // Elapsed times count from now (each Open).
    void Restart();
    // "%6lld.%06lld " seconds and microseconds since Restart, then the
    // message cut to 511 characters; its length, 0 without a file.
    int Trace(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // " %2x" per byte into the caller's stream (one per thread), emptied first.
    static std::string DumpBytes(std::ostringstream& dump, const uint8_t* bytes, int count);

private:
    FILE* m_pTraceFile;
    std::unique_ptr<std::timed_mutex> m_hTraceMutex;  // only with a file
    std::atomic<int64_t> m_startTime{0};  // written by Open while the threads of the last run may still trace
};

}  // namespace quillon
