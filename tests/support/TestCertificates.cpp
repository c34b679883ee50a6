/*
 * Runs the certificate script in a fresh scratch folder and deletes that folder with the object.
 */
#include "tests/support/TestCertificates.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/ChildProcess.h"

namespace quillon::test {

CTestCertificates::CTestCertificates()
{
    char dir[] = "/tmp/quillon-certs-XXXXXX";
    if (::mkdtemp(dir) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_strDir = dir;
    const ChildResult made =
        RunProgram({"/bin/bash", std::string(QUILLON_SOURCE_DIR) + "/scripts/lib/test-certs.sh", m_strDir + "/certs"});
    // From here on Path resolves inside the subfolder the script was given.
    m_strDir += "/certs";
    if (made.exitCode != 0)
        throw std::runtime_error("test-certs.sh failed: " + made.err);
}

CTestCertificates::~CTestCertificates()
{
    std::error_code ignored;
    // m_strDir names the certs subfolder, so its parent, the folder mkdtemp made, is what has to
    // go.
    std::filesystem::remove_all(std::filesystem::path(m_strDir).parent_path(), ignored);
}

}  // namespace quillon::test
