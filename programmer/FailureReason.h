#pragma once
// Why a run failed, as one line in the operator's words: picked from the
// error lines the run posted before its failure message, or the line that
// named the port's problem when one stands (WM_PROG_PORT_PROBLEM): a port
// that will not open or that hung up is what the operator can mend, not the
// time limit or the silence that followed.

#include <string>

#include "core/MessageReceiver.h"

namespace quillon {

class CFailureReason {
public:
    // A new run begins.
    void Clear();
    // A line the run posted (with its time prefix); only error lines count,
    // and the line that names a port problem.
    void Observe(const std::string& runLine, LogLineKind kind);
    // The port's problem came (stands) or went; the line just observed names it.
    void PortProblem(bool stands);
    // That line while the problem stands, else empty.
    const std::string& PortProblemLine() const { return m_strProblem; }
    // The run failed (whatever its status code and reason).
    void Failed();
    // Empty until the run failed, or when it gave no error line.
    const std::string& Text() const { return m_strText; }

private:
    std::string m_strLine;  // the last line of any kind
    std::string m_strProblem;
    std::string m_strPrevious;
    std::string m_strLast;
    std::string m_strText;
};

}  // namespace quillon
