/*
 * Adds to the sheet the pages for whatever the command line left open. The shorter overload
 * supplies the factory for real programming threads and hands over to the other.
 */
#include "ui/PageSet.h"

#include "ui/PropertySheetMainWindow.h"
#include "ui/WizConnect.h"
#include "ui/WizIntro1.h"
#include "ui/WizIntro2.h"
#include "ui/WizLoadFile.h"
#include "ui/WizSelectPort.h"

namespace quillon {

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics)
{
    AddPages(sheet, options, diagnostics, ProgrammingThreadFactory(diagnostics.m_strLogFile));
}

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics, const RunWorkerFactory& workers)
{
    // With -p alone, for example, the sheet gets the file page and then the update page.
    if (!options.m_bFileGiven && !options.m_bComPortGiven) {
        sheet.AddPage(new CWizIntro1(&options));
        sheet.AddPage(new CWizIntro2(&options));
    }
    if (!options.m_bFileGiven)
        sheet.AddPage(new CWizLoadFile(&options));
    if (!options.m_bComPortGiven)
        sheet.AddPage(new CWizSelectPort(&options));
    sheet.AddPage(new CWizConnect(&options, diagnostics, workers));
}

}  // namespace quillon
