/*
 * Turns the two command-line flags into the list of pages to show.
 */
#include "ui/model/PageSet.h"

namespace quillon {

std::vector<WizardPage> WizardPages(const ProgramOptions& options)
{
    std::vector<WizardPage> pages;
    // With only the file given, the list is SelectPort, Connect; with both given, Connect alone.
    if (!options.m_bFileGiven && !options.m_bComPortGiven) {
        pages.push_back(WizardPage::Intro1);
        pages.push_back(WizardPage::Intro2);
    }
    if (!options.m_bFileGiven)
        pages.push_back(WizardPage::LoadFile);
    if (!options.m_bComPortGiven)
        pages.push_back(WizardPage::SelectPort);
    pages.push_back(WizardPage::Connect);
    return pages;
}

}  // namespace quillon
