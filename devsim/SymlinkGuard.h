#pragma once
#include <string>

namespace quillon {

// A symlink to the device's port that exists as long as this object does.
class CSymlinkGuard {
public:
    // Replaces a stale symlink at linkPath; refuses to replace anything else.
    CSymlinkGuard(std::string linkPath, const std::string& target);
    ~CSymlinkGuard();
    CSymlinkGuard(const CSymlinkGuard&) = delete;
    CSymlinkGuard& operator=(const CSymlinkGuard&) = delete;

private:
    std::string m_strLinkPath;
};

}  // namespace quillon
