/*
 * Runs the programming worker while the page is active and shows how it fares. OnSetActive starts
 * the worker with m_receiver; messages posted to the page arrive in event(), which passes them to
 * m_model, and the model calls back into AddLogLine, SetProgress and SetState to change the
 * widgets. Leaving the page, finishing, a confirmed cancel and destruction all end the run through
 * StopWorker.
 */
#include "ui/WizConnect.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "programmer/ProgrammingThread.h"
#include "ui/HeadingFont.h"
#include "ui/PropertySheetMainWindow.h"
#include "ui/SvgPicture.h"
#include "ui/WizardTexts.h"
#include "ui/WrappedLabel.h"

namespace quillon {

CWizConnect::CWizConnect(ProgramOptions* options, AppDiagnostics& diagnostics,
                         RunWorkerFactory workers, ClipboardFactory clipboard)
    : CWizPage(options, kConnectCaption),
      m_diagnostics(diagnostics),
      m_workers(std::move(workers)),
      m_pStatus(WrappedLabel(QStringLiteral("Attempting to connect to the KT control..."), "status1013")),
      m_pHeading(WrappedLabel(QStringLiteral("Please turn on the %p now."), "heading1010")),
      m_pReason(WrappedLabel(QString(), "reason")),
      m_pLog(new CListBoxClipboard(std::move(clipboard))),
      m_pProgress(new QProgressBar),
      m_pFailure(new CSvgPicture(QStringLiteral(":/art/failure.svg"),
                                 QStringLiteral("Programming failed"))),
      m_pSuccess(new CSvgPicture(QStringLiteral(":/art/success.svg"),
                                 QStringLiteral("Programming succeeded"))),
      m_pMiddle(new QGridLayout),
      m_model(*options, diagnostics, *this),
      m_receiver(this)
{
    m_pLog->setObjectName(QStringLiteral("log1007"));
    m_pLog->setAccessibleName(QStringLiteral("Programming log"));
    m_pLog->setVisible(false);
    m_pProgress->setObjectName(QStringLiteral("progress1006"));
    m_pProgress->setAccessibleName(QStringLiteral("Programming progress"));
    m_pFailure->setObjectName(QStringLiteral("failure1014"));
    m_pSuccess->setObjectName(QStringLiteral("success1015"));
    m_pReason->setVisible(false);
    for (CSvgPicture* picture : {m_pFailure, m_pSuccess}) {
        picture->setFixedSize(HorizontalDlu(67), VerticalDlu(62));
        picture->setVisible(false);
    }

    // The list and the pictures share the middle; the pictures lie over the list.
    m_pMiddle->addWidget(m_pLog, 0, 0);
    m_pMiddle->addWidget(m_pFailure, 0, 0, Qt::AlignCenter);
    m_pMiddle->addWidget(m_pSuccess, 0, 0, Qt::AlignCenter);
    m_pMiddle->setRowMinimumHeight(0, VerticalDlu(74));

    auto* layout = new QVBoxLayout(this);
    // Spare height is shared 45 : 74 : 15 between heading, middle and status; the bar and the
    // reason line take just their own.
    layout->addWidget(m_pHeading, 45);
    layout->addLayout(m_pMiddle, 74);
    layout->addWidget(m_pStatus, 15);
    layout->addWidget(m_pProgress);
    // Only a failure shows it, when the bar is gone: right under the status line.
    layout->addWidget(m_pReason);
    SetDialogSize(274, 178);
}

CWizConnect::~CWizConnect()
{
    // The worker was given m_receiver, so it must be stopped here, before the members are
    // destroyed.
    StopWorker();
}

void CWizConnect::OnInitDialog()
{
    // Lines are added to the list even while it is hidden.
    m_pLog->setVisible(m_diagnostics.m_nVerbosity > 0);
    // The texts set in the constructor serve as templates, %p included. They must be saved before
    // the first SetState overwrites the labels.
    m_strHeadingText = m_pHeading->text().toStdString();
    m_strStatusText = m_pStatus->text().toStdString();
    m_pProgress->setRange(0, 100);
    m_pHeading->setFont(HeadingFont(m_pHeading->font()));
}

void CWizConnect::OnSetActive()
{
    m_model.Begin();
    m_pLog->clear();
    // A worker left from an earlier activation ends before the new one starts, so the page owns
    // one at most.
    StopWorker();
    StartWorker();
}

void CWizConnect::StartWorker()
{
    m_pWorker = m_workers();
    // A factory that returns null and a worker that will not start are treated alike.
    if (m_pWorker && m_pWorker->Start(m_receiver, *m_pOptions))
        return;
    // Dropped before the box appears, because QueryCancel takes a worker that is set for a run in
    // progress.
    m_pWorker.reset();
    ShowErrorBox("* Error: Unable to create device programming thread.");
    // As a quit request would: the wizard ends once this handler is done.
    QTimer::singleShot(0, Sheet(), &CPropertySheetMainWindow::EndWizard);
}

void CWizConnect::StopWorker()
{
    // Several paths can call this in turn, such as Finish and then the destructor; after the first
    // call there is nothing left to stop.
    if (m_pWorker) {
        m_pWorker->Stop(CProgrammingThread::kStopTimeoutMs);
        m_pWorker.reset();
    }
}

void CWizConnect::OnWizardBack()
{
    // Next was disabled when the run began, and the page before needs it again.
    Sheet()->SetWizardButtons(kWizBack | kWizNext);
    StopWorker();
}

void CWizConnect::OnWizardFinish()
{
    StopWorker();
}

// Returning false keeps the wizard open. The question comes only while a worker exists and its
// outcome is pending; otherwise closing goes ahead at once. The run is not paused while the box is
// open, and only Yes stops it.
bool CWizConnect::QueryCancel()
{
    if (m_pWorker && m_model.OutcomePending()) {
        const MessageAnswer answer = CurrentMessageBox().Show(
            "Are you sure you want to cancel the programming operation?", MessageIcon::Error,
            MessageButtons::YesNo);
        if (answer != MessageAnswer::Yes)
            return false;
        StopWorker();
    }
    return true;
}

bool CWizConnect::event(QEvent* event)
{
    // The type check is what makes the static_cast below valid; other events go on to the base
    // class.
    if (event->type() != CPostedMessageEvent::EventType())
        return CWizPage::event(event);
    m_model.Handle(static_cast<CPostedMessageEvent*>(event)->m_message);
    return true;
}

void CWizConnect::AddLogLine(const std::string& line, std::optional<LogLineKind>)
{
    QScrollBar* scroll = m_pLog->verticalScrollBar();
    // Read before the list changes, since a new line can raise the maximum and a view at the end
    // would no longer look so.
    const bool following = scroll->value() == scroll->maximum();
    // Makes room first, so the list never holds more than kMaxLogLines; takeItem gives up
    // ownership, hence the delete.
    while (m_pLog->count() >= kMaxLogLines)
        delete m_pLog->takeItem(0);
    m_pLog->addItem(QString::fromStdString(line));
    // The newest line stays in view unless the operator has scrolled back.
    if (following)
        m_pLog->scrollToBottom();
}

void CWizConnect::SetProgress(uint32_t position, uint64_t, uint64_t)
{
    // The bar runs from 0 to 100 and ignores a value outside that range.
    m_pProgress->setValue(static_cast<int>(position));
}

void CWizConnect::SetState(UpdatePageState state)
{
    CPropertySheetMainWindow* sheet = Sheet();
    sheet->setWindowTitle(QString::fromStdString(m_model.SheetTitle(Caption().toStdString())));
    // Built from the saved template, not from the label's present text, so a second run finds its
    // placeholder again.
    m_pHeading->setText(QString::fromStdString(m_model.HeadingText(m_strHeadingText)));
    m_pStatus->setText(QString::fromStdString(m_model.StatusText(m_strStatusText)));
    const QString reason = QString::fromStdString(m_model.ReasonText());
    m_pReason->setText(reason);
    // Any state with a reason shows it, so a port that will not open is named while still
    // connecting.
    m_pReason->setVisible(!reason.isEmpty());
    switch (state) {
    case UpdatePageState::Connecting:
        sheet->SetWizardButtons(kWizBack);
        // While searching, the bar only shows that the search goes on: no percentage.
        m_pProgress->setTextVisible(false);
        m_pProgress->setVisible(true);
        // A picture from an earlier run may still be showing.
        m_pFailure->setVisible(false);
        m_pSuccess->setVisible(false);
        break;
    case UpdatePageState::Updating:
        // Neither Back nor Next can be pressed during the transfer; closing the wizard still leads
        // to QueryCancel.
        sheet->SetWizardButtons(0);
        m_pProgress->setTextVisible(true);
        break;
    case UpdatePageState::Succeeded:
        ShowOutcome(m_pSuccess);
        break;
    case UpdatePageState::Failed:
        ShowOutcome(m_pFailure);
        break;
    }
}

// Called from SetState for both outcomes; the picture passed in decides which one is shown.
void CWizConnect::ShowOutcome(CSvgPicture* picture)
{
    CPropertySheetMainWindow* sheet = Sheet();
    sheet->SetFinishText(QStringLiteral("E&xit"));
    // Waits for the event loop, so Finish is enabled only after the current handler has returned.
    // With the sheet as context, the call is dropped if the sheet is gone by then.
    QTimer::singleShot(0, sheet, [sheet] { sheet->SetWizardButtons(kWizFinish); });
    m_pProgress->setVisible(false);
    // Over a visible log the picture keeps to the right, clear of the lines
    // and of the scroll bar.
    if (m_pLog->isVisibleTo(this)) {
        const int clearance = m_pLog->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + HorizontalDlu(4);
        picture->setContentsMargins(0, 0, clearance, 0);
        picture->setFixedWidth(HorizontalDlu(67) + clearance);
        m_pMiddle->setAlignment(picture, Qt::AlignRight | Qt::AlignVCenter);
    }
    picture->setVisible(true);
    // Log and picture share one grid cell, so the picture has to be lifted above the list.
    picture->raise();
    // With this option the wizard ends as soon as the outcome is in, with no press of Finish; the
    // worker is stopped first.
    if (m_pOptions->m_bCloseAfterGiven) {
        StopWorker();
        sheet->EndWizard();
    }
}

}  // namespace quillon
