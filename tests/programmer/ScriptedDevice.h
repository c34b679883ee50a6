#pragma once
// A bootloader played over a pseudo-terminal by a thread of the test: answers
// the attention byte, takes records of a fixed size, answers each as the
// script says, and sends the final status.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PtyPair.h"

namespace quillon::test {

constexpr int kSilent = -1;  // no answer at all
constexpr int kHangUp = -2;  // the device vanishes (the pty master is closed)

struct DeviceScript {
    uint8_t m_nAttentionResponse = 0xAA;
    // Sent with each attention response, in the same write.
    std::vector<uint8_t> m_afterAttentionResponse;
    int m_nAttentionDelayMs = 0;  // before each attention response
    size_t m_nRecordBytes = 10;  // one record on the wire: data and CRC
    size_t m_nRecords = 3;
    // The answer to record `index` (0-based) at its `attempt` (0-based).
    std::function<int(size_t index, int attempt)> m_answer = [](size_t, int) { return 0x10; };
    int m_nFinalStatus = 0x90;  // or kSilent
    // A late answer to an attention byte, sent just before the first record's answer.
    bool m_bLateAttentionResponse = false;
};

class CScriptedDevice {
public:
    CScriptedDevice();  // opens the pseudo-terminal pair; the device is silent
    ~CScriptedDevice();
    CScriptedDevice(const CScriptedDevice&) = delete;
    CScriptedDevice& operator=(const CScriptedDevice&) = delete;

    const std::string& SlavePath() const { return m_pty.SlavePath(); }
    void Play(DeviceScript script);

private:
    void Serve();
    bool Take(uint8_t byte);  // false: the device is done
    void Send(uint8_t byte);
    void AnswerAttention();

    PtyPair m_pty;    // its slave stays open so the loader can close and reopen the port
    int m_nStop = -1;  // eventfd
    DeviceScript m_script;
    std::thread m_thread;

    bool m_bAttended = false;  // bytes before the first attention byte are not for the bootloader
    bool m_bInRecords = false;
    std::string m_record;
    size_t m_nIndex = 0;
    int m_nAttempt = 0;
};

}  // namespace quillon::test
