// The Connect page's rules around its model: runs, what each state shows and
// enables, the cancel question, --closeafter= and the log cap, with a worker
// the test plays.

#include <gtest/gtest.h>

#include "core/ExitCodes.h"
#include "programmer/ProgrammerMessages.h"
#include "tests/uimodel/RecordingSheet.h"
#include "TestSupport.h"
#include "ui/model/ConnectPageController.h"
#include "ui/model/WizardButtons.h"

namespace quillon {
namespace {

// Plays the Connect page's surroundings for CConnectPageController and checks what reaches the
// sheet, the drawing, the message box and the options. The workers its factory hands out do no
// work: they count starts, stops and live objects in one shared WorkerLog, and the test posts the
// messages a run would send. OnSetActive begins a run, so a test shows the page before it posts
// anything.
struct WorkerLog {
    int started = 0;
    int stopped = 0;
    int alive = 0;
    bool failStart = false;
};

// Construction and destruction keep alive equal to the number of workers that still exist. Start
// counts before it answers, so started includes refused starts.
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

// What the page's front end is told to draw.
struct Drawing : IConnectPageDrawing {
    void ClearLog() override { m_lines.clear(); }
    void AddLogLine(const std::string& line) override { m_lines.push_back(line); }
    void SetProgress(uint32_t position) override { m_nProgress = position; }
    void Show(const ConnectPageLook& look) override { m_looks.push_back(look); }

    std::vector<std::string> m_lines;
    // No percentage, so a 0 read later must have come from SetProgress.
    uint32_t m_nProgress = 999;
    std::vector<ConnectPageLook> m_looks;
};

class ConnectPageControllerTest : public ::testing::Test {
protected:
    RunWorkerFactory Workers()
    {
        // Each call makes a new worker. Capturing this is enough because the controller that keeps
        // the factory is a member of the same fixture.
        return [this] { return std::make_unique<CFakeWorker>(m_workers); };
    }
    // Hands the message straight to the controller on the calling thread, so its effects can be
    // checked on the next line.
    void Post(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0, std::string text = {})
    {
        m_page.Handle(PostedMessage{message, wParam, lParam, std::move(text), LogLineKind::Detail});
    }

