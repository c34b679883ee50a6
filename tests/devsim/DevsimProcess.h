#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devsim/KtcImage.h"
#include "platform/UniqueFd.h"
#include "tests/support/ChildProcess.h"

namespace quillon::test {

// The real quillon-devsim, started with arguments, with the test playing the
// loader on its pseudo-terminal slave. Every wait has a deadline.
class CDevsimProcess {
public:
    explicit CDevsimProcess(const std::vector<std::string>& args);
    ~CDevsimProcess();
    CDevsimProcess(const CDevsimProcess&) = delete;
    CDevsimProcess& operator=(const CDevsimProcess&) = delete;

    const std::string& SlavePath() const { return m_strSlavePath; }
    // The loader's side of the line, raw, at baud 8N2.
    void OpenPort(uint32_t baud);
    void ClosePort();
    void Write(const std::vector<uint8_t>& bytes);
    // Up to count bytes, fewer when timeoutMs passes first.
    std::vector<uint8_t> Read(size_t count, int timeoutMs = 2000);

    void Terminate();
    // Waits for the program to end; returns its summary line.
    std::string Finish(int timeoutMs = 5000);
    int ExitCode() const { return m_nExitCode; }

private:
    CChildProcess m_process;
    UniqueFd m_port;
    std::string m_strSlavePath;
    int m_nExitCode = -1;
};

// Sends 0xFE every 50 ms, as the loader does, until the device answers (5 s at most).
std::vector<uint8_t> AttentionAnswer(CDevsimProcess& devsim);
// Runs quillon-devsim for a command that needs no device; returns its exit code.
int RunToEnd(const std::vector<std::string>& args);
// The raw JSON value of a top-level field of the summary line ("" when absent).
std::string JsonField(const std::string& json, const std::string& name);

}  // namespace quillon::test
