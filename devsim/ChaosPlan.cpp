/*
 * Turns a seed into the faults of one run. The constructor draws a profile (fault rates, half
 * duplex, perhaps a hang-up); the Shape methods and AddNoise then apply it to the next answer,
 * echo, record or final status and note what they did in the caller's ChaosReport, which must
 * outlive the plan. Draws keep no generator state, only position counters, so an extra echo does
 * not shift the faults of later answers. The hang-up checks read the answer counter, so they
 * belong before the ShapeAnswer call that advances it.
 */
#include "devsim/ChaosPlan.h"

#include <algorithm>
#include <iterator>

namespace quillon {

namespace {

constexpr uint8_t kSuccess = 0x90;
// Bytes the loader gives a meaning to somewhere in the protocol (the success
// status is left out on purpose: an injected byte never claims success).
constexpr uint8_t kProtocolBytes[] = {0x00, 0xAA, 0xFE, 0x10, 0x20, 0x21, 0x80, 0x91, 0x95, 0x9A, 0x9F};

// The range adds statuses the table lacks, 0x90 among them, so a burst filtered through this check
// cannot report success.
bool IsProtocolByte(uint8_t byte)
{
    return std::find(std::begin(kProtocolBytes), std::end(kProtocolBytes), byte) != std::end(kProtocolBytes) ||
           (byte >= 0x90 && byte <= 0x9F);
}

// One SplitMix64 step. Each operation is reversible, so different inputs give different outputs,
// and neighbouring indexes end up with unrelated bits.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Count must stay last, as ShapeAnswer draws modulo it. Adding or reordering entries changes which
// fault an existing seed produces.
enum class AnswerFault { Wrong, OutOfProtocol, Duplicated, Missing, StrayBefore, StrayAfter, Late, BeyondDeadline, Count };

}  // namespace

std::string ChaosReport::ToJson() const
{
    auto field = [](const char* name, const std::string& value) { return std::string("\"") + name + "\":" + value; };
    auto number = [&](const char* name, uint32_t value) { return field(name, std::to_string(value)); };
    // Text goes in unescaped, so values must hold no quotes or backslashes; those set in this
    // class are fixed words and numbers.
    auto text = [&](const char* name, const std::string& value) { return field(name, "\"" + value + "\""); };
    auto flag = [&](const char* name, bool value) { return field(name, value ? "true" : "false"); };
    const std::string fields[] = {
        number("seed", m_nSeed), number("wrong", m_nWrong), number("out_of_protocol", m_nOutOfProtocol),
        number("duplicated", m_nDuplicated), number("missing", m_nMissing), number("stray", m_nStray),
        number("late", m_nLate), number("beyond_deadline", m_nBeyondDeadline),
        number("echo_dropped", m_nEchoDropped), number("echo_changed", m_nEchoChanged), number("noise", m_nNoise),
        text("hangup", m_strHangup), text("final", m_strFinal), flag("answers_clean", m_bAnswersClean),
        flag("programmed", m_bProgrammed),
    };
    std::string json;
    for (const std::string& f : fields) {
        json += (json.empty() ? "{" : ",") + f;
    }
    return json + "}";
}

CChaosPlan::CChaosPlan(uint32_t seed, int64_t responseDeadlineMs, ChaosReport& report)
    : m_nSeed(seed), m_nDeadlineMs(responseDeadlineMs), m_report(report)
{
    m_report.m_nSeed = seed;
    // Some seeds keep the answers clean (only the records get noise), so that
    // runs which must succeed are common enough to be checked.
    static constexpr double kAnswerLevels[] = {0.0, 0.0, 0.02, 0.08, 0.25};
    static constexpr double kNoiseLevels[] = {0.0, 0.05, 0.2};
    // Each profile decision has its own index, 0 to 5 here and 6 in HangsUpInRecord. Reusing one
    // would tie two decisions together, and renumbering would change what existing seeds do.
    m_bHalfDuplex = Chance(kProfile, 0, 0.3);
    m_dAnswerFaults = kAnswerLevels[Draw(kProfile, 1) % std::size(kAnswerLevels)];
    // A quarter of the answer rate, for example 0.08 gives 0.02 per echoed byte; a seed with clean
    // answers therefore has clean echoes too.
    m_dEchoFaults = m_dAnswerFaults / 4;
    m_dNoise = kNoiseLevels[Draw(kProfile, 2) % std::size(kNoiseLevels)];
    if (Chance(kProfile, 3, 0.12)) {
        m_hangupAnswer = Draw(kProfile, 4) % 20;
        m_bHangupMidRecord = Chance(kProfile, 5, 0.5);
    }
}

uint32_t CChaosPlan::Draw(Stream stream, uint32_t index, uint32_t salt) const
{
    // Seed, stream, salt and index occupy separate bits as long as the index stays below 2^20 and
    // the salt below 16. Chance takes salt 7 and Between salt 3, so on a stream that uses them a
    // direct draw needs another salt to be independent of them.
    const uint64_t key = (uint64_t {m_nSeed} << 32) ^ (uint64_t {stream} << 24) ^ (uint64_t {salt} << 20) ^ index;
    return static_cast<uint32_t>(Mix(Mix(key)) >> 32);
}

bool CChaosPlan::Chance(Stream stream, uint32_t index, double probability) const
{
    // The quotient lies in [0, 1), so probability 0 never fires and probability 1 always does.
    return static_cast<double>(Draw(stream, index, 7)) / 4294967296.0 < probability;
}

int64_t CChaosPlan::Between(Stream stream, uint32_t index, int64_t low, int64_t high) const
{
    // Both ends are included and high must not be below low: 100 to 400 has 301 possible values.
    return low + static_cast<int64_t>(Draw(stream, index, 3) % static_cast<uint64_t>(high - low + 1));
}

uint8_t CChaosPlan::StrayByte(uint32_t draw) const
{
    const uint8_t byte = static_cast<uint8_t>(draw);
    return byte == kSuccess ? uint8_t {0x55} : byte;
}

uint8_t CChaosPlan::WrongByte(uint8_t answer, uint32_t index) const
{
    uint8_t wrong = kProtocolBytes[Draw(kAnswerValue, index) % std::size(kProtocolBytes)];
    // The table has no repeats, so the next entry, wrapping at the end, always differs from the
    // answer: 0x20 drawn for 0x20 becomes 0x21.
    return wrong == answer ? kProtocolBytes[(Draw(kAnswerValue, index) + 1) % std::size(kProtocolBytes)] : wrong;
}

CChaosPlan::Shaped CChaosPlan::ShapeAnswer(uint8_t answer)
{
    // The position advances even when the answer stays clean, which keeps later answers tied to
    // their own draws.
    const uint32_t index = m_nAnswers++;
    Shaped shaped {{answer}, 0};
    if (!Chance(kAnswer, index, m_dAnswerFaults)) {
        return shaped;
    }
    const auto fault = static_cast<AnswerFault>(Draw(kAnswer, index) % static_cast<uint32_t>(AnswerFault::Count));
    const uint8_t stray = StrayByte(Draw(kAnswerValue, index, 1));
    // Even an answer late within the deadline counts: on a busy machine the
    // loader may wake past the deadline.
    m_report.m_bAnswersClean = false;
    switch (fault) {
    case AnswerFault::Wrong:
        ++m_report.m_nWrong;
        shaped.m_bytes = {WrongByte(answer, index)};
        break;
    case AnswerFault::OutOfProtocol: {
        ++m_report.m_nOutOfProtocol;
        shaped.m_bytes.clear();
        const uint32_t count = 1 + Draw(kAnswerValue, index, 2) % 3;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t byte = static_cast<uint8_t>(Draw(kAnswerValue, index, 4 + i));
            // The step is odd, so it would visit all 256 values before repeating and the loop must
            // end. A drawn 0x90 becomes 0xC1.
            while (IsProtocolByte(byte)) {
                byte = static_cast<uint8_t>(byte + 0x31);
            }
            shaped.m_bytes.push_back(byte);
        }
        break;
    }
    case AnswerFault::Duplicated:
        ++m_report.m_nDuplicated;
        shaped.m_bytes = {answer, answer};
        break;
    case AnswerFault::Missing:
        ++m_report.m_nMissing;
        shaped.m_bytes.clear();
        break;
    case AnswerFault::StrayBefore:
        ++m_report.m_nStray;
        shaped.m_bytes = {stray, answer};
        break;
    case AnswerFault::StrayAfter:
        ++m_report.m_nStray;
        shaped.m_bytes = {answer, stray};
        break;
    case AnswerFault::Late:
        ++m_report.m_nLate;
        shaped.m_nDelayMs = Between(kAnswer, index, m_nDeadlineMs / 10, m_nDeadlineMs * 4 / 10);
        break;
    case AnswerFault::BeyondDeadline:
        ++m_report.m_nBeyondDeadline;
        shaped.m_nDelayMs = Between(kAnswer, index, m_nDeadlineMs * 12 / 10, m_nDeadlineMs * 15 / 10);
        break;
    case AnswerFault::Count:
        break;
    }
    return shaped;
}

