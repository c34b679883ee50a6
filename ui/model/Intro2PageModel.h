#pragma once
// Intro2's rules: as on Intro1, the sheet's Cancel button goes when the page
// is first shown; the version label reads "v" and the version; Back and Next
// are enabled on it, and again on Next for the page after it.

#include <string>

#include "core/ProgramOptions.h"
#include "ui/model/WizardSheet.h"

namespace quillon {

class CIntro2PageModel {
public:
    explicit CIntro2PageModel(const ProgramOptions& options) : m_options(options) {}

    void OnInitDialog(IWizardSheet& sheet) const;
    std::string VersionText() const;
    void OnSetActive(IWizardSheet& sheet) const;
    // Always goes on.
    bool OnWizardNext(IWizardSheet& sheet) const;

private:
    const ProgramOptions& m_options;
};

}  // namespace quillon
