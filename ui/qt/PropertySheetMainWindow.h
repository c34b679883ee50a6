#pragma once
// The wizard window: pages in a fixed order, the window title following the
// page's caption, Back / Next / Finish enabled by the pages, the placement
// restored when the window opens and stored when it closes ("WindowPlacement").

#include <QIcon>
#include <QWizard>

#include "platform/SettingsStore.h"
#include "ui/model/WizardButtons.h"

class QPushButton;

namespace quillon {

class CWizPage;

class CPropertySheetMainWindow : public QWizard {
    Q_OBJECT
public:
    CPropertySheetMainWindow(const QString& caption, const QIcon& icon, CSettingsStore& store);

    void AddPage(CWizPage* page);
    CWizPage* CurrentPage() const;

    // Which of Back, Next and Finish are enabled; Finish shows in the place of
    // Next. Back stays disabled while no page lies behind.
    void SetWizardButtons(unsigned buttons);
    unsigned WizardButtons() const { return m_nButtons; }
    void SetFinishText(const QString& text);
    void HideCancelButton();
    QPushButton* BackButton() const;
    QPushButton* NextButton() const;
    QPushButton* FinishButton() const;

    // Closes the wizard as a cancel does, without asking the page.
    void EndWizard();

    // Cancel, Escape and the close box: the page may refuse.
    void reject() override;
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    // Enter presses Next, or Finish where it shows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnPageShown(int id);
    void OnFinish();
    void ApplyStoredPlacement();
    void StorePlacement();

    CSettingsStore& m_store;
    unsigned m_nButtons = kWizBack | kWizNext;
    bool m_bPlacementApplied = false;
};

}  // namespace quillon
