#include "programmer/RecordTransfer.h"

#include "core/ProductCatalogue.h"
#include "platform/Clock.h"
#include "programmer/CancellableWait.h"
#include "programmer/PortCallTimeouts.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {

namespace {
constexpr size_t kSendBufferSize = 64;
}  // namespace

CRecordTransfer::CRecordTransfer(RunState& state, CComPort& port, bool halfDuplex)
    : m_state(state),
      m_port(port),
      m_bHalfDuplex(halfDuplex),
      m_nAttentionResponse(AttentionResponseByte(state.m_options.m_nProductId)),
      m_hangupWatch(state, port)
{
}

int32_t CRecordTransfer::Run()
{
    m_startTime = std::time(nullptr);
    // Each answer then wakes the run once; refused, the receive thread goes on.
    m_port.BeginDirectReceive();
    // The result is held so that direct receive is also ended after a failure or a cancel.
    const int32_t result = SendRecords();
    m_port.EndDirectReceive();
    return result;
}

int32_t CRecordTransfer::SendRecords()
{
    // With no records the loop is skipped and the run goes straight to waiting for the final
    // status.
    while (m_nRecord < m_state.m_options.m_records.size()) {
        if (RunEnd end = SendRecord())
            return *end;
    }
    return FinalStatus();
}

RunEnd CRecordTransfer::SendRecord()
{
    CRunReporter& reporter = m_state.m_hWnd;
    uint8_t block[kSendBufferSize];
    const uint32_t length = m_state.m_options.m_records[m_nRecord].GetTransmitBytes(block, sizeof block);
    // A short count means the record did not fit whole, which ends the run instead of counting as
    // a retry.
    if (m_port.PutBytesToTxBuffer(block, static_cast<int>(length)) < static_cast<int>(length)) {
        reporter.PostLog(LogLineKind::Error, "* Error: Overran COM port TX buffer");
        return reporter.PostFailed(kFailTxQueueOverrun);
    }
    Response response = Response::RetryWithError;
    if (RunEnd end = ReceiveResponse(block, length, response))
        return end;
    if (response != Response::Accepted)
        return Retry(response == Response::RetryWithError);

    // Now also the number of accepted records: after the first of 120 the progress message carries
    // 1 and 120.
    ++m_nRecord;
    // The attempt limit holds for each record by itself, while errors and retries add up over the
    // whole transfer.
    m_nAttempts = 0;
    reporter.Post(WM_PROG_PROGRESS, m_nRecord,
                  static_cast<int64_t>(m_state.m_options.m_records.size()));
    return std::nullopt;
}

RunEnd CRecordTransfer::ReceiveResponse(const uint8_t* block, uint32_t length, Response& response)
{
    CRunReporter& reporter = m_state.m_hWnd;
    if (MillisecondsSinceStart() < 0) {
        reporter.PostLog(LogLineKind::Error, "* Error: unable to get machine time for computing delay");
        return reporter.PostFailed(kFailClockUnreadable);
    }
    const CDeadline deadline = CDeadline::In(m_state.m_deadlines.m_nResponseMs);
    uint32_t echoPosition = 0;
    for (;;) {
        if (deadline.HasPassed()) {
            reporter.PostLog("* Warning: control did not respond to command (no response byte)");
            response = Response::RetryWithError;
            return std::nullopt;
        }
        const RxWaitOutcome wait = m_hangupWatch.WaitForRxBytes(deadline);
        switch (wait.m_result) {
        case RxWaitResult::Bytes:
            break;
        case RxWaitResult::Cancelled:
            m_port.Close();
            return 0;
        case RxWaitResult::Timeout:
            return ReceiveTimeout();
        case RxWaitResult::Failed:
            return FailOnWait(wait.m_nError);
        }
        const int byte = m_port.GetByteFromRxBuffer(kPortLockTimeoutMs);
        if (echoPosition == 0 && IsHandshakeStraggler(byte, block[0])) {
            reporter.PostLog("Ignoring spurious RX byte 0x%02x", static_cast<unsigned>(byte));
            continue;
        }
        if (m_bHalfDuplex && echoPosition < length) {
            if (byte == block[echoPosition]) {
                ++echoPosition;
                continue;
            }
            reporter.PostLog("* Warning: control did not echo the byte (expected 0x%02x, got 0x%02x)",
                             static_cast<unsigned>(block[echoPosition]),
                             static_cast<unsigned>(byte & 0xFF));
            response = Response::RetryWithError;
            return std::nullopt;
        }
        return ActOnResponse(byte, response);
    }
}

// Every attention byte sent is answered, and with --num-attention-resp the
// loader may send one more than it needed before the last answer is in: that
// answer (or its own echo) can arrive after the handshake's drain, before the
// first record's response. Taken for the response, it would make the loader
// send record 1 again while the device already expects record 2, and every
// later record would land one place off. Neither byte is ever a valid record
// response, so on the first send it is set aside.
bool CRecordTransfer::IsHandshakeStraggler(int byte, uint8_t firstBlockByte) const
{
    if (m_nRecord != 0 || m_nAttempts != 0)
        return false;
    // The record's first byte may have the same value as a straggler. Set aside, it would leave
    // the echo comparison one byte behind.
    if (m_bHalfDuplex && byte == firstBlockByte)
        return false;  // the expected echo
    return byte == m_nAttentionResponse || (m_bHalfDuplex && byte == BL_ATTENTION);
}