bool CChaosPlan::HangsUpBeforeAnswer()
{
    // m_nAnswers counts the answers already shaped, so a drawn 4 hangs up after four answers and
    // is reported as "before answer 5".
    if (!m_hangupAnswer || m_bHangupMidRecord || *m_hangupAnswer != m_nAnswers) {
        return false;
    }
    m_report.m_strHangup = "before answer " + std::to_string(m_nAnswers + 1);
    m_report.m_bAnswersClean = false;
    return true;
}

bool CChaosPlan::HangsUpInRecord(size_t received)
{
    // The cut falls after 1 to 8 bytes of a record, once enough answers have gone out. The count
    // is matched exactly, so the caller has to ask after each byte or the cut can be missed.
    if (!m_hangupAnswer || !m_bHangupMidRecord || *m_hangupAnswer > m_nAnswers ||
        received != Draw(kProfile, 6) % 8 + 1) {
        return false;
    }
    m_report.m_strHangup = "after byte " + std::to_string(received) + " of a record";
    m_report.m_bAnswersClean = false;
    return true;
}

std::optional<uint8_t> CChaosPlan::ShapeEcho(uint8_t byte)
{
    const uint32_t index = m_nEchoes++;
    if (!Chance(kEcho, index, m_dEchoFaults)) {
        return byte;
    }
    m_report.m_bAnswersClean = false;
    if (Draw(kEcho, index) % 2 == 0) {
        ++m_report.m_nEchoDropped;
        return std::nullopt;
    }
    ++m_report.m_nEchoChanged;
    return static_cast<uint8_t>(byte ^ (1U << (Draw(kEcho, index, 1) % 8)));
}

