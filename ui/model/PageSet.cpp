#include "ui/model/PageSet.h"

#include "ui/model/WizardTexts.h"

namespace quillon {

void AddWizardPages(const ProgramOptions& options, IWizardPageMaker& maker)
{
    if (!options.m_bFileGiven && !options.m_bComPortGiven) {
        maker.AddIntro1();
        maker.AddIntro2();
    }
    if (!options.m_bFileGiven)
        maker.AddLoadFile();
    if (!options.m_bComPortGiven)
        maker.AddSelectPort();
    maker.AddConnect();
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
