// The Connect page's rules around its model: runs, buttons, the cancel
// question, --closeafter= and the log cap, with a worker the test plays.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ExitCodes.h"
#include "programmer/ProgrammerMessages.h"
#include "tests/uimodel/RecordingSheet.h"
#include "ui/model/ConnectPageController.h"
#include "ui/model/WizardButtons.h"

namespace quillon {
namespace {

struct WorkerLog {
    int started = 0;
    int stopped = 0;
    int alive = 0;
    bool failStart = false;
};

class CFakeWorker : public IRunWorker {
public:
    explicit CFakeWorker(WorkerLog& log) : m_log(log) { ++m_log.alive; }
    ~CFakeWorker() override { --m_log.alive; }
    bool Start(IMessageReceiver&, const ProgramOptions&) override
    {
        ++m_log.started;
        return !m_log.failStart;
    }
    bool Stop(uint32_t) override
    {
        ++m_log.stopped;
        return true;
    }

private:
    WorkerLog& m_log;
};

struct NullReceiver : IMessageReceiver {
    void PostMessage(PostedMessage) override {}
};

struct StateView : IConnectPageView {
    void AddLogLine(const std::string&, std::optional<LogLineKind>) override {}
    void SetProgress(uint32_t, uint64_t, uint64_t) override {}
    void SetState(ConnectPageState state) override { m_states.push_back(state); }
    std::vector<ConnectPageState> m_states;
};

class ConnectPageControllerTest : public ::testing::Test {
protected:
    RunWorkerFactory Workers()
    {
        return [this] { return std::make_unique<CFakeWorker>(m_workers); };
    }
    void Post(uint32_t message) { m_page.Handle(PostedMessage{message, 0, 0, {}, {}}); }

    WorkerLog m_workers;
    test::CRecordingMessageBox m_box;
    NullReceiver m_receiver;
    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
    StateView m_view;
    CConnectPageController m_page{m_options, m_diagnostics, m_view, Workers()};
};

TEST_F(ConnectPageControllerTest, EveryShowingStopsThePreviousRunAndStartsANewOne)
{
    ASSERT_TRUE(m_page.OnSetActive(m_receiver));
    EXPECT_EQ(m_workers.started, 1);
    Post(WM_PROG_CONNECTED);
    ASSERT_TRUE(m_page.OnSetActive(m_receiver));
    EXPECT_EQ(m_workers.stopped, 1);
    EXPECT_EQ(m_workers.started, 2);
    EXPECT_EQ(m_workers.alive, 1);
    EXPECT_EQ(m_page.Model().State(), ConnectPageState::Connecting);
    // Back: the run stops, and the page before gets Back and Next.
    test::CRecordingSheet sheet;
    m_page.OnWizardBack(sheet);
    EXPECT_EQ(m_workers.stopped, 2);
    EXPECT_EQ(m_workers.alive, 0);
    EXPECT_EQ(sheet.m_nButtons, unsigned{kWizBack | kWizNext});
}

TEST_F(ConnectPageControllerTest, ARunThatCannotStartEndsTheWizardWithItsMessage)
{
    m_workers.failStart = true;
    EXPECT_FALSE(m_page.OnSetActive(m_receiver));
    EXPECT_EQ(m_box.m_texts, std::vector<std::string>{"* Error: Unable to create device programming thread."});
    EXPECT_EQ(m_workers.alive, 0);
    EXPECT_EQ(m_options.m_nExitCode, kExitSuccess);
}

TEST_F(ConnectPageControllerTest, CancelAsksOnlyWhileTheOutcomeIsPending)
{
    const std::string question = "Are you sure you want to cancel the programming operation?";
    m_page.OnSetActive(m_receiver);
    Post(WM_PROG_CONNECTED);
    m_box.m_answer = MessageAnswer::No;
    EXPECT_FALSE(m_page.QueryCancel());
    EXPECT_EQ(m_workers.stopped, 0);
    m_box.m_answer = MessageAnswer::Yes;
    EXPECT_TRUE(m_page.QueryCancel());
    EXPECT_EQ(m_workers.stopped, 1);
    EXPECT_EQ(m_box.m_texts, (std::vector<std::string>{question, question}));

    // After an outcome, or with no run, the wizard closes without a question.
    m_page.OnSetActive(m_receiver);
    Post(WM_PROG_FAILED);
    EXPECT_TRUE(m_page.QueryCancel());
    m_page.OnWizardFinish();
    EXPECT_TRUE(m_page.QueryCancel());
    EXPECT_EQ(m_box.m_texts.size(), 2u);
    EXPECT_EQ(m_options.m_nExitCode, kExitRunFailed);
}

TEST_F(ConnectPageControllerTest, CloseAfterOutcomeOnlyWithCloseAfterGiven)
{
    m_page.OnSetActive(m_receiver);
    Post(WM_PROG_SUCCEEDED);
    EXPECT_FALSE(m_page.CloseAfterOutcome());
    EXPECT_EQ(m_workers.alive, 1);
    m_options.m_bCloseAfterGiven = true;
    EXPECT_TRUE(m_page.CloseAfterOutcome());
    EXPECT_EQ(m_workers.alive, 0);
}

TEST(ConnectPageRulesTest, ButtonsPerStateAndTheLogCap)
{
    using C = CConnectPageController;
    EXPECT_EQ(C::WizardButtons(ConnectPageState::Connecting), unsigned{kWizBack});
    EXPECT_EQ(C::WizardButtons(ConnectPageState::Updating), 0u);
    EXPECT_EQ(C::WizardButtons(ConnectPageState::Succeeded), unsigned{kWizFinish});
    EXPECT_EQ(C::WizardButtons(ConnectPageState::Failed), unsigned{kWizFinish});
    EXPECT_EQ(C::LinesToDropBeforeAdding(0), 0u);
    EXPECT_EQ(C::LinesToDropBeforeAdding(1024), 0u);
    EXPECT_EQ(C::LinesToDropBeforeAdding(1025), 1u);
    EXPECT_EQ(C::LinesToDropBeforeAdding(1030), 6u);
}

}  // namespace
}  // namespace quillon