RunEnd CRecordTransfer::ActOnResponse(int byte, Response& response)
{
    switch (byte) {
    case BL_RECORD_ACCEPTED:
        response = Response::Accepted;
        return std::nullopt;
    case BL_RECORD_RETRY:
        response = Response::Retry;
        return std::nullopt;
    case BL_RECORD_ERROR:
        response = Response::RetryWithError;
        return std::nullopt;
    // The one answer that ends the run at once; the others, unknown bytes included, only set the
    // response.
    case BL_INCOMPATIBLE_FIRMWARE:
        m_state.m_hWnd.PostLog(LogLineKind::Error, "* Error: Incompatible firmware version");
        return m_state.m_hWnd.PostFailed(kFailIncompatibleFirmware);
    default:
        m_state.m_hWnd.PostLog("* Warning: unexpected response byte 0x%02x",
                               static_cast<unsigned>(byte & 0xFF));
        response = Response::RetryWithError;
        return std::nullopt;
    }
}

RunEnd CRecordTransfer::Retry(bool withError)
{
    // A plain retry is sent again at once and is not counted as an error. One with an error is
    // counted and first waits kErrorPauseMs, during which a cancel can end the run.
    if (withError) {
        ++m_nErrors;
        if (!PauseUnlessCancelled(m_state.m_cancelEvent, kErrorPauseMs)) {
            m_port.Close();
            return 0;
        }
    }
    ++m_nRetries;
    // Posted before the limit is tested, so the totals include the last refusal even when the run
    // gives up on it.
    m_state.m_hWnd.Post(WM_PROG_TOTALS, m_nErrors, m_nRetries);
    // Counts refused sends of this record: the 50th refusal ends the run, so a record goes out at
    // most 50 times.
    if (++m_nAttempts >= kMaxAttempts) {
        m_state.m_hWnd.PostLog(LogLineKind::Error, "* Error: maximum number of retransmissions on record %u", m_nRecord + 1);
        LogTotals();
        return m_state.m_hWnd.PostFailed(kFailTooManyRetries);
    }
    return std::nullopt;
}

RunEnd CRecordTransfer::FailOnWait(int error)
{
    m_state.m_hWnd.PostLog(LogLineKind::Error, "wait for RX byte failed: %u", static_cast<unsigned>(error));
    m_state.m_hWnd.PostFailed(kStatusWaitFailed, error);
    // Holds a value in every case, which FinalStatus relies on when it dereferences the result.
    return error;
}

int32_t CRecordTransfer::ReceiveTimeout()
{
    m_state.m_hWnd.PostLog(LogLineKind::Error, "* Error: control did not respond to command (receive timeout)");
    m_state.m_hWnd.PostFailed(kFailNoResponse);
    LogTotals();
    return kFailNoResponse.m_nStatus;
}

int32_t CRecordTransfer::FinalStatus()
{
    CRunReporter& reporter = m_state.m_hWnd;
    const RxWaitOutcome wait = m_hangupWatch.WaitForRxBytes(CDeadline::In(m_state.m_deadlines.m_nFinalStatusMs));
    switch (wait.m_result) {
    case RxWaitResult::Bytes:
        break;
    case RxWaitResult::Cancelled:
        return 0;
    case RxWaitResult::Timeout:
        reporter.PostLog(LogLineKind::Error, "* Error: control did not give final programming status");
        return reporter.PostFailed(kFailNoFinalStatus);
    case RxWaitResult::Failed:
        return *FailOnWait(wait.m_nError);
    }
    const int status = m_port.GetByteFromRxBuffer(kPortLockTimeoutMs);
    if (status >= 0)
        reporter.Post(WM_PROG_FINAL_STATUS, static_cast<uint64_t>(status));
    if (status == BL_STATUS_SUCCESS)
        return Succeeded();
    if (status >= BL_STATUS_ERROR_FIRST && status <= BL_STATUS_ERROR_LAST) {
        reporter.PostLog(LogLineKind::Error, "* Error: KT device programming was not successful (error 0x%02x)",
                         static_cast<unsigned>(status));
        return reporter.PostFailed(kFailDeviceReportedError);
    }
    reporter.PostLog(LogLineKind::Error, "* Error: KT device provided illegal final programming status (0x%02X)",
                     static_cast<unsigned>(status));
    return reporter.PostFailed(kFailIllegalFinalStatus);
}

int32_t CRecordTransfer::Succeeded()
{
    CRunReporter& reporter = m_state.m_hWnd;
    reporter.Post(WM_PROG_SUCCEEDED);
    reporter.PostLog("Total records: %u", static_cast<unsigned>(m_state.m_options.m_records.size()));
    reporter.PostLog("Programming time: %u sec",
                     static_cast<unsigned>(std::time(nullptr) - m_startTime));
    LogTotals();
    // Holds for every meter run as well, because a missing address was replaced by 1 at the start.
    if (m_state.m_options.m_nPassthroughAddress != 0)
        reporter.PostLog(LogLineKind::Operator, "You will need to restart both your control and meter.");
    m_port.Close();
    return 0;
}

void CRecordTransfer::LogTotals()
{
    m_state.m_hWnd.PostLog("Total errors: %u.  Retries: %u", m_nErrors, m_nRetries);
}

}  // namespace quillon
