/*
 * Creates a symlink for the lifetime of an object, clearing an old link out of the way first.
 */
#include "devsim/SymlinkGuard.h"

#include <sys/stat.h>
#include <unistd.h>

#include "devsim/SystemError.h"

namespace quillon {

CSymlinkGuard::CSymlinkGuard(std::string linkPath, const std::string& target)
    : m_strLinkPath(std::move(linkPath))
{
    struct stat st {};
    // lstat looks at the link itself, so one whose target is gone is still found and replaced.
    if (::lstat(m_strLinkPath.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            throw CSystemError("--link " + m_strLinkPath + ": exists and is not a symlink; not replacing it");
        }
        ::unlink(m_strLinkPath.c_str());
    }
    if (::symlink(target.c_str(), m_strLinkPath.c_str()) != 0) {
        ThrowSystemError("creating the link " + m_strLinkPath);
    }
}

CSymlinkGuard::~CSymlinkGuard()
{
    ::unlink(m_strLinkPath.c_str());
}

}  // namespace quillon
