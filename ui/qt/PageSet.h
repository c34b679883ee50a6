#pragma once
// The Qt pages of the page set the command line leaves (ui/model/PageSet.h).

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "ui/model/RunWorker.h"

namespace quillon {

class CPropertySheetMainWindow;

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics);
// The same with the Connect page's workers made by `workers`.
void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics, const RunWorkerFactory& workers);

}  // namespace quillon
