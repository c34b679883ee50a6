/*
 * Answers requests from a thread of its own, so the test's thread is free to run the code that
 * sends them. Construction starts Play, which reads, records and replies step by step. Finish or
 * the destructor joins that thread, whichever comes first.
 */
#include "tests/modbus/ScriptedPeer.h"

namespace quillon::test {

// The thread starts at once and uses the other members, so m_thread must stay the last one
// declared.
ScriptedPeer::ScriptedPeer(PtyPair& line, std::vector<PeerStep> steps, std::chrono::nanoseconds charTime)
    : m_line(line), m_steps(std::move(steps)), m_charTime(charTime), m_thread([this] { Play(); })
{
}

ScriptedPeer::~ScriptedPeer()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ScriptedPeer::Play()
{
    for (const PeerStep& step : m_steps) {
        std::vector<uint8_t> request = m_line.Read(step.requestBytes);
        const bool complete = request.size() == step.requestBytes;
        m_requests.push_back(std::move(request));
        // A request cut short by the read's timeout is still recorded, but ends the script.
        if (!complete) {
            return;
        }
        if (m_charTime.count() == 0) {
            m_line.Write(step.reply);
        } else {
            WritePaced(step.reply);
        }
    }
}

void ScriptedPeer::WritePaced(const std::vector<uint8_t>& reply)
{
    // A character reaches the other end once it has been on the line whole.
    auto due = std::chrono::steady_clock::now();
    for (const uint8_t byte : reply) {
        // Due times add up from the start, so a late wake-up does not delay the later bytes.
        due += m_charTime;
        std::this_thread::sleep_until(due);
        m_line.Write({byte});
    }
}

std::vector<std::vector<uint8_t>> ScriptedPeer::Finish()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // The thread has ended, so no lock is needed.
    return m_requests;
}

}  // namespace quillon::test
