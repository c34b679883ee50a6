#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// What --chaos did to one run, for the summary.
struct ChaosReport {
    uint32_t m_nSeed = 0;
    uint32_t m_nWrong = 0;           // another protocol byte instead of the answer
    uint32_t m_nOutOfProtocol = 0;   // a burst of bytes the protocol does not know instead of it
    uint32_t m_nDuplicated = 0;
    uint32_t m_nMissing = 0;
    uint32_t m_nStray = 0;           // an extra byte before or after the answer
    uint32_t m_nLate = 0;            // answered late, within the loader's deadline
    uint32_t m_nBeyondDeadline = 0;  // answered after the loader's deadline
    uint32_t m_nEchoDropped = 0;
    uint32_t m_nEchoChanged = 0;
    uint32_t m_nNoise = 0;           // records that came in with a flipped bit
    std::string m_strHangup = "none";
    std::string m_strFinal = "not reached";
    // Every answer the device meant went out once, unchanged, at once: the
    // loader and the device stayed in step.
    bool m_bAnswersClean = true;
    bool m_bProgrammed = false;  // image matched and the success status went out in time

    std::string ToJson() const;
};

// The seeded faults of --chaos. Every decision is drawn from the seed, the
// kind of decision and its position in the run (the n-th answer, echo,
// record), so a seed means the same faults whatever the loader's timing.
class CChaosPlan {
public:
    enum class Final { Clean, Late, Never, BeyondDeadline, ErrorStatus, Stray, Hangup };

    struct Shaped {
        std::vector<uint8_t> m_bytes;  // what goes on the line in place of the answer
        int64_t m_nDelayMs = 0;        // waited before it goes
    };

    CChaosPlan(uint32_t seed, int64_t responseDeadlineMs, ChaosReport& report);

    bool HalfDuplex() const { return m_bHalfDuplex; }

    // The next answer (attention response or record answer) as the line delivers it.
    Shaped ShapeAnswer(uint8_t answer);
    // Whether the line goes dead before the next answer, or after `received`
    // bytes of the record coming in.
    bool HangsUpBeforeAnswer();
    bool HangsUpInRecord(size_t received);
    // The echo of one byte on a half-duplex line; nothing when it is lost.
    std::optional<uint8_t> ShapeEcho(uint8_t byte);
    // Flips a bit of a received record now and then.
    void AddNoise(std::vector<uint8_t>& block);
    struct FinalStatus {
        Final m_kind = Final::Clean;
        uint8_t m_status = 0;  // what goes out, when something does
        int64_t m_nDelayMs = 0;
    };
    // What happens to the final status the device means to send.
    FinalStatus ShapeFinal(uint8_t status);
    // A byte that never reads as the success status.
    uint8_t StrayByte(uint32_t draw) const;

private:
    enum Stream : uint32_t { kProfile, kAnswer, kAnswerValue, kEcho, kNoise, kFinal };

    uint32_t Draw(Stream stream, uint32_t index, uint32_t salt = 0) const;
    bool Chance(Stream stream, uint32_t index, double probability) const;
    int64_t Between(Stream stream, uint32_t index, int64_t low, int64_t high) const;
    uint8_t WrongByte(uint8_t answer, uint32_t index) const;

    uint32_t m_nSeed;
    int64_t m_nDeadlineMs;
    ChaosReport& m_report;
    bool m_bHalfDuplex;
    double m_dAnswerFaults;  // per answer
    double m_dEchoFaults;    // per echoed byte
    double m_dNoise;         // per record received
    std::optional<uint32_t> m_hangupAnswer;  // hang up before this answer (0-based)
    bool m_bHangupMidRecord = false;
    uint32_t m_nAnswers = 0;
    uint32_t m_nEchoes = 0;
    uint32_t m_nRecords = 0;
};

}  // namespace quillon
