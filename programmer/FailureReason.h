#pragma once
// Why a run failed, as one line in the operator's words: picked from the
// error lines the run posted before its failure message.

#include <cstdint>
#include <string>

#include "core/MessageReceiver.h"

namespace quillon {

class CFailureReason {
public:
    // A new run begins.
    void Clear();
    // A line the run posted (with its time prefix); only error lines count.
    void Observe(const std::string& runLine, LogLineKind kind);
    // The run failed with this (status code, reason) pair.
    void Failed(int64_t status, int64_t reason);
    // Empty until the run failed, or when it gave no error line.
    const std::string& Text() const { return m_strText; }

private:
    std::string m_strFirst;
    std::string m_strPrevious;
    std::string m_strLast;
    std::string m_strText;
};

}  // namespace quillon
