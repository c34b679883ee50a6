#include "tests/modbus/ScriptedPeer.h"

namespace quillon::test {

ScriptedPeer::ScriptedPeer(PtyPair& line, std::vector<PeerStep> steps)
    : m_line(line), m_steps(std::move(steps)), m_thread([this] { Play(); })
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
        if (!complete) {
            return;
        }
        m_line.Write(step.reply);
    }
}

std::vector<std::vector<uint8_t>> ScriptedPeer::Finish()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_requests;
}

}  // namespace quillon::test
