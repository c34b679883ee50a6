#pragma once
// A scripted device on the master end of a pseudo-terminal: for each step it
// waits for the request's bytes, records them and writes the step's reply.

#include "tests/support/PtyPair.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace quillon::test {

struct PeerStep {
    size_t requestBytes;         // how many bytes the request has on the line
    std::vector<uint8_t> reply;  // written whole; empty = stay silent
};

class ScriptedPeer {
public:
    // With a character time each reply byte goes out that long after the one
    // before, as a device on a real line sends it; without, replies are
    // written whole.
    ScriptedPeer(PtyPair& line, std::vector<PeerStep> steps, std::chrono::nanoseconds charTime = {});
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // Waits for the script to end and returns the requests it saw.
    std::vector<std::vector<uint8_t>> Finish();

private:
    void Play();
    void WritePaced(const std::vector<uint8_t>& reply);

    PtyPair& m_line;
    std::vector<PeerStep> m_steps;
    std::chrono::nanoseconds m_charTime;
    std::vector<std::vector<uint8_t>> m_requests;
    std::thread m_thread;
};

}  // namespace quillon::test
