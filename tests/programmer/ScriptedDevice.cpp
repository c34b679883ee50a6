/*
 * Plays the device side of the protocol on a thread of its own, reading the pty master byte by
 * byte. Serve waits for input or the stop event and feeds what it reads to Take, which keeps the
 * protocol state and sends the scripted answers. Apart from the stop event, that state belongs to
 * the thread once Play has started it, so Play must be called at most once per device.
 */
#include "tests/programmer/ScriptedDevice.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace quillon::test {

CScriptedDevice::CScriptedDevice() : m_nStop(eventfd(0, EFD_CLOEXEC)) {}

CScriptedDevice::~CScriptedDevice()
{
    // Signal, join, close, in this order: the thread polls the event until it ends, so the
    // descriptor must outlive it. A scripted delay in progress is slept out first.
    const uint64_t one = 1;
    if (write(m_nStop, &one, sizeof one) < 0) {
        // the thread then ends with the test process
    }
    if (m_thread.joinable())
        m_thread.join();
    close(m_nStop);
}

void CScriptedDevice::Play(DeviceScript script)
{
    // The script is in place before the thread starts, since Serve reads it without a lock.
    m_script = std::move(script);
    m_thread = std::thread([this] { Serve(); });
}

void CScriptedDevice::Serve()
{
    for (;;) {
        pollfd fds[2] = {{m_pty.Master(), POLLIN, 0}, {m_nStop, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[1].revents != 0)
            return;
        uint8_t chunk[256];
        const ssize_t count = read(m_pty.Master(), chunk, sizeof chunk);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i) {
            if (!Take(chunk[i]))
                return;
        }
    }
}

bool CScriptedDevice::Take(uint8_t byte)
{
    // 0xFE is an attention byte only until the first record begins; after that it is ordinary
    // data. The first record therefore must not start with 0xFE.
    if (!m_bInRecords && byte == 0xFE) {
        m_bAttended = true;
        AnswerAttention();
        return true;
    }
    if (!m_bAttended)
        return true;
    m_bInRecords = true;
    m_record.push_back(static_cast<char>(byte));
    if (m_record.size() < m_script.m_nRecordBytes)
        return true;
    m_record.clear();

    if (m_script.m_bLateAttentionResponse && m_nIndex == 0 && m_nAttempt == 0)
        Send(m_script.m_nAttentionResponse);
    // The attempt number goes up with each complete record, whatever the answer. Only 0x10 moves
    // on to the next index, so a record answered 0x05 and sent again comes in as the same index,
    // attempt 1.
    const int answer = m_script.m_answer(m_nIndex, m_nAttempt++);
    if (answer == kHangUp) {
        m_pty.CloseMaster();
        return false;
    }
    if (answer != kSilent)
        Send(static_cast<uint8_t>(answer));
    if (answer == 0x10) {
        m_nAttempt = 0;
        // With 3 records the third 0x10 brings the index to 3 and the final status follows at
        // once. The equality keeps it from being sent again for later records.
        if (++m_nIndex == m_script.m_nRecords && m_script.m_nFinalStatus != kSilent)
            Send(static_cast<uint8_t>(m_script.m_nFinalStatus));
    }
    return true;
}

void CScriptedDevice::AnswerAttention()
{
    // A bootloader that takes its time to answer, as a slow one does.
    if (m_script.m_nAttentionDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_script.m_nAttentionDelayMs));
    // Response and trailing bytes go out in one write, so the loader can find them waiting
    // together.
    std::vector<uint8_t> answer{m_script.m_nAttentionResponse};
    answer.insert(answer.end(), m_script.m_afterAttentionResponse.begin(),
                  m_script.m_afterAttentionResponse.end());
    if (write(m_pty.Master(), answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) {
        // the loader is gone; the test's own checks tell
    }
}

void CScriptedDevice::Send(uint8_t byte)
{
    if (write(m_pty.Master(), &byte, 1) != 1) {
        // the loader is gone; the test's own checks tell
    }
}

}  // namespace quillon::test
