#pragma once
// The wizard program on Windows: its version from its own version resource,
// the property sheet, message boxes for what the operator is told.

#include "ui/model/WizardStartup.h"

namespace quillon {

class CWinFrontEnd : public IWizardFrontEnd {
public:
    std::string VersionText() override;
    bool CanShowWizard(ProgramOptions&) override { return true; }
    void RunWizard(ProgramOptions& options, AppDiagnostics& diagnostics, CSettingsStore& store) override;
    void Warn(const std::string& text) override;
    void ShowVersion(const std::string& text) override;
};

}  // namespace quillon
