#pragma once
// The wizard window: pages in a fixed order, the window title following the
// page's caption, Back / Next / Finish as the pages' models ask, the placement
// restored when the window opens and stored when it closes ("WindowPlacement").

#include <QIcon>
#include <QWizard>

#include "settings/SettingsStore.h"
#include "ui/model/WizardButtons.h"
#include "ui/model/WizardSheet.h"

class QPushButton;

namespace quillon {

class CWizPage;

class CPropertySheetMainWindow : public QWizard, public IWizardSheet {
    Q_OBJECT
public:
    CPropertySheetMainWindow(const QString& caption, const QIcon& icon, CSettingsStore& store);

    void AddPage(CWizPage* page);
    CWizPage* CurrentPage() const;

    void SetWizardButtons(unsigned buttons) override;
    void PostWizardButtons(unsigned buttons) override;
    // The buttons the page asked for.
    unsigned WizardButtons() const { return m_buttons.Asked(); }
    void SetFinishText(const std::string& text) override;
    void SetTitle(const std::string& title) override;
    void HideCancelButton() override;
    void EndWizard() override;
    void PostEndWizard() override;
    QPushButton* BackButton() const;
    QPushButton* NextButton() const;
    QPushButton* FinishButton() const;

    // Cancel, Escape and the close box: the page may refuse.
    void reject() override;
    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    // Enter presses Next, or Finish where it shows.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnPageShown(int id);
    void ShowButtons();
    void OnFinish();
    void ApplyStoredPlacement(const QSize& minimum);
    void StorePlacement();

    CSettingsStore& m_store;
    CSheetButtons m_buttons;
    bool m_bPlacementApplied = false;
};

}  // namespace quillon
