#pragma once
// What one programming run came to, for machine-readable results: gathered
// from the messages the run posted, written as one JSON line.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "cli/JsonText.h"
#include "core/MessageReceiver.h"
#include "core/ProgramOptions.h"

namespace quillon {

enum class RunOutcome { Succeeded, Failed, Cancelled };

// Which build programmed which image: in every result line, so a device's
// record proves both.
struct RunIdentity {
    std::string m_strVersion;         // the tool's version
    std::string m_strFirmwareSha256;  // of the firmware file; empty when it could not be read
};

// The verbose log's first line: "quillon-cli <version>, firmware SHA-256 <digest>".
std::string VersionLogLine(const RunIdentity& identity);

struct RunResult {
    using Clock = std::chrono::system_clock;

    int32_t m_nComPort = 0;
    std::string m_strDevice;
    RunIdentity m_identity;
    std::string m_strFirmwareFile;
    std::string m_strFileHeader;
    uint32_t m_nProductId = 0;
    RunOutcome m_outcome = RunOutcome::Cancelled;
    int32_t m_nExitCode = 0;
    uint64_t m_nRecordsSent = 0;
    uint64_t m_nRecordsTotal = 0;
    uint64_t m_nRetries = 0;
    uint64_t m_nErrors = 0;
    std::optional<uint8_t> m_finalStatus;
    std::optional<std::pair<int64_t, int64_t>> m_reason;  // WM_PROG_FAILED's pair
    bool m_bConnected = false;                            // a device answered the attention byte
    std::string m_strPortProblem;                         // WM_PROG_PORT_PROBLEM's, while it stands
    Clock::time_point m_started;
    Clock::time_point m_ended;

    // A run about to start on the options' port with the options' file.
    static RunResult Starting(const ProgramOptions& options, const RunIdentity& identity);
    // Takes the figures a posted message carries.
    void Observe(const PostedMessage& message);
    // The run ended: its outcome as the page decided it, and the exit code.
    void End(RunOutcome outcome, int32_t exitCode);

    double Seconds() const;
    const char* OutcomeText() const;
    // Why a run failed, in a few words (the port's problem when one stands);
    // empty otherwise.
    std::string ReasonText() const;
    // One JSON object on one line, without the line end; the run's fields
    // follow those already in head.
    std::string Json(CJsonObject head = {}) const;
};

}  // namespace quillon
