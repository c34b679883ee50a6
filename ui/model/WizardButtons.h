#pragma once
// The sheet's Back, Next and Finish buttons as the pages enable them, and the
// sheet's own rule over them.

namespace quillon {

enum WizardButtons : unsigned {
    kWizBack = 1,
    kWizNext = 2,
    kWizFinish = 4,
};

// The buttons a sheet enables: those the page asked for (Back and Next until
// one asks), but never Back while no page lies behind the one shown.
class CSheetButtons {
public:
    void Set(unsigned buttons) { m_nAsked = buttons; }
    void OnPageShown(bool pageBehind) { m_bPageBehind = pageBehind; }

    unsigned Asked() const { return m_nAsked; }
    unsigned Enabled() const { return m_bPageBehind ? m_nAsked : m_nAsked & ~unsigned{kWizBack}; }

private:
    unsigned m_nAsked = kWizBack | kWizNext;
    bool m_bPageBehind = false;
};

}  // namespace quillon
