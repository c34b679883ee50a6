#pragma once
// The sheet's Back, Next and Finish buttons as the pages enable them.

namespace quillon {

enum WizardButtons : unsigned {
    kWizBack = 1,
    kWizNext = 2,
    kWizFinish = 4,
};

}  // namespace quillon
