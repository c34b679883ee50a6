#include "ui/qt/WizConnect.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/model/WizardTexts.h"
#include "ui/qt/HeadingFont.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/SvgPicture.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

CWizConnect::CWizConnect(ProgramOptions* options, AppDiagnostics& diagnostics,
                         RunWorkerFactory workers, ClipboardFactory clipboard)
    : CWizPage(options, WizardPage::Connect),
      m_diagnostics(diagnostics),
      m_pStatus(WrappedLabel(QStringLiteral(WIZ_CONNECT_STATUS), "status1013")),
      m_pHeading(WrappedLabel(QStringLiteral(WIZ_CONNECT_HEADING), "heading1010")),
      m_pReason(WrappedLabel(QString(), "reason")),
      m_pLog(new CListBoxClipboard(std::move(clipboard))),
      m_pProgress(new QProgressBar),
      m_pFailure(new CSvgPicture(QStringLiteral(":/art/failure.svg"),
                                 QStringLiteral("Programming failed"))),
      m_pSuccess(new CSvgPicture(QStringLiteral(":/art/success.svg"),
                                 QStringLiteral("Programming succeeded"))),
      m_pMiddle(new QGridLayout),
      m_receiver(this),
      m_controller(*options, diagnostics, *this, std::move(workers))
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
    layout->addWidget(m_pHeading, 45);
    layout->addLayout(m_pMiddle, 74);
    layout->addWidget(m_pStatus, 15);
    layout->addWidget(m_pProgress);
    // Only a failure shows it, when the bar is gone: right under the status line.
    layout->addWidget(m_pReason);
    SetDialogSize(274, 178);
}

void CWizConnect::OnInitDialog()
{
    m_pLog->setVisible(m_diagnostics.m_nVerbosity > 0);
    m_strHeadingText = m_pHeading->text().toStdString();
    m_strStatusText = m_pStatus->text().toStdString();
    m_pProgress->setRange(0, 100);
    m_pHeading->setFont(HeadingFont(m_pHeading->font()));
}

void CWizConnect::OnSetActive()
{
    m_pLog->clear();
    // As a quit request would: the wizard ends once this handler is done.
    if (!m_controller.OnSetActive(m_receiver))
        QTimer::singleShot(0, Sheet(), &CPropertySheetMainWindow::EndWizard);
}

void CWizConnect::OnWizardBack()
{
    m_controller.OnWizardBack(*Sheet());
}

void CWizConnect::OnWizardFinish()
{
    m_controller.OnWizardFinish();
}

bool CWizConnect::QueryCancel()
{
    return m_controller.QueryCancel();
}

bool CWizConnect::event(QEvent* event)
{
    if (event->type() != CPostedMessageEvent::EventType())
        return CWizPage::event(event);
    m_controller.Handle(static_cast<CPostedMessageEvent*>(event)->m_message);
    return true;
}

void CWizConnect::AddLogLine(const std::string& line, std::optional<LogLineKind>)
{
    QScrollBar* scroll = m_pLog->verticalScrollBar();
    const bool following = scroll->value() == scroll->maximum();
    for (size_t i = CConnectPageController::LinesToDropBeforeAdding(static_cast<size_t>(m_pLog->count())); i > 0; --i)
        delete m_pLog->takeItem(0);
    m_pLog->addItem(QString::fromStdString(line));
    // The newest line stays in view unless the operator has scrolled back.
    if (following)
        m_pLog->scrollToBottom();
}

void CWizConnect::SetProgress(uint32_t position, uint64_t, uint64_t)
{
    m_pProgress->setValue(static_cast<int>(position));
}

void CWizConnect::SetState(ConnectPageState state)
{
    CPropertySheetMainWindow* sheet = Sheet();
    const CConnectPageModel& model = m_controller.Model();
    sheet->setWindowTitle(QString::fromStdString(model.SheetTitle(PageCaption(Page()))));
    m_pHeading->setText(QString::fromStdString(model.HeadingText(m_strHeadingText)));
    m_pStatus->setText(QString::fromStdString(model.StatusText(m_strStatusText)));
    const QString reason = QString::fromStdString(model.ReasonText());
    m_pReason->setText(reason);
    m_pReason->setVisible(!reason.isEmpty());
    switch (state) {
    case ConnectPageState::Connecting:
        sheet->SetWizardButtons(CConnectPageController::WizardButtons(state));
        // While searching, the bar only shows that the search goes on: no percentage.
        m_pProgress->setTextVisible(false);
        m_pProgress->setVisible(true);
        m_pFailure->setVisible(false);
        m_pSuccess->setVisible(false);
        break;
    case ConnectPageState::Updating:
        sheet->SetWizardButtons(CConnectPageController::WizardButtons(state));
        m_pProgress->setTextVisible(true);
        break;
    case ConnectPageState::Succeeded:
        ShowOutcome(m_pSuccess, state);
        break;
    case ConnectPageState::Failed:
        ShowOutcome(m_pFailure, state);
        break;
    }
}

void CWizConnect::ShowOutcome(CSvgPicture* picture, ConnectPageState state)
{
    CPropertySheetMainWindow* sheet = Sheet();
    sheet->SetFinishText("E&xit");
    const unsigned buttons = CConnectPageController::WizardButtons(state);
    QTimer::singleShot(0, sheet, [sheet, buttons] { sheet->SetWizardButtons(buttons); });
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
    picture->raise();
    if (m_controller.CloseAfterOutcome())
        sheet->EndWizard();
}

}  // namespace quillon
