#include "ui/qt/PageSet.h"

#include "ui/model/PageSet.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WizConnect.h"
#include "ui/qt/WizIntro1.h"
#include "ui/qt/WizIntro2.h"
#include "ui/qt/WizLoadFile.h"
#include "ui/qt/WizSelectPort.h"

namespace quillon {

namespace {

// The sheet owns the pages it is given.
class CQtPageMaker : public IWizardPageMaker {
public:
    CQtPageMaker(CPropertySheetMainWindow& sheet, ProgramOptions& options, AppDiagnostics& diagnostics,
                 const RunWorkerFactory& workers)
        : m_sheet(sheet), m_options(options), m_diagnostics(diagnostics), m_workers(workers)
    {
    }

    void AddIntro1() override { m_sheet.AddPage(new CWizIntro1(&m_options)); }
    void AddIntro2() override { m_sheet.AddPage(new CWizIntro2(&m_options)); }
    void AddLoadFile() override { m_sheet.AddPage(new CWizLoadFile(&m_options)); }
    void AddSelectPort() override { m_sheet.AddPage(new CWizSelectPort(&m_options)); }
    void AddConnect() override { m_sheet.AddPage(new CWizConnect(&m_options, m_diagnostics, m_workers)); }

private:
    CPropertySheetMainWindow& m_sheet;
    ProgramOptions& m_options;
    AppDiagnostics& m_diagnostics;
    const RunWorkerFactory& m_workers;
};

}  // namespace

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics)
{
    AddPages(sheet, options, diagnostics, ProgrammingThreadFactory(diagnostics.m_strLogFile));
}

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics, const RunWorkerFactory& workers)
{
    CQtPageMaker maker(sheet, options, diagnostics, workers);
    AddWizardPages(options, maker);
}

}  // namespace quillon
