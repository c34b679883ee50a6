#include "programmer/AttentionHandshake.h"

#include "core/ProductCatalogue.h"
#include <algorithm>

#include "programmer/CancellableWait.h"
#include "programmer/PortCallTimeouts.h"
#include "programmer/ProgrammerMessages.h"

namespace quillon {

namespace {
constexpr uint32_t kEchoPauseMs = 30;
constexpr uint32_t kMeterSettleMs = 300;
}  // namespace

CAttentionHandshake::CAttentionHandshake(RunState& state, CComPort& port, std::string deviceName,
                                         CPortOpenReason& openReason)
    : m_state(state),
      m_port(port),
      m_strDeviceName(std::move(deviceName)),
      m_openReason(openReason),
      m_nResponseByte(AttentionResponseByte(state.m_options.m_nProductId))
{
}

RunEnd CAttentionHandshake::Run()
{
    // 0 leaves m_timeLimit at Never. The cap keeps a huge unsigned value from turning negative in
    // the cast.
    const uint64_t limitMs = m_state.m_options.m_nCloseAfterMs;
    if (limitMs != 0)
        m_timeLimit = CDeadline::In(static_cast<int64_t>(std::min<uint64_t>(limitMs, INT64_MAX)));

    while (!m_bConnected) {
        if (RunEnd end = Attempt())
            return end;
    }
    return DrainAfterHandshake();
}

RunEnd CAttentionHandshake::Attempt()
{
    // Attempts 1 to 9 use the port as it is; the 10th reopens it before sending, and the count
    // starts again.
    if (++m_nAttempts == kReopenEvery) {
        m_nAttempts = 0;
        ReopenPort();
    }
    m_port.PutByteToTxBuffer(BL_ATTENTION);

    const RxWaitOutcome wait = WaitForRxBytes(
        m_port, m_state.m_cancelEvent, CDeadline::In(kAttemptWaitMs));
    if (wait.m_result == RxWaitResult::Cancelled)
        return 0;
    if (wait.m_result == RxWaitResult::Failed) {
        m_state.m_hWnd.PostLog(LogLineKind::Error, "wait for RX byte failed: %u", static_cast<unsigned>(wait.m_nError));
        m_state.m_hWnd.PostFailed(kStatusWaitFailed, wait.m_nError);
        return wait.m_nError;
    }
    if (RunEnd end = TakeHandshakeBytes())
        return end;

    // Looked at once per attempt, after the wait, so a run can pass its limit by about one
    // attempt.
    if (TimeLimitReached()) {
        m_state.m_hWnd.PostLog(LogLineKind::Error, "timeout waiting for attention response from control");
        const int32_t result = m_state.m_hWnd.PostFailed(kFailHandshakeTimeLimit);
        m_port.Close();
        return result;
    }
    return std::nullopt;
}

void CAttentionHandshake::ReopenPort()
{
    m_state.m_hWnd.Post(WM_PROG_PORT_REOPENED);
    m_port.Close();
    const int code = m_port.Open(m_strDeviceName, static_cast<int>(m_state.m_options.m_nBaudRate));
    m_state.m_hWnd.PostLog("reopened port (%i)", code);
    m_openReason.Opened(m_port, code);
}

RunEnd CAttentionHandshake::TakeHandshakeBytes()
{
    // Stops at the byte that completes the handshake; what follows is left for
    // DrainAfterHandshake, which is stricter about stray bytes.
    while (!m_bConnected && !m_port.IsRxBufferEmpty(kPortLockTimeoutMs)) {
        if (RunEnd end = TakeByte(m_port.GetByteFromRxBuffer(kPortLockTimeoutMs)))
            return end;
    }
    return std::nullopt;
}

RunEnd CAttentionHandshake::TakeByte(int byte)
{
    CRunReporter& reporter = m_state.m_hWnd;
    // Tested before the response byte: for products with this detection, the attention byte coming
    // back marks the line as half-duplex. The first echo is only noted; later ones pause for 30
    // ms.
    if (byte == BL_ATTENTION && DetectsHalfDuplex(m_state.m_options.m_nProductId)) {
        if (!m_bHalfDuplex) {
            m_bHalfDuplex = true;
            reporter.PostLog("Note: control is talking half-duplex");
        } else if (!PauseUnlessCancelled(m_state.m_cancelEvent, kEchoPauseMs)) {
            return 0;
        }
    } else if (byte == m_nResponseByte) {
        const uint32_t needed = m_state.m_options.m_nAttentionResponses;
        // With 3 needed, the first two are logged as spurious and the third connects. Neither a
        // new attempt nor a reopened port resets the count.
        if (++m_nResponses >= needed) {
            m_bConnected = true;
            reporter.PostLog("Connected to control");
        } else {
            reporter.PostLog("(Ignoring spurious attention response byte #%i; need %i.)",
                             static_cast<int>(m_nResponses), static_cast<int>(needed));
        }
    } else {
        reporter.PostLog("Ignoring spurious RX byte 0x%02x", static_cast<unsigned>(byte & 0xFF));
    }
    return std::nullopt;
}

bool CAttentionHandshake::TimeLimitReached() const
{
    return m_timeLimit.HasPassed();
}

RunEnd CAttentionHandshake::DrainAfterHandshake()
{
    CRunReporter& reporter = m_state.m_hWnd;
    if (IsMeterProduct(m_state.m_options.m_nProductId) &&
        !PauseUnlessCancelled(m_state.m_cancelEvent, kMeterSettleMs))
        return 0;

    // Late responses and, on a half-duplex line, echoes of the attention byte may still be queued;
    // the first byte of another kind fails the run.
    while (!m_port.IsRxBufferEmpty(kPortLockTimeoutMs)) {
        const int byte = m_port.GetByteFromRxBuffer(kPortLockTimeoutMs);
        if ((byte == BL_ATTENTION && m_bHalfDuplex) || byte == m_nResponseByte)
            continue;
        reporter.PostLog(LogLineKind::Error, "* Error: device sent illegal characters after Attention Response");
        reporter.PostLog(LogLineKind::Error, "(character: 0x%02x)", static_cast<unsigned>(byte & 0xFF));
        return reporter.PostFailed(kFailIllegalAfterAttention);
    }
    // Clears a signal left by bytes already drained, so that they do not wake a later wait.
    m_port.m_rxDataEvent.Reset();
    reporter.Post(WM_PROG_CONNECTED);
    reporter.PostLog("Programming KT control.");
    reporter.PostLog("(This may take several minutes.  Please wait.)");
    return std::nullopt;
}

}  // namespace quillon
