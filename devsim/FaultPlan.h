#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "devsim/SimOptions.h"

namespace quillon {

// Decides the device's answer to a record that arrived intact: the injected
// replies and drops first, then the random error rate, else acceptance.
class CFaultPlan {
public:
    static constexpr uint8_t kAccepted = 0x10;
    static constexpr uint8_t kError = 0x21;

    explicit CFaultPlan(const SimOptions& options);

    // The byte to answer record (1-based) with; nothing when it is dropped.
    std::optional<uint8_t> AnswerFor(uint32_t record);

private:
    template <typename Rule>
    static Rule* Pending(std::vector<Rule>& rules, uint32_t record);

    std::vector<ReplyRule> m_replies;
    std::vector<DropRule> m_drops;
    double m_dErrorRate;
    std::mt19937 m_random;
};

}  // namespace quillon
