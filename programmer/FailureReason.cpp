#include "programmer/FailureReason.h"

#include "programmer/OperatorLine.h"

namespace quillon {

void CFailureReason::Clear()
{
    *this = CFailureReason();
}

void CFailureReason::Observe(const std::string& runLine, LogLineKind kind)
{
    m_strLine = OperatorLine(runLine);
    if (kind != LogLineKind::Error)
        return;
    m_strPrevious = m_strLast;
    m_strLast = m_strLine;
}

void CFailureReason::PortProblem(bool stands)
{
    m_strProblem = stands ? m_strLine : std::string();
}

void CFailureReason::Failed()
{
    if (!m_strProblem.empty()) {
        m_strText = m_strProblem;
        return;
    }
    m_strText = m_strLast;
    // A line in parentheses only adds a detail to the one before it.
    if (!m_strLast.empty() && m_strLast.front() == '(' && !m_strPrevious.empty())
        m_strText = m_strPrevious + " " + m_strLast;
}

}  // namespace quillon
