#pragma once
#include <chrono>

namespace quillon::test {

// A point in time the test waits up to; poll() takes what is left of it.
class Deadline {
public:
    explicit Deadline(int timeoutMs)
        : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
    {
    }
    int RemainingMs() const
    {
        using namespace std::chrono;
        const auto left = duration_cast<milliseconds>(m_end - steady_clock::now()).count();
        return left < 0 ? 0 : static_cast<int>(left);
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

}  // namespace quillon::test
