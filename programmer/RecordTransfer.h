#pragma once
// Sends the records one by one, each answered by one response byte (with the
// loader's own bytes echoed first on a half-duplex line), retries as the
// bootloader asks, and reads the final status. The warnings about a record that
// is sent again are Detail lines: the run deals with them itself.

#include <cstdint>
#include <ctime>

#include "programmer/HangupWatch.h"
#include "programmer/RunState.h"
#include "serial/ComPort.h"

namespace quillon {

class CRecordTransfer {
public:
    CRecordTransfer(RunState& state, CComPort& port, bool halfDuplex);

    // The run's last part; always ends it.
    int32_t Run();

    static constexpr uint32_t kMaxAttempts = 50;
    static constexpr uint32_t kErrorPauseMs = 100;

private:
    enum class Response { Accepted, Retry, RetryWithError };

    int32_t SendRecords();
    RunEnd SendRecord();
    RunEnd ReceiveResponse(const uint8_t* block, uint32_t length, Response& response);
    bool IsHandshakeStraggler(int byte, uint8_t firstBlockByte) const;
    RunEnd ActOnResponse(int byte, Response& response);
    RunEnd Retry(bool withError);
    RunEnd FailOnWait(int error);
    int32_t ReceiveTimeout();
    int32_t FinalStatus();
    int32_t Succeeded();
    void LogTotals();

    RunState& m_state;
    CComPort& m_port;
    const bool m_bHalfDuplex;
    const uint8_t m_nAttentionResponse;
    uint32_t m_nRecord = 0;
    uint32_t m_nAttempts = 0;
    uint32_t m_nErrors = 0;
    uint32_t m_nRetries = 0;
    std::time_t m_startTime = 0;
    CHangupWatch m_hangupWatch;
};

}  // namespace quillon
