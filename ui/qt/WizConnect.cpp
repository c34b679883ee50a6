#include "ui/qt/WizConnect.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/model/ConnectPageLayout.h"
#include "ui/model/WizardTexts.h"
#include "ui/qt/HeadingFont.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/SvgPicture.h"
#include "ui/qt/WrappedLabel.h"

namespace quillon {

CWizConnect::CWizConnect(ProgramOptions* options, AppDiagnostics& diagnostics,
                         RunWorkerFactory workers, ClipboardFactory clipboard)
    : CWizPage(options, WizardPage::Connect),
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
      m_pColumn(new QVBoxLayout(this)),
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
    const ConnectMiddle middle = ConnectMiddleLayout(false);
    for (CSvgPicture* picture : {m_pFailure, m_pSuccess}) {
        picture->setFixedSize(HorizontalDlu(middle.m_picture.m_nWidth), VerticalDlu(middle.m_picture.m_nHeight));
        picture->setVisible(false);
    }

    // The list and the pictures share the middle: a picture stands where the
    // hidden list would be, or beside the shown one (ShowPicture).
    m_pMiddle->addWidget(m_pLog, 0, 0);
    m_pMiddle->addWidget(m_pFailure, 0, 0, Qt::AlignCenter);
    m_pMiddle->addWidget(m_pSuccess, 0, 0, Qt::AlignCenter);
    m_pMiddle->setRowMinimumHeight(0, VerticalDlu(middle.m_log.m_nHeight));
    m_pMiddle->setColumnStretch(0, 1);

    m_pColumn->addWidget(m_pHeading, 45);
    m_pColumn->addLayout(m_pMiddle, 74);
    m_pColumn->addWidget(m_pStatus, 15);
    m_pColumn->addWidget(m_pProgress);
    m_pColumn->addWidget(m_pReason);
    SetDialogSize(274, 178);
}

void CWizConnect::OnInitDialog()
{
    m_pLog->setVisible(m_controller.LogShown());
    m_pProgress->setRange(0, 100);
    m_pHeading->setFont(HeadingFont(m_pHeading->font()));
}

void CWizConnect::OnSetActive()
{
    m_controller.OnSetActive(*Sheet(), m_receiver);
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

void CWizConnect::ClearLog()
{
    m_pLog->clear();
}

void CWizConnect::AddLogLine(const std::string& line)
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

void CWizConnect::SetProgress(uint32_t position)
{
    m_pProgress->setValue(static_cast<int>(position));
}

void CWizConnect::Show(const ConnectPageLook& look)
{
    m_pHeading->setText(QString::fromStdString(look.m_strHeading));
    m_pStatus->setText(QString::fromStdString(look.m_strStatus));
    m_pReason->setText(QString::fromStdString(look.m_strReason));
    PlaceReason(look.m_bProgressShown);
    m_pReason->setVisible(!look.m_strReason.empty());
    m_pProgress->setTextVisible(look.m_bPercentShown);
    m_pProgress->setVisible(look.m_bProgressShown);
    ShowPicture(m_pSuccess, look.m_picture == ConnectPicture::Success);
    ShowPicture(m_pFailure, look.m_picture == ConnectPicture::Failure);
}

// While the bar shows (the port's problem), the reason sits at the foot of
// the middle, which is empty then: the list is hidden whenever there is a
// reason, the pictures come with the outcome. After it (why the run failed)
// it takes the bar's place under the status line.
void CWizConnect::PlaceReason(bool barShown)
{
    const bool inMiddle = m_pMiddle->indexOf(m_pReason) >= 0;
    if (inMiddle == barShown)
        return;
    if (barShown) {
        m_pColumn->removeWidget(m_pReason);
        m_pMiddle->addWidget(m_pReason, 0, 0, Qt::AlignBottom);
    } else {
        m_pMiddle->removeWidget(m_pReason);
        m_pColumn->addWidget(m_pReason);
    }
}

void CWizConnect::ShowPicture(CSvgPicture* picture, bool shown)
{
    if (!shown) {
        picture->setVisible(false);
        return;
    }
    if (m_pLog->isVisibleTo(this)) {
        // Beside the log, at its top offset, in the width the list gives up.
        const ConnectMiddle beside = ConnectMiddleLayout(true);
        const int top = VerticalDlu(beside.m_picture.m_nY - beside.m_log.m_nY);
        picture->setContentsMargins(0, top, 0, 0);
        picture->setFixedHeight(VerticalDlu(beside.m_picture.m_nHeight) + top);
        m_pMiddle->removeWidget(picture);
        m_pMiddle->addWidget(picture, 0, 1, Qt::AlignTop);
        m_pMiddle->setHorizontalSpacing(HorizontalDlu(beside.Gap()));
    }
    picture->setVisible(true);
}

}  // namespace quillon
