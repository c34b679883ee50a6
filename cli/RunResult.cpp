/*
 * Gathers the figures of one programming run and turns them into text. Starting fills in the port,
 * the file and the planned record count, Observe updates the figures as messages arrive, and End
 * sets the outcome, the exit code and the end time. The text methods only read these fields, so
 * they describe the run properly only after End; until then the outcome stands at Cancelled.
 */
#include "cli/RunResult.h"

#include <cstdio>

#include "core/ProductCatalogue.h"
#include "platform/Clock.h"
#include "ports/PortNames.h"
#include "programmer/ProgrammerMessages.h"
#include "programmer/RunFailures.h"

namespace quillon {

namespace {

std::string Hex(uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

}  // namespace

RunResult RunResult::Starting(const ProgramOptions& options)
{
    RunResult result;
    result.m_nComPort = options.m_nComPort;
    result.m_strDevice = ShownDeviceName(ComDeviceName(options.m_nComPort));
    result.m_strFirmwareFile = options.m_strFirmwareFile;
    result.m_strFileHeader = options.m_strFileHeader;
    result.m_nProductId = options.m_nProductId;
    result.m_nRecordsTotal = options.m_records.size();
    result.m_started = Clock::now();
    // Equal times make Seconds() give 0 until End stores the real end.
    result.m_ended = result.m_started;
    return result;
}

void RunResult::Observe(const PostedMessage& message)
{
    switch (message.m_nMessage) {
    case WM_PROG_PROGRESS:
        // Both figures are replaced, not added up, so a message must carry running totals. The
        // total also replaces the count Starting took from the options.
        m_nRecordsSent = message.m_wParam;
        m_nRecordsTotal = static_cast<uint64_t>(message.m_lParam);
        break;
    case WM_PROG_TOTALS:
        m_nErrors = message.m_wParam;
        m_nRetries = static_cast<uint64_t>(message.m_lParam);
        break;
    case WM_PROG_FINAL_STATUS:
        m_finalStatus = static_cast<uint8_t>(message.m_wParam);
        break;
    case WM_PROG_CONNECTED:
        m_bConnected = true;
        break;
    case WM_PROG_FAILED:
        // Both halves are kept as numbers because ReasonText needs the pair to find its text and
        // Json writes it out; a later failure message replaces an earlier one.
        m_reason = std::make_pair(static_cast<int64_t>(message.m_wParam), message.m_lParam);
        break;
    default:
        break;
    }
}

void RunResult::End(RunOutcome outcome, int32_t exitCode)
{
    m_outcome = outcome;
    m_nExitCode = exitCode;
    m_ended = Clock::now();
}

double RunResult::Seconds() const
{
    return std::chrono::duration<double>(m_ended - m_started).count();
}

const char* RunResult::OutcomeText() const
{
    switch (m_outcome) {
    case RunOutcome::Succeeded: return "succeeded";
    case RunOutcome::Failed: return "failed";
    case RunOutcome::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the enum. Without a default case a compiler can warn when a
    // new outcome has no text.
    return "";
}

std::string RunResult::ReasonText() const
{
    // Tested first, so a cancelled run gives this text even when a failure message was observed
    // before.
    if (m_outcome == RunOutcome::Cancelled)
        return "stopped by a signal";
    // Without a failure message, only a failed run has something to explain.
    if (!m_reason)
        return m_outcome == RunOutcome::Failed ? "the run could not start" : "";
    const auto [status, reason] = *m_reason;
    const std::string finalStatus = m_finalStatus ? Hex(*m_finalStatus) : "none";
    // Built at each call because two of the texts contain this run's final status, such as
    // "illegal final status 0x05".
    const std::pair<RunFailure, std::string> texts[] = {
        {kFailHandshakeTimeLimit, "no answer to the attention byte in time"},
        {kFailIllegalAfterAttention, "illegal bytes after the attention response"},
        {kFailTxQueueOverrun, "transmit buffer overrun"},
        {kFailClockUnreadable, "machine time unreadable"},
        {kFailNoResponse, "no response to a record (receive timeout)"},
        {kFailTooManyRetries, "too many retransmissions of one record"},
        {kFailIncompatibleFirmware, "incompatible firmware"},
        {kFailNoFinalStatus, "no final status"},
        {kFailDeviceReportedError, "device reported error " + finalStatus},
        {kFailIllegalFinalStatus, "illegal final status " + finalStatus},
        {kFailModbusPortNotOpened, "Modbus port to the controller cannot be opened"},
        {kFailNoResources, "the system refused the run a resource"},
    };
    // Both numbers must match; a pair that agrees in one half only falls through to the texts
    // below.
    for (const auto& [failure, text] : texts) {
        if (failure.m_nStatus == status && failure.m_nReason == reason)
            return text;
    }
    // The reason alone decides here, whatever the status, so this test has to come after the exact
    // pairs.
    if (reason == kReasonResetPortNotOpened)
        return "port cannot be opened for the reset frame";
    return "waiting for received bytes failed (error " + std::to_string(reason) + ")";
}

std::string RunResult::Json(CJsonObject head) const
{
    // Fixed to three decimals, so 12.3456 s becomes 12.346, and added raw below so that it stays a
    // JSON number rather than a quoted string.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", Seconds());
    // The pair (2, 7) becomes [2,7]. Without a failure message both this and reason_text are null,
    // even for a failed run for which ReasonText has words.
    const std::string reason = m_reason ? "[" + std::to_string(m_reason->first) + "," +
                                              std::to_string(m_reason->second) + "]"
                                        : "null";
    return head.Add("port", m_nComPort)
        .Add("device", m_strDevice)
        .Add("file", m_strFirmwareFile)
        .Add("header", m_strFileHeader)
        .Add("product_id", int64_t{m_nProductId})
        .Add("product", GetProductName(m_nProductId))
        .Add("outcome", OutcomeText())
        .Add("exit_code", m_nExitCode)
        .Add("records_sent", static_cast<int64_t>(m_nRecordsSent))
        .Add("records_total", static_cast<int64_t>(m_nRecordsTotal))
        .Add("retries", static_cast<int64_t>(m_nRetries))
        .Add("errors", static_cast<int64_t>(m_nErrors))
        .AddRaw("final_status", m_finalStatus ? std::to_string(*m_finalStatus) : "null")
        .AddRaw("reason", reason)
        .AddRaw("reason_text", m_reason ? JsonString(ReasonText()) : "null")
        .Add("started", IsoLocalTimeText(m_started))
        .Add("ended", IsoLocalTimeText(m_ended))
        .AddRaw("seconds", seconds)
        .Text();
}

}  // namespace quillon
