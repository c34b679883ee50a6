#include "devsim/FaultPlan.h"

namespace quillon {

CFaultPlan::CFaultPlan(const SimOptions& options)
    : m_replies(options.m_replies), m_drops(options.m_drops), m_dErrorRate(options.m_dErrorRate),
      m_random(options.m_nSeed)
{
}

// The first rule for this record with uses left, counting one use.
template <typename Rule>
Rule* CFaultPlan::Pending(std::vector<Rule>& rules, uint32_t record)
{
    for (Rule& rule : rules) {
        if (rule.m_nRecord == record && rule.m_nCount > 0) {
            if (rule.m_nCount != kAlways) {
                --rule.m_nCount;
            }
            return &rule;
        }
    }
    return nullptr;
}

std::optional<uint8_t> CFaultPlan::AnswerFor(uint32_t record)
{
    if (Pending(m_drops, record) != nullptr) {
        return std::nullopt;
    }
    if (const ReplyRule* reply = Pending(m_replies, record)) {
        return reply->m_byte;
    }
    // Drawn from the generator's raw output so that a seed means the same faults everywhere.
    const double draw = static_cast<double>(m_random()) / 4294967296.0;
    return draw < m_dErrorRate ? kError : kAccepted;
}

}  // namespace quillon
