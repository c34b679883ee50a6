/*
 * Plays either end of a stop-and-wait exchange, so that a loader's pace can be set against what
 * the line itself allows. CPtyBootloader answers as the device on its own thread and notes the gap
 * before each following record; its figures are complete once Join has returned. PingPongFloorUs
 * times the same gap with both ends on one thread. The bare client functions send records to a
 * device reached through a path or an open descriptor and count the exchanges.
 */
#include "bench/PtyBootloader.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>

#include "devsim/PtyPair.h"
#include "platform/UniqueFd.h"

namespace quillon::bench {

namespace {

constexpr uint8_t kAttention = 0xFE;
constexpr uint8_t kAttentionResponse = 0xAA;
constexpr uint8_t kAccepted = 0x10;
constexpr uint8_t kSuccess = 0x90;

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool WaitReadable(int fd)
{
    pollfd pfd{fd, POLLIN, 0};
    // Ten seconds without input counts as the peer having gone, which ends a measurement instead
    // of blocking it for good.
    return poll(&pfd, 1, 10000) == 1 && (pfd.revents & POLLIN);
}

void WriteByte(int fd, uint8_t byte)
{
    if (write(fd, &byte, 1) != 1)
        throw std::runtime_error("pty write failed");
}

}  // namespace

double MonotonicSeconds() { return Seconds(CLOCK_MONOTONIC); }
double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }

CPtyBootloader::CPtyBootloader(size_t recordBytes, size_t records)
    : m_pty(CPtyPair::SlaveLine::Raw, CPtyPair::MasterIo::Blocking), m_nRecordBytes(recordBytes), m_nRecords(records)
{
    // Room is made up front so that no reallocation falls into a timed gap.
    m_turnarounds.reserve(records);
}

CPtyBootloader::~CPtyBootloader()
{
    Join();
}

void CPtyBootloader::Start()
{
    m_thread = std::thread([this] { Serve(); });
}

void CPtyBootloader::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CPtyBootloader::ReadChunk(uint8_t* chunk, size_t size, size_t& count)
{
    if (!WaitReadable(m_pty.Master()))
        return false;
    const ssize_t got = read(m_pty.Master(), chunk, size);
    count = got > 0 ? static_cast<size_t>(got) : 0;
    return got > 0;
}

void CPtyBootloader::Serve()
{
    const double cpuStart = ThreadCpuSeconds();
    bool inRecords = false;
    size_t received = 0;  // bytes of the current record
    size_t accepted = 0;
    double respondedAt = 0;
    uint8_t chunk[256];
    size_t count = 0;
    while (accepted < m_nRecords && ReadChunk(chunk, sizeof chunk, count)) {
        const double arrivedAt = MonotonicSeconds();
        for (size_t i = 0; i < count; ++i) {
            // Attention bytes are answered only until the first other byte. After that 0xFE is
            // counted as record data like any value.
            if (!inRecords && chunk[i] == kAttention) {
                WriteByte(m_pty.Master(), kAttentionResponse);
                continue;
            }
            inRecords = true;
            // No answer precedes the first record, so it gives no turnaround: 1000 records leave
            // 999 figures.
            if (received == 0 && respondedAt > 0) {
                m_turnarounds.push_back((arrivedAt - respondedAt) * 1e6);
                respondedAt = 0;
            }
            // Bytes are counted, not reads, because a record may arrive in pieces: with 10-byte
            // records, chunks of 6 and 4 bring one answer.
            if (++received < m_nRecordBytes)
                continue;
            received = 0;
            WriteByte(m_pty.Master(), kAccepted);
            // Stamped after the write, so the cost of sending the answer is not charged to the
            // loader.
            respondedAt = MonotonicSeconds();
            ++accepted;
        }
    }
    WriteByte(m_pty.Master(), kSuccess);
    tcdrain(m_pty.Master());
    // This clock counts the calling thread only, so it has to be read here and not by whoever
    // joins.
    m_dDeviceCpu = ThreadCpuSeconds() - cpuStart;
}

std::vector<double> PingPongFloorUs(size_t recordBytes, size_t exchanges)
{
    const CPtyPair pty(CPtyPair::SlaveLine::Raw, CPtyPair::MasterIo::Blocking);
    const int master = pty.Master();
    const int slave = pty.Slave();
    std::vector<uint8_t> record(recordBytes, 0x55);
    std::vector<double> floor;
    floor.reserve(exchanges);
    uint8_t chunk[256];
    for (size_t i = 0; i < exchanges; ++i) {
        const double start = MonotonicSeconds();
        WriteByte(master, kAccepted);
        if (!WaitReadable(slave) || read(slave, chunk, sizeof chunk) <= 0)
            break;
        if (write(slave, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
            break;
        size_t got = 0;
        while (got < record.size() && WaitReadable(master)) {
            const ssize_t n = read(master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            // Only the first read of a record is timed, to match the turnaround, which also ends
            // at the first byte.
            if (got == 0)
                floor.push_back((MonotonicSeconds() - start) * 1e6);
            got += static_cast<size_t>(n);
        }
    }
    return floor;
}

double BareExchangesPerSecond(int fd, const std::vector<uint8_t>& record, size_t exchanges)
{
    uint8_t reply[64];
    WriteByte(fd, kAttention);
    const bool attended = WaitReadable(fd) && read(fd, reply, sizeof reply) > 0;
    // The clock starts after the attention reply, which keeps the handshake out of the rate.
    // Without a reply the loop is skipped and the rate is 0.
    const double start = MonotonicSeconds();
    size_t done = 0;
    while (attended && done < exchanges) {
        if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()) ||
            !WaitReadable(fd) || read(fd, reply, sizeof reply) <= 0)
            break;
        ++done;
    }
    const double seconds = MonotonicSeconds() - start;
    return seconds > 0 ? static_cast<double>(done) / seconds : 0;
}

double BareClientExchangesPerSecond(const std::string& devicePath, uint32_t baud,
                                    const std::vector<uint8_t>& record, size_t exchanges)
{
    const UniqueFd fd(open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd.IsValid())
        return 0;
    termios line{};
    tcgetattr(fd.Get(), &line);
    cfmakeraw(&line);
    line.c_cflag |= CSTOPB;
    // Only three rates are told apart; any other value selects 115200.
    const speed_t speed = baud == 9600 ? B9600 : baud == 57600 ? B57600 : B115200;
    cfsetspeed(&line, speed);
    tcsetattr(fd.Get(), TCSANOW, &line);
    return BareExchangesPerSecond(fd.Get(), record, exchanges);
}

}  // namespace quillon::bench
