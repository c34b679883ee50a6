/*
 * Takes the wizard sheet's place for page models under test: it performs nothing, keeps the last
 * value of each button, text and title call, and counts the requests to end. Immediate and posted
 * calls go to separate fields, so a test can tell them apart.
 */
#pragma once
// A wizard sheet that records what the pages' models ask of it.

#include <string>

#include "ui/model/WizardSheet.h"

namespace quillon::test {

struct CRecordingSheet : IWizardSheet {
    void SetWizardButtons(unsigned buttons) override { m_nButtons = buttons; }
    void PostWizardButtons(unsigned buttons) override { m_nPostedButtons = buttons; }
    void SetFinishText(const std::string& text) override { m_strFinishText = text; }
    void SetTitle(const std::string& title) override { m_strTitle = title; }
    void HideCancelButton() override { m_bCancelHidden = true; }
    void EndWizard() override { ++m_nEnded; }
    void PostEndWizard() override { ++m_nEndsPosted; }

    // Marks a field no call has written.
    static constexpr unsigned kNone = ~0u;
    unsigned m_nButtons = kNone;
    unsigned m_nPostedButtons = kNone;
    std::string m_strFinishText;
    std::string m_strTitle;
    bool m_bCancelHidden = false;
    int m_nEnded = 0;
    int m_nEndsPosted = 0;
};

}  // namespace quillon::test
