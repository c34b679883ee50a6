#include "devsim/BootloaderSide.h"

#include <algorithm>

#include "core/Crc16.h"
#include "devsim/DeviceLink.h"
#include "devsim/ModbusListener.h"
#include "devsim/Pacer.h"
#include "devsim/SimOptions.h"
#include "devsim/SimReport.h"
#include "platform/Clock.h"

namespace quillon {

namespace {

constexpr uint8_t kAttention = 0xFE;
constexpr uint8_t kRetry = 0x20;
constexpr uint8_t kIncompatible = 0x80;
constexpr int64_t kDrainNs = 200 * kNsPerMs;
// A record's bytes come in one burst, attention bytes alone: a record that
// begins with 0xFE has come in whole by this time after its first byte.
constexpr int64_t kRecordBurstNs = 10 * kNsPerMs;
constexpr uint8_t kSuccess = 0x90;
constexpr uint8_t kVerifyFailed = 0x9E;

// The line went dead where the chaos plan said; unwinds to Run.
struct ChaosHangup {};

bool HasGoodCrc(const std::vector<uint8_t>& block)
{
    const size_t dataLength = block.size() - 2;
    const uint16_t crc = CalcCrc16(block.data(), dataLength);
    return block[dataLength] == (crc >> 8) && block[dataLength + 1] == (crc & 0xFF);
}

}  // namespace

CBootloaderSide::CBootloaderSide(CDeviceLink& link, CModbusListener& listener, SimReport& report,
                                 const SimOptions& options, BootloaderSetup setup)
    : m_link(link), m_listener(listener), m_report(report), m_options(options), m_setup(std::move(setup)),
      m_faults(options), m_bHalfDuplex(options.m_bHalfDuplex)
{
    if (options.m_chaosSeed) {
        m_chaos.emplace(*options.m_chaosSeed, int64_t {options.m_nDeadlineMs}, m_report.m_chaos.emplace());
        m_bHalfDuplex = m_bHalfDuplex || m_chaos->HalfDuplex();
    }
    m_report.m_bHalfDuplex = m_bHalfDuplex;
    if (m_setup.m_expected) {
        m_report.m_imageMatched = m_setup.m_nRecordCount == 0;
    }
}

CBootloaderSide::Outcome CBootloaderSide::Run()
{
    try {
        return TransferRecords(Handshake());
    } catch (const ChaosHangup&) {
        m_link.Hangup();
        m_report.m_bHungUp = true;
        return Outcome::HungUp;
    }
}

// Answers attention until a record begins; returns the record's first byte
// (nothing when there are no records to wait for).
std::optional<uint8_t> CBootloaderSide::Handshake()
{
    for (;;) {
        const ReceivedByte received = Take();
        if (m_report.m_nAttentionAnswered == 0 && received.m_byte != kAttention) {
            // Not yet listening: a second reset frame, line noise.
            m_listener.Feed(received, m_link.Line());
            continue;
        }
        if (received.m_byte != kAttention || RecordStartsHere()) {
            return received.m_byte;
        }
        ++m_report.m_nAttentionBytes;
        if (received.m_nArrivalNs >= m_setup.m_nPowerOnNs) {
            AnswerAttention();
            if (m_setup.m_nRecordCount == 0) {
                return std::nullopt;
            }
        }
    }
}

// Whether the 0xFE just taken begins a record: the rest of a record with a
// good CRC follows at once. A loader may also send one more attention byte
// right before the first record; that one is answered like the others.
bool CBootloaderSide::RecordStartsHere()
{
    if (m_report.m_nAttentionAnswered == 0) {
        return false;
    }
    const uint32_t rest = m_setup.m_nRecordSize + 1;
    const int64_t burst = std::max(kRecordBurstNs, int64_t {rest} * CharacterNanoseconds(m_link.Line()));
    std::optional<std::vector<uint8_t>> block = m_link.Peek(rest, MonotonicNanoseconds() + burst);
    if (!block) {
        return false;
    }
    block->insert(block->begin(), kAttention);
    return HasGoodCrc(*block);
}

void CBootloaderSide::AnswerAttention()
{
    Respond(m_setup.m_attentionResponse);
    if (m_report.m_nAttentionAnswered++ > 0) {
        return;
    }
    for (uint32_t i = 0; i < m_options.m_nExtraAttentionResponses; ++i) {
        Respond(m_setup.m_attentionResponse);
    }
    if (m_options.m_strayByte) {
        m_link.Send(*m_options.m_strayByte);
    }
}

CBootloaderSide::Outcome CBootloaderSide::TransferRecords(std::optional<uint8_t> firstByte)
{
    while (m_report.m_nRecordsAccepted < m_setup.m_nRecordCount) {
        std::vector<uint8_t> block = ReceiveBlock(firstByte);
        firstByte.reset();
        if (m_chaos) {
            m_chaos->AddNoise(block);
        }
        const uint32_t record = m_report.m_nRecordsAccepted + 1;
        if (m_options.m_nHangupAfter == record) {
            m_link.Hangup();
            m_report.m_bHungUp = true;
            return Outcome::HungUp;
        }
        Judge(block, record);
    }
    return FinishWithStatus();
}

std::vector<uint8_t> CBootloaderSide::ReceiveBlock(std::optional<uint8_t> firstByte)
{
    std::vector<uint8_t> block;
    if (firstByte) {
        block.push_back(*firstByte);
    }
    while (block.size() < m_setup.m_nRecordSize + 2) {
        block.push_back(Take().m_byte);
        if (m_chaos && m_chaos->HangsUpInRecord(block.size())) {
            throw ChaosHangup {};
        }
    }
    return block;
}

void CBootloaderSide::Judge(const std::vector<uint8_t>& block, uint32_t record)
{
    if (!HasGoodCrc(block)) {
        ++m_report.m_nCrcErrors;
        Respond(CFaultPlan::kError);
        CountCaused(CFaultPlan::kError);
        return;
    }
    const std::optional<uint8_t> answer = m_faults.AnswerFor(record);
    if (!answer) {
        // Dropped: the loader sends the record again once its wait runs out.
        ++m_report.m_nRetriesCaused;
        ++m_report.m_nErrorsCaused;
        return;
    }
    Respond(*answer);
    if (*answer == CFaultPlan::kAccepted) {
        Accept(block, record);
    } else {
        CountCaused(*answer);
    }
}

void CBootloaderSide::Accept(const std::vector<uint8_t>& block, uint32_t record)
{
    ++m_report.m_nRecordsAccepted;
    if (!m_setup.m_expected) {
        return;
    }
    if (block != RecordWireBytes(m_setup.m_expected->m_records[record - 1])) {
        m_bMismatch = true;
        m_report.m_firstMismatch = m_report.m_firstMismatch.value_or(record);
    }
    m_report.m_imageMatched = !m_bMismatch && m_report.m_nRecordsAccepted == m_setup.m_nRecordCount;
}

// Tallies an answer other than acceptance the way the loader counts it.
void CBootloaderSide::CountCaused(uint8_t answer)
{
    if (answer == kIncompatible) {
        return;
    }
    ++m_report.m_nRetriesCaused;
    if (answer != kRetry) {
        ++m_report.m_nErrorsCaused;
    }
}

CBootloaderSide::Outcome CBootloaderSide::FinishWithStatus()
{
    if (m_chaos) {
        FinishChaotically();
    }
    if (!m_options.m_finalStatus) {
        AwaitStop();
    }
    Respond(*m_options.m_finalStatus);
    m_report.m_finalStatus = m_options.m_finalStatus;
    // Lets the loader read the status before the line goes away.
    m_link.Pause(m_link.Now() + kDrainNs);
    return Outcome::FinalStatusSent;
}

// A chaotic device tells the truth about the image in its status (the line
// may still spoil it), then keeps the line open until it is stopped.
void CBootloaderSide::FinishChaotically()
{
    const bool matched = m_report.m_imageMatched.value_or(true);
    const CChaosPlan::FinalStatus shaped = m_chaos->ShapeFinal(matched ? kSuccess : kVerifyFailed);
    using Final = CChaosPlan::Final;
    if (shaped.m_kind == Final::Hangup) {
        throw ChaosHangup {};
    }
    if (shaped.m_kind != Final::Never) {
        m_link.Pause(m_link.Now() + shaped.m_nDelayMs * kNsPerMs);
        if (shaped.m_kind == Final::Stray) {
            m_link.Send(m_chaos->StrayByte(shaped.m_status + 1U));
        }
        m_link.Send(shaped.m_status);
        m_report.m_finalStatus = shaped.m_status;
    }
    m_report.m_chaos->m_bProgrammed = m_report.m_finalStatus == kSuccess &&
                                      (shaped.m_kind == Final::Clean || shaped.m_kind == Final::Late);
    AwaitStop();
}

void CBootloaderSide::AwaitStop()
{
    for (;;) {
        Take();  // until the overall timeout or a signal stops the device
    }
}

void CBootloaderSide::Respond(uint8_t byte)
{
    if (m_options.m_nResponseDelayMs > 0) {
        m_link.Pause(m_link.Now() + m_options.m_nResponseDelayMs * kNsPerMs);
    }
    if (!m_chaos) {
        m_link.Send(byte);
        return;
    }
    if (m_chaos->HangsUpBeforeAnswer()) {
        throw ChaosHangup {};
    }
    const CChaosPlan::Shaped shaped = m_chaos->ShapeAnswer(byte);
    m_link.Pause(m_link.Now() + shaped.m_nDelayMs * kNsPerMs);
    for (uint8_t out : shaped.m_bytes) {
        m_link.Send(out);
    }
}

// The next byte, echoed first on a half-duplex line as the line itself would.
ReceivedByte CBootloaderSide::Take()
{
    const ReceivedByte received = m_link.Receive();
    m_report.m_line = m_link.Line();
    if (m_bHalfDuplex) {
        const std::optional<uint8_t> echo = m_chaos ? m_chaos->ShapeEcho(received.m_byte) : received.m_byte;
        if (echo) {
            m_link.Echo(*echo);
        }
    }
    return received;
}

}  // namespace quillon