    // Members are destroyed in reverse order: m_page goes first, and a worker it still owns can
    // count itself out of this log.
    WorkerLog m_workers;
    test::CRecordingMessageBox m_box;
    test::CRecordingSheet m_sheet;
    NullReceiver m_receiver;
    ProgramOptions m_options;
    AppDiagnostics m_diagnostics;
    Drawing m_drawing;
    CConnectPageController m_page{m_options, m_diagnostics, m_drawing, Workers()};
};

TEST_F(ConnectPageControllerTest, EveryShowingStopsThePreviousRunAndStartsOver)
{
    m_page.OnSetActive(m_sheet, m_receiver);
    EXPECT_EQ(m_workers.started, 1);
    Post(WM_PROG_LOG, 0, 9, "first run");
    // 1 of 2 is drawn as 50 percent.
    Post(WM_PROG_PROGRESS, 1, 2);
    Post(WM_PROG_CONNECTED);
    EXPECT_EQ(m_drawing.m_lines, std::vector<std::string>{"first run"});
    EXPECT_EQ(m_drawing.m_nProgress, 50u);
    m_page.OnSetActive(m_sheet, m_receiver);
    EXPECT_EQ(m_workers.stopped, 1);
    EXPECT_EQ(m_workers.started, 2);
    // Two starts but one live worker: the first was destroyed, not just stopped.
    EXPECT_EQ(m_workers.alive, 1);
    EXPECT_EQ(m_page.Model().State(), ConnectPageState::Connecting);
    EXPECT_TRUE(m_drawing.m_lines.empty());
    EXPECT_EQ(m_drawing.m_nProgress, 0u);
    // Back: the run stops, and the page before gets Back and Next.
    m_page.OnWizardBack(m_sheet);
    EXPECT_EQ(m_workers.stopped, 2);
    EXPECT_EQ(m_workers.alive, 0);
    EXPECT_EQ(m_sheet.m_nButtons, unsigned{kWizBack | kWizNext});
}

TEST_F(ConnectPageControllerTest, ARunThatCannotStartEndsTheWizardWithItsMessage)
{
    // Set before the showing, since Start is called inside OnSetActive.
    m_workers.failStart = true;
    m_page.OnSetActive(m_sheet, m_receiver);
    EXPECT_EQ(m_box.m_texts, std::vector<std::string>{"* Error: Unable to create device programming thread."});
    // A worker whose Start returned false is not kept.
    EXPECT_EQ(m_workers.alive, 0);
    // Once the showing's handler has returned, as a quit request would.
    EXPECT_EQ(m_sheet.m_nEndsPosted, 1);
    EXPECT_EQ(m_sheet.m_nEnded, 0);
    EXPECT_EQ(m_options.m_nExitCode, kExitSuccess);
}

TEST_F(ConnectPageControllerTest, EachStateShowsItsLookAndEnablesItsButtons)
{
    using P = ConnectPicture;
    // Means that no call was made, unlike 0, which is a request for no buttons at all.
    const unsigned none = test::CRecordingSheet::kNone;
    m_options.m_nProductId = 5;
    const struct {
        std::vector<uint32_t> messages;  // after the showing
        const char* title;               // its beginning
        bool progressShown;
        bool percentShown;
        P picture;
        unsigned buttons;        // set at once (the last of them)
        unsigned postedButtons;  // once the messages queued before are handled
        const char* finishText;
    } cases[] = {
        {{}, "Step 3 - Connect To KT control", true, false, P::None, kWizBack, none, ""},
        {{WM_PROG_CONNECTED}, "Step 4 - Updating Arvena MPPT", true, true, P::None, 0, none, ""},
        {{WM_PROG_CONNECTED, WM_PROG_SUCCEEDED}, "Step 5 - Arvena MPPT Updated Successfully", false, true,
         P::Success, 0, kWizFinish, "E&xit"},
        {{WM_PROG_CONNECTED, WM_PROG_FAILED}, "Step 5 - Arvena MPPT Update Failed", false, true, P::Failure, 0,
         kWizFinish, "E&xit"},
    };
    for (const auto& c : cases) {
        // A new sheet for each case, or values recorded by the case before would hide a call that
        // is missing.
        test::CRecordingSheet sheet;
        m_page.OnSetActive(sheet, m_receiver);
        for (const uint32_t message : c.messages)
            Post(message);
        // The drawing is shared by all cases, so only the last look belongs to this one. The
        // reference holds until another look is pushed, which happens in the next round at the
        // earliest.
        const ConnectPageLook& look = m_drawing.m_looks.back();
        // rfind from position 0 finds the text only at the very start, so this is a prefix test
        // and the rest of the title is left open.
        EXPECT_EQ(sheet.m_strTitle.rfind(c.title, 0), 0u) << sheet.m_strTitle;
        EXPECT_EQ(look.m_bProgressShown, c.progressShown) << c.title;
        EXPECT_EQ(look.m_bPercentShown, c.percentShown) << c.title;
        EXPECT_EQ(look.m_picture, c.picture) << c.title;
        // After an outcome the two values differ: the immediate call leaves 0, and Finish comes
        // only through the posted call.
        EXPECT_EQ(sheet.m_nButtons, c.buttons) << c.title;
        EXPECT_EQ(sheet.m_nPostedButtons, c.postedButtons) << c.title;
        EXPECT_EQ(sheet.m_strFinishText, c.finishText) << c.title;
        EXPECT_EQ(sheet.m_nEnded, 0) << c.title;
    }
}

TEST_F(ConnectPageControllerTest, ConnectingShowsThePagesOwnTexts)
{
    m_options.m_nProductId = 5;
    m_page.OnSetActive(m_sheet, m_receiver);
    const ConnectPageLook& look = m_drawing.m_looks.back();
    EXPECT_EQ(look.m_strHeading, "Please turn on the Arvena MPPT now.");
    EXPECT_EQ(look.m_strStatus, "Attempting to connect to the KT control...");
    EXPECT_EQ(look.m_strReason, "");
}

TEST_F(ConnectPageControllerTest, CancelAsksOnlyWhileTheOutcomeIsPending)
{
    const std::string question = "Are you sure you want to cancel the programming operation?";
    m_page.OnSetActive(m_sheet, m_receiver);
    Post(WM_PROG_CONNECTED);
    m_box.m_answer = MessageAnswer::No;
    EXPECT_FALSE(m_page.QueryCancel());
    // Answering No leaves the run going.
    EXPECT_EQ(m_workers.stopped, 0);
    m_box.m_answer = MessageAnswer::Yes;
    EXPECT_TRUE(m_page.QueryCancel());
    // Answering Yes has stopped the run by the time QueryCancel returns true.
    EXPECT_EQ(m_workers.stopped, 1);
    EXPECT_EQ(m_box.m_texts, (std::vector<std::string>{question, question}));

    // After an outcome, or with no run, the wizard closes without a question.
    m_page.OnSetActive(m_sheet, m_receiver);
    Post(WM_PROG_FAILED);
    EXPECT_TRUE(m_page.QueryCancel());
    m_page.OnWizardFinish();
    EXPECT_TRUE(m_page.QueryCancel());
    // Still the two questions from before: neither QueryCancel after the failure added one.
    EXPECT_EQ(m_box.m_texts.size(), 2u);
    EXPECT_EQ(m_options.m_nExitCode, kExitRunFailed);
}

TEST_F(ConnectPageControllerTest, AnOutcomeClosesTheWizardOnlyWithCloseAfter)
{
    for (const uint32_t outcome : {WM_PROG_SUCCEEDED, WM_PROG_FAILED}) {
        for (const bool closeAfter : {false, true}) {
            test::CRecordingSheet sheet;
            // The controller was built before this changes, so it must read the options when the
            // outcome arrives or the page is shown, not copy them at construction.
            m_options.m_bCloseAfterGiven = closeAfter;
            // Also replaces the worker that a round without closeAfter left behind, so alive is at
            // most 1 here and does not add up over the four rounds.
            m_page.OnSetActive(sheet, m_receiver);
            Post(outcome);
            EXPECT_EQ(sheet.m_nEnded, closeAfter ? 1 : 0) << outcome;
            // Closing stops the run first; otherwise it stays until Finish.
            EXPECT_EQ(m_workers.alive, closeAfter ? 0 : 1) << outcome;
        }
    }
}

TEST(ConnectPageRulesTest, TheLogKeepsTheNewest1025Lines)
{
    using C = CConnectPageController;
    EXPECT_EQ(C::LinesToDropBeforeAdding(0), 0u);
    // The count includes the line about to be added: 1024 + 1 just fits, 1025 + 1 is one too many,
    // and 1030 + 1 - 1025 gives 6.
    EXPECT_EQ(C::LinesToDropBeforeAdding(1024), 0u);
    EXPECT_EQ(C::LinesToDropBeforeAdding(1025), 1u);
    EXPECT_EQ(C::LinesToDropBeforeAdding(1030), 6u);
}

}  // namespace
}  // namespace quillon