void CChaosPlan::AddNoise(std::vector<uint8_t>& block)
{
    // Empty blocks use up a position too, and the early return keeps the modulo below from
    // dividing by zero. Noise leaves m_bAnswersClean alone because it alters what the device
    // receives, not what it answers.
    const uint32_t index = m_nRecords++;
    if (block.empty() || !Chance(kNoise, index, m_dNoise)) {
        return;
    }
    ++m_report.m_nNoise;
    block[Draw(kNoise, index) % block.size()] ^= static_cast<uint8_t>(1U << (Draw(kNoise, index, 1) % 8));
}

CChaosPlan::FinalStatus CChaosPlan::ShapeFinal(uint8_t status)
{
    // Percentages of runs that reach the final status.
    static constexpr struct {
        Final m_final;
        uint32_t m_nShare;
        const char* m_pszName;
    } kFinals[] = {
        {Final::Clean, 55, "clean"},      {Final::Late, 10, "late"},
        {Final::Never, 8, "never"},       {Final::BeyondDeadline, 8, "beyond deadline"},
        {Final::ErrorStatus, 8, "error"}, {Final::Stray, 6, "stray byte first"},
        {Final::Hangup, 5, "hang-up"},
    };
    // Walks the shares by subtraction: a draw of 70 loses 55 and then 10, and the remaining 5
    // falls within the 8 of Never. The shares must add up to 100, or the leftover draws would skip
    // the loop's return and leave m_strFinal unset.
    uint32_t draw = Draw(kFinal, 0) % 100;
    for (const auto& entry : kFinals) {
        if (draw >= entry.m_nShare) {
            draw -= entry.m_nShare;
            continue;
        }
        m_report.m_strFinal = entry.m_pszName;
        FinalStatus shaped {entry.m_final, status, 0};
        const int64_t deadline = 2 * m_nDeadlineMs;  // the loader waits twice as long for it
        if (entry.m_final == Final::ErrorStatus) {
            // Gives 0x91 to 0x9F, so an error status is never the success value 0x90.
            shaped.m_status = static_cast<uint8_t>(0x91 + Draw(kFinal, 1) % 15);
        } else if (entry.m_final == Final::Late) {
            // Well inside the deadline, so that a busy machine does not turn it into a miss.
            shaped.m_nDelayMs = Between(kFinal, 2, deadline / 20, deadline * 3 / 20);
        } else if (entry.m_final == Final::BeyondDeadline) {
            shaped.m_nDelayMs = Between(kFinal, 2, deadline * 12 / 10, deadline * 15 / 10);
        }
        return shaped;
    }
    return {Final::Clean, status, 0};
}

}  // namespace quillon
