#pragma once
// A bootloader played in-process over a pseudo-terminal, accepting every
// record, that times the loader's turnaround: from the moment its response
// byte is written to the moment the first byte of the next record arrives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "devsim/PtyPair.h"

namespace quillon::bench {

class CPtyBootloader {
public:
    CPtyBootloader(size_t recordBytes, size_t records);
    ~CPtyBootloader();
    CPtyBootloader(const CPtyBootloader&) = delete;
    CPtyBootloader& operator=(const CPtyBootloader&) = delete;

    const std::string& SlavePath() const { return m_pty.SlavePath(); }
    // Plays the device on a thread of its own until the final status is sent.
    void Start();
    void Join();

    // Turnarounds in microseconds, one per record after the first.
    const std::vector<double>& TurnaroundsUs() const { return m_turnarounds; }
    // CPU time of the device's own thread, to be left out of the loader's.
    double DeviceCpuSeconds() const { return m_dDeviceCpu; }

private:
    void Serve();
    bool ReadChunk(uint8_t* chunk, size_t size, size_t& count);

    CPtyPair m_pty;
    size_t m_nRecordBytes;
    size_t m_nRecords;
    std::thread m_thread;
    std::vector<double> m_turnarounds;
    double m_dDeviceCpu = 0;
};

// The floor: one thread, the same kind of pseudo-terminal, no loader: a
// response byte goes one way and a record comes straight back.
std::vector<double> PingPongFloorUs(size_t recordBytes, size_t exchanges);

// The same floor against a device on a real path (quillon-devsim --pace): a
// bare client sets the line to baud 8N2 and sends records one by one; the
// exchanges per second it reaches.
double BareClientExchangesPerSecond(const std::string& devicePath, uint32_t baud,
                                    const std::vector<uint8_t>& record, size_t exchanges);
// The bare client's exchanges on a line already open and set (a terminal or a socket).
double BareExchangesPerSecond(int fd, const std::vector<uint8_t>& record, size_t exchanges);

double MonotonicSeconds();
double ThreadCpuSeconds();
double ProcessCpuSeconds();

}  // namespace quillon::bench
