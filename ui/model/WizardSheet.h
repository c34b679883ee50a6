#pragma once
// The wizard window as the pages' rules see it, whatever toolkit draws it:
// the pages' models ask it for buttons, texts and the end of the wizard.

#include <string>

namespace quillon {

class IWizardSheet {
public:
    virtual ~IWizardSheet() = default;
    // Which of Back, Next and Finish are enabled (WizardButtons); Finish
    // shows in the place of Next.
    virtual void SetWizardButtons(unsigned buttons) = 0;
    // The same, once the messages already queued for the window are handled.
    virtual void PostWizardButtons(unsigned buttons) = 0;
    virtual void SetFinishText(const std::string& text) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // For the rest of the wizard; the close box still cancels.
    virtual void HideCancelButton() = 0;
    // Closes the wizard as a cancel does; the page has nothing left to ask.
    virtual void EndWizard() = 0;
    // The same once the current handler has returned (a quit request posted).
    virtual void PostEndWizard() = 0;
};

}  // namespace quillon
