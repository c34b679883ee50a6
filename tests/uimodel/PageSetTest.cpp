// The pages the wizard shows for each combination of -f and -p.

#include <gtest/gtest.h>

#include "ui/model/PageSet.h"

namespace quillon {
namespace {

// Checks the list of wizard pages for all four combinations of a given file and a given port. Each
// option removes its own page, either one alone also removes both intro pages, and Connect stays
// in every case as the last page.
TEST(PageSetTest, FileAndPortOnTheCommandLineLeaveTheirPagesOut)
{
    using P = WizardPage;
    const struct {
        bool file;
        bool port;
        std::vector<WizardPage> pages;
    } cases[] = {
        {false, false, {P::Intro1, P::Intro2, P::LoadFile, P::SelectPort, P::Connect}},
        {false, true, {P::LoadFile, P::Connect}},
        {true, false, {P::SelectPort, P::Connect}},
        {true, true, {P::Connect}},
    };
    for (const auto& c : cases) {
        ProgramOptions options;
        options.m_bFileGiven = c.file;
        options.m_bComPortGiven = c.port;
        EXPECT_EQ(WizardPages(options), c.pages) << "-f " << c.file << " -p " << c.port;
    }
}

}  // namespace
}  // namespace quillon
