// The pages the wizard shows for each combination of -f and -p, made in that
// order through a front end's page maker.

#include <gtest/gtest.h>

#include <vector>

#include "ui/model/PageSet.h"

namespace quillon {
namespace {

// Records the kinds of page it is asked to make.
struct RecordingMaker : IWizardPageMaker {
    void AddIntro1() override { m_made.push_back(WizardPage::Intro1); }
    void AddIntro2() override { m_made.push_back(WizardPage::Intro2); }
    void AddLoadFile() override { m_made.push_back(WizardPage::LoadFile); }
    void AddSelectPort() override { m_made.push_back(WizardPage::SelectPort); }
    void AddConnect() override { m_made.push_back(WizardPage::Connect); }
    std::vector<WizardPage> m_made;
};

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
        RecordingMaker maker;
        AddWizardPages(options, maker);
        EXPECT_EQ(maker.m_made, c.pages) << "-f " << c.file << " -p " << c.port;
    }
}

}  // namespace
}  // namespace quillon
