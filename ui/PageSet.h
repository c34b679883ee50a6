#pragma once
// The pages the wizard shows: the welcome pages only when neither -f nor -p
// was given, the file page unless -f was, the port page unless -p was, and
// always the update page, in that order.

#include "core/AppDiagnostics.h"
#include "core/ProgramOptions.h"
#include "ui/model/RunWorker.h"

namespace quillon {

class CPropertySheetMainWindow;

void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics);
// The same with the update page's workers made by `workers`.
void AddPages(CPropertySheetMainWindow& sheet, ProgramOptions& options,
              AppDiagnostics& diagnostics, const RunWorkerFactory& workers);

}  // namespace quillon
