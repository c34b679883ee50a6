#include "ui/qt/PageSet.h"

#include "ui/model/PageSet.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WizConnect.h"
#include "ui/qt/WizIntro1.h"
#include "ui/qt/WizIntro2.h"
#include "ui/qt/WizLoadFile.h"
#include "ui/qt/WizSelectPort.h"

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
