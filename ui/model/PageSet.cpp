#include "ui/model/PageSet.h"

#include "ui/model/WizardTexts.h"

namespace quillon {

std::vector<WizardPage> WizardPages(const ProgramOptions& options)
{
    std::vector<WizardPage> pages;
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

const char* PageCaption(WizardPage page)
{
    switch (page) {
    case WizardPage::Intro1:
    case WizardPage::Intro2:
        return WIZ_INTRO_CAPTION;
    case WizardPage::LoadFile:
        return WIZ_LOADFILE_CAPTION;
    case WizardPage::SelectPort:
        return WIZ_SELECTPORT_CAPTION;
    case WizardPage::Connect:
        return WIZ_CONNECT_CAPTION;
    }
    return WIZ_SHEET_CAPTION;
}

}  // namespace quillon
