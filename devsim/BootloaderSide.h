#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "devsim/ChaosPlan.h"
#include "devsim/FaultPlan.h"
#include "devsim/KtcImage.h"

namespace quillon {

class CDeviceLink;
class CModbusListener;
struct ReceivedByte;
struct SimOptions;
struct SimReport;

// What the bootloader plays, fixed before it starts.
struct BootloaderSetup {
    uint8_t m_attentionResponse = 0;
    uint32_t m_nRecordSize = 8;
    uint32_t m_nRecordCount = 0;
    std::optional<KtcImage> m_expected;
    int64_t m_nPowerOnNs = 0;  // attention is ignored before this monotonic time
};

// The device's bootloader: the attention handshake, the records with their
// CRC checks and injected faults, and the final status.
class CBootloaderSide {
public:
    enum class Outcome { FinalStatusSent, HungUp };

    CBootloaderSide(CDeviceLink& link, CModbusListener& listener, SimReport& report, const SimOptions& options,
                    BootloaderSetup setup);

    // Returns when the final status was sent or the line hung up as asked;
    // withholding the final status waits until the device is stopped.
    Outcome Run();

private:
    std::optional<uint8_t> Handshake();
    bool RecordStartsHere();
    void AnswerAttention();
    Outcome TransferRecords(std::optional<uint8_t> firstByte);
    std::vector<uint8_t> ReceiveBlock(std::optional<uint8_t> firstByte);
    void Judge(const std::vector<uint8_t>& block, uint32_t record);
    void Accept(const std::vector<uint8_t>& block, uint32_t record);
    void CountCaused(uint8_t answer);
    Outcome FinishWithStatus();
    void FinishChaotically();
    void Respond(uint8_t byte);
    [[noreturn]] void AwaitStop();
    ReceivedByte Take();

    CDeviceLink& m_link;
    CModbusListener& m_listener;
    SimReport& m_report;
    const SimOptions& m_options;
    BootloaderSetup m_setup;
    CFaultPlan m_faults;
    std::optional<CChaosPlan> m_chaos;  // with --chaos
    bool m_bHalfDuplex;
    bool m_bMismatch = false;
};

}  // namespace quillon
