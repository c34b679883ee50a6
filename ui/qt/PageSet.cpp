#include "ui/PageSet.h"

#include "ui/PropertySheetMainWindow.h"
#include "ui/WizConnect.h"
#include "ui/WizIntro1.h"
#include "ui/WizIntro2.h"
#include "ui/WizLoadFile.h"
#include "ui/WizSelectPort.h"
#include "ui/model/PageSet.h"

namespace quillon {

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics)
{
    AddPages(sheet, options, diagnostics, ProgrammingThreadFactory(diagnostics.m_strLogFile));
}

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics, const RunWorkerFactory& workers)
{
    for (WizardPage page : WizardPages(options)) {
        switch (page) {
        case WizardPage::Intro1:
            sheet.AddPage(new CWizIntro1(&options));
            break;
        case WizardPage::Intro2:
            sheet.AddPage(new CWizIntro2(&options));
            break;
        case WizardPage::LoadFile:
            sheet.AddPage(new CWizLoadFile(&options));
            break;
        case WizardPage::SelectPort:
            sheet.AddPage(new CWizSelectPort(&options));
            break;
        case WizardPage::Connect:
            sheet.AddPage(new CWizConnect(&options, diagnostics, workers));
            break;
        }
    }
}

}  // namespace quillon
