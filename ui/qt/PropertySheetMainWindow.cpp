#include "ui/qt/PropertySheetMainWindow.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ui/qt/WindowPlacement.h"
#include "ui/qt/WizPage.h"

namespace quillon {

namespace {

// The pages decide which of these are enabled; QWizard's own Back, Next and
// Finish would follow its rules instead, so they stay out of the layout.
constexpr QWizard::WizardButton kBack = QWizard::CustomButton1;
constexpr QWizard::WizardButton kNext = QWizard::CustomButton2;
constexpr QWizard::WizardButton kFinish = QWizard::CustomButton3;

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    return screens;
}

}  // namespace

CPropertySheetMainWindow::CPropertySheetMainWindow(const QString& caption, const QIcon& icon,
                                                   CSettingsStore& store)
    : m_store(store)
{
    setWindowTitle(caption);
    setWindowIcon(icon);
    setWizardStyle(QWizard::ModernStyle);
    setOptions(QWizard::HaveCustomButton1 | QWizard::HaveCustomButton2 |
               QWizard::HaveCustomButton3 | QWizard::NoDefaultButton);
    setButtonText(kBack, tr("< &Back"));
    setButtonText(kNext, tr("&Next >"));
    setButtonText(kFinish, tr("&Finish"));
    setButtonLayout({QWizard::Stretch, kBack, kNext, kFinish, QWizard::CancelButton});
    BackButton()->setAccessibleName(tr("Back"));
    NextButton()->setAccessibleName(tr("Next"));
    FinishButton()->setAccessibleName(tr("Finish"));
    button(QWizard::CancelButton)->setAccessibleName(tr("Cancel"));

    connect(BackButton(), &QAbstractButton::clicked, this, &QWizard::back);
    connect(NextButton(), &QAbstractButton::clicked, this, &QWizard::next);
    connect(FinishButton(), &QAbstractButton::clicked, this, &CPropertySheetMainWindow::OnFinish);
    connect(this, &QWizard::currentIdChanged, this, &CPropertySheetMainWindow::OnPageShown);
    ShowButtons();
}

void CPropertySheetMainWindow::AddPage(CWizPage* page)
{
    addPage(page);
}

CWizPage* CPropertySheetMainWindow::CurrentPage() const
{
    return qobject_cast<CWizPage*>(currentPage());
}

QPushButton* CPropertySheetMainWindow::BackButton() const
{
    return qobject_cast<QPushButton*>(button(kBack));
}

QPushButton* CPropertySheetMainWindow::NextButton() const
{
    return qobject_cast<QPushButton*>(button(kNext));
}

QPushButton* CPropertySheetMainWindow::FinishButton() const
{
    return qobject_cast<QPushButton*>(button(kFinish));
}

void CPropertySheetMainWindow::SetWizardButtons(unsigned buttons)
{
    m_buttons.Set(buttons);
    ShowButtons();
}

void CPropertySheetMainWindow::PostWizardButtons(unsigned buttons)
{
    QTimer::singleShot(0, this, [this, buttons] { SetWizardButtons(buttons); });
}

void CPropertySheetMainWindow::ShowButtons()
{
    const unsigned buttons = m_buttons.Enabled();
    const bool finish = (buttons & kWizFinish) != 0;
    BackButton()->setEnabled((buttons & kWizBack) != 0);
    NextButton()->setVisible(!finish);
    NextButton()->setEnabled((buttons & kWizNext) != 0);
    FinishButton()->setVisible(finish);
    FinishButton()->setEnabled(finish);
    // Enter presses the button that moves on.
    NextButton()->setDefault(!finish);
    FinishButton()->setDefault(finish);
}

void CPropertySheetMainWindow::SetFinishText(const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    setButtonText(kFinish, shown);
    FinishButton()->setAccessibleName(QString(shown).remove(QLatin1Char('&')));
}

void CPropertySheetMainWindow::SetTitle(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

void CPropertySheetMainWindow::HideCancelButton()
{
    // A button layout of one's own shows what it lists, whatever the options say.
    setButtonLayout({QWizard::Stretch, kBack, kNext, kFinish});
    ShowButtons();
}

void CPropertySheetMainWindow::OnPageShown(int id)
{
    auto* shown = qobject_cast<CWizPage*>(page(id));
    if (shown == nullptr)
        return;
    SetTitle(PageCaption(shown->Page()));
    // Back's state depends on the history, which has just changed.
    m_buttons.OnPageShown(visitedIds().size() > 1);
    ShowButtons();
    shown->Activate();
}

void CPropertySheetMainWindow::OnFinish()
{
    if (CWizPage* current = CurrentPage())
        current->OnWizardFinish();
    done(QDialog::Accepted);
}

void CPropertySheetMainWindow::EndWizard()
{
    done(QDialog::Rejected);
}

void CPropertySheetMainWindow::PostEndWizard()
{
    QTimer::singleShot(0, this, &CPropertySheetMainWindow::EndWizard);
}

void CPropertySheetMainWindow::reject()
{
    CWizPage* current = CurrentPage();
    if (current == nullptr || current->QueryCancel())
        EndWizard();
}

void CPropertySheetMainWindow::done(int result)
{
    if (isVisible())
        StorePlacement();
    // QDialog's, not QWizard's: the pages' own handlers have already run, and
    // QWizard would validate or clean the pages up once more.
    QDialog::done(result);
}

void CPropertySheetMainWindow::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWizard::keyPressEvent(event);
        return;
    }
    QPushButton* target = FinishButton()->isVisible() ? FinishButton() : NextButton();
    if (target->isEnabled())
        target->click();
}

void CPropertySheetMainWindow::setVisible(bool visible)
{
    if (visible && !m_bPlacementApplied) {
        m_bPlacementApplied = true;
        // The pages' own size, built from their dialog units, is the least
        // that shows them whole; Qt's first guess would ask the wrapped texts
        // for far more height than they need, and its minimum lets the window
        // shrink until the pages are cut off.
        const QSize pages = sizeHint();
        setMinimumSize(pages);
        resize(pages);
        ApplyStoredPlacement(pages);
    }
    QWizard::setVisible(visible);
}

void CPropertySheetMainWindow::ApplyStoredPlacement(const QSize& minimum)
{
    const std::optional<PlacementRecord> record = ReadStoredPlacement(m_store);
    if (!record)
        return;
    const WindowPlacement placement = WindowPlacement::FromRecord(*record);
    // The stored rectangle is the client area, as normalGeometry gives it.
    setGeometry(FitPlacement(placement.m_normal, minimum, AvailableScreens()));
    // A window that was minimised opens normally: minimised, the operator
    // would not see that the loader is waiting.
    if (placement.m_nShowCmd == WindowPlacement::kShowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CPropertySheetMainWindow::StorePlacement()
{
    WindowPlacement placement;
    if (isMaximized())
        placement.m_nShowCmd = WindowPlacement::kShowMaximized;
    else if (isMinimized())
        placement.m_nShowCmd = WindowPlacement::kShowMinimized;
    placement.m_normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    quillon::StorePlacement(m_store, placement.ToRecord());
}

}  // namespace quillon
