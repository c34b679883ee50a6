#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon {

// For record m_nRecord (1-based) answer m_byte m_nCount times before answering normally.
struct ReplyRule {
    uint32_t m_nRecord = 0;
    uint8_t m_byte = 0;
    uint32_t m_nCount = 1;
};

// For record m_nRecord send no response m_nCount times.
struct DropRule {
    uint32_t m_nRecord = 0;
    uint32_t m_nCount = 1;
};

inline constexpr uint32_t kAlways = UINT32_MAX;

struct SimOptions {
    bool m_bHelp = false;
    bool m_bVersion = false;  // --version with no value after it: the program's version
    std::string m_strLink;
    std::optional<uint32_t> m_productId;  // default: the expected file's, else 1
    std::string m_strExpect;
    uint32_t m_nRecordSize = 8;
    uint32_t m_nRecords = 16;
    uint32_t m_nPowerOnDelayMs = 0;
    std::optional<uint8_t> m_attentionByte;
    uint32_t m_nExtraAttentionResponses = 0;
    bool m_bHalfDuplex = false;
    std::vector<ReplyRule> m_replies;
    double m_dErrorRate = 0.0;
    uint32_t m_nSeed = 1;
    std::vector<DropRule> m_drops;
    std::optional<uint8_t> m_finalStatus = uint8_t {0x90};  // empty: never sent
    std::optional<uint8_t> m_strayByte;
    uint32_t m_nResponseDelayMs = 0;
    bool m_bPace = false;
    uint32_t m_nHangupAfter = 0;  // 0: never
    std::optional<uint32_t> m_chaosSeed;
    uint32_t m_nDeadlineMs = 54000;  // the loader's response deadline, for --chaos
    std::optional<uint8_t> m_controllerAddress;
    std::optional<uint8_t> m_resetCoilAddress;
    std::optional<uint32_t> m_timeoutSeconds;  // default: 120 per device
    std::string m_strJsonFile;

    // --devices N --gap MS: a batch of devices one after another on the same
    // line; --on-device K starts options that only device K plays.
    uint32_t m_nDevices = 1;
    uint32_t m_nGapMs = 1000;
    std::map<uint32_t, std::vector<std::string>> m_deviceOptions;

    // --make-firmware
    std::string m_strMakeFirmware;
    uint16_t m_nMinorVersion = 3;
    std::optional<std::string> m_header;
};

class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name; throws CUsageError.
SimOptions ParseSimOptions(const std::vector<std::string>& args);

// What device (1 to m_nDevices) of a batch plays: the session's options with
// its own --on-device section applied over them.
SimOptions OptionsForDevice(const SimOptions& session, uint32_t device);

// The whole batch's time limit.
uint32_t SessionTimeoutSeconds(const SimOptions& options);

extern const char* const kSimUsage;

}  // namespace quillon
