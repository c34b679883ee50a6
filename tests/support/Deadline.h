#pragma once
#include <chrono>

namespace quillon::test {

using Millis = std::chrono::milliseconds;

// A point in time the test waits up to; poll() takes what is left of it.
class Deadline {
public:
    explicit Deadline(Millis timeout) : m_end(std::chrono::steady_clock::now() + timeout) {}
    explicit Deadline(int timeoutMs) : Deadline(Millis(timeoutMs)) {}

    int RemainingMs() const
    {
        const auto left = std::chrono::duration_cast<Millis>(m_end - std::chrono::steady_clock::now()).count();
        return left < 0 ? 0 : static_cast<int>(left);
    }
    bool Passed() const { return std::chrono::steady_clock::now() >= m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

}  // namespace quillon::test
