#pragma once
// Everything a run has to say leaves through here as posted messages. The
// receiver can be cut off when the owner gives a late thread up, so a thread
// that outlives its owner never posts into freed memory.

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/MessageReceiver.h"
#include "programmer/RunFailures.h"

namespace quillon {

class CRunReporter {
public:
    explicit CRunReporter(IMessageReceiver& receiver) : m_pReceiver(&receiver) {}
    CRunReporter(const CRunReporter&) = delete;
    CRunReporter& operator=(const CRunReporter&) = delete;

    // One WM_PROG_LOG line: "%10.3f: " (seconds since program start), then the
    // message cut to 1023 characters. Without a kind it is a Detail line.
    void PostLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PostLog(LogLineKind kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0);
    // WM_PROG_PORT_PROBLEM with its text; empty: the problem is gone.
    void PostPortProblem(const std::string& text);
    // WM_PROG_FAILED; a negative status travels sign-extended, as a WPARAM would.
    void PostFailed(int64_t status, int64_t reason);
    // The same for one of the run's fixed endings; returns the run's result.
    int32_t PostFailed(const RunFailure& failure);

    // After this nothing more reaches the receiver.
    void Detach();

    static constexpr size_t kMessageBufferSize = 1024;

private:
    void PostLogLine(LogLineKind kind, const char* format, va_list args);
    void Deliver(PostedMessage message);

    std::mutex m_mutex;
    IMessageReceiver* m_pReceiver;
};

}  // namespace quillon
