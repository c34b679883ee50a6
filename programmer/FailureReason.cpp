#include "programmer/FailureReason.h"

#include "programmer/OperatorLine.h"
#include "programmer/RunFailures.h"

namespace quillon {

void CFailureReason::Clear()
{
    *this = CFailureReason();
}

void CFailureReason::Observe(const std::string& runLine, LogLineKind kind)
{
    if (kind != LogLineKind::Error)
        return;
    m_strPrevious = m_strLast;
    m_strLast = OperatorLine(runLine);
    if (m_strFirst.empty())
        m_strFirst = m_strLast;
}

void CFailureReason::Failed(int64_t status, int64_t reason)
{
    // Out of time looking for the device: an earlier error (the port that
    // would not open) is what the operator can mend, not the time limit.
    if (status == kFailHandshakeTimeLimit.m_nStatus && reason == kFailHandshakeTimeLimit.m_nReason) {
        m_strText = m_strFirst;
        return;
    }
    m_strText = m_strLast;
    // A line in parentheses only adds a detail to the one before it.
    if (!m_strLast.empty() && m_strLast.front() == '(' && !m_strPrevious.empty())
        m_strText = m_strPrevious + " " + m_strLast;
}

}  // namespace quillon
