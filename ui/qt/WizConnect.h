#pragma once
// Connect: draws what its controller and model make of the run's messages
// (log, progress, connection, verdict).

#include "core/AppDiagnostics.h"
#include "ui/model/ConnectPageController.h"
#include "ui/qt/ListBoxClipboard.h"
#include "ui/qt/QtMessageReceiver.h"
#include "ui/qt/WizPage.h"

class QGridLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace quillon {

class CSvgPicture;

class CWizConnect : public CWizPage, private IConnectPageDrawing {
    Q_OBJECT
public:
    CWizConnect(ProgramOptions* options, AppDiagnostics& diagnostics, RunWorkerFactory workers,
                ClipboardFactory clipboard = MakeSystemClipboard);

    void OnWizardFinish() override;
    bool QueryCancel() override;

protected:
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnWizardBack() override;
    bool event(QEvent* event) override;

private:
    void ClearLog() override;
    void AddLogLine(const std::string& line) override;
    void SetProgress(uint32_t position) override;
    void Show(const ConnectPageLook& look) override;
    void ShowPicture(CSvgPicture* picture, bool shown);
    void PlaceReason(bool barShown);

    QLabel* m_pStatus;              // 1013
    QLabel* m_pHeading;             // 1010
    QLabel* m_pReason;              // the port's problem or why a run failed, without -v
    CListBoxClipboard* m_pLog;      // 1007
    QProgressBar* m_pProgress;      // 1006
    CSvgPicture* m_pFailure;        // 1014
    CSvgPicture* m_pSuccess;        // 1015
    QGridLayout* m_pMiddle;         // the list and the pictures
    QVBoxLayout* m_pColumn;         // the page, top to bottom
    CQtMessageReceiver m_receiver;
    CConnectPageController m_controller;  // after the receiver: its run goes first
};

}  // namespace quillon
