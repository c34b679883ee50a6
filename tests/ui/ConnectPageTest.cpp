// The Connect page driven by the messages a run posts: states, texts, the log,
// the progress bar, exit codes, closing, Back, the cancel question and the
// clipboard.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "core/ProductCatalogue.h"
#include "programmer/ProgrammerMessages.h"
#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/model/RunWorker.h"
#include "ui/qt/ListBoxClipboard.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/SvgPicture.h"
#include "ui/qt/WizConnect.h"
#include "ui/qt/WizSelectPort.h"

namespace quillon::test {

namespace {

// Records what reaches it; each step can be made to fail.
struct ClipboardLog {
    // The fake reads these flags at the moment of each call, so a test can set them after the page
    // has been built.
    bool failOpen = false;
    bool failEmpty = false;
    bool failSet = false;
    std::vector<std::string> texts;
    // Counts Close() calls over all copies, which lets a test check that a clipboard that was
    // opened is closed and one that never opened is not.
    int closes = 0;

    // The factory captures `this`, so the log has to stay where it is for as long as the factory
    // or a clipboard made by it is in use.
    ClipboardFactory Factory()
    {
        // Each call makes a new Fake, but all of them write to this one log. Texts and closes
        // therefore add up over several copies, as copyJoinsEveryLine expects.
        return [this]() -> std::unique_ptr<IClipboard> { return std::make_unique<Fake>(*this); };
    }

    struct Fake : IClipboard {
        explicit Fake(ClipboardLog& log) : m_log(log) {}
        bool Open() override { return !m_log.failOpen; }
        bool Empty() override { return !m_log.failEmpty; }
        bool SetText(const std::string& text) override
        {
            // The text is kept before failure is reported, so with failSet the refused text is in
            // the list as well.
            m_log.texts.push_back(text);
            return !m_log.failSet;
        }
        void Close() override { ++m_log.closes; }
        ClipboardLog& m_log;
    };
};

// Puts a Connect page into the fixture's sheet and shows it. Showing the page starts a run from
// the fixture's fake `runs`, so a test can post messages as soon as the constructor returns.
struct ConnectPage : SheetFixture {
    // SelectPort first when asked (Back has somewhere to go).
    explicit ConnectPage(ProgramOptions initial, int verbosity = 0, bool withSelectPortPage = false)
        : SheetFixture(std::move(initial))
    {
        // Set before the page is built and shown, because the verbosity decides whether the log
        // list is visible: 0 hides it, 1 shows it.
        diagnostics.m_nVerbosity = verbosity;
        // The port lister returns nothing, so the page does not depend on the serial ports of the
        // machine that runs the test.
        if (withSelectPortPage)
            sheet->AddPage(new CWizSelectPort(&options, [] { return std::vector<SerialPortInfo>{}; }));
        // `clipboard` is a member and so already constructed when this body runs, which is what
        // lets its factory be handed over here.
        page = new CWizConnect(&options, diagnostics, runs.Factory(), clipboard.Factory());
        sheet->AddPage(page);
        sheet->show();
        HandlePosted();
    }

    // These helpers look the widget up by object name on each call, so they give what the page
    // holds at that moment.
    QString Heading() const { return Child<QLabel>("heading1010")->text(); }
    QString Status() const { return Child<QLabel>("status1013")->text(); }
    int Progress() const { return Child<QProgressBar>("progress1006")->value(); }
    CListBoxClipboard* Log() const { return Child<CListBoxClipboard>("log1007"); }

    ClipboardLog clipboard;
    CWizConnect* page;
};

// Writes a firmware file into the scratch directory and loads it, giving options that are ready
// for the Connect page. Product 5 is the controller; tests pass 7 for the meter.
ProgramOptions Controller(const CScratch& scratch, uint32_t records = 40, uint32_t productId = 5)
{
    ProgramOptions options = LoadedOptions(scratch.Firmware("fw.ktc", productId, records));
    options.m_bFileGiven = true;
    // With the port marked as given, texts carry its name, such as "(COM3)" for port 3. Tests that
    // clear this flag expect the same texts without that suffix.
    options.m_bComPortGiven = true;
    options.m_nComPort = 3;
    return options;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows for X. Each
// test builds its own scratch directory and wizard, so no page state passes from one to the next.
// Scratch and message boxes are declared before the wizard and so are destroyed after it.
class ConnectPageTest : public QObject {
    Q_OBJECT
private slots:
    void connectingPromptsForTheDevice()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ConnectPage controller(Controller(scratch));
        QCOMPARE(controller.Heading(), QStringLiteral("Please turn on the Arvena MPPT now. (COM3)"));
        QCOMPARE(controller.Status(), QStringLiteral("Attempting to connect to the KT control..."));
        QCOMPARE(controller.sheet->windowTitle(), QStringLiteral("Step 3 - Connect To KT control"));
        // Back alone is offered while the page waits for the device. There is no Next, as the
        // run's own messages move the page on.
        QCOMPARE(controller.sheet->WizardButtons(), unsigned(kWizBack));
        QVERIFY(controller.Shown("progress1006"));
        // The percentage stays hidden until the device answers; updatingShowsTheEstimate checks
        // that WM_PROG_CONNECTED turns it on.
        QVERIFY(!controller.Child<QProgressBar>("progress1006")->isTextVisible());
        QVERIFY(!controller.Shown("log1007"));
        QVERIFY(!controller.Shown("success1015") && !controller.Shown("failure1014"));
        // Showing the page starts exactly one run, and that run receives the options with all 40
        // loaded records.
        QCOMPARE(controller.runs.runs.size(), size_t(1));
        QCOMPARE(controller.runs.Last().options.m_records.size(), size_t(40));

        // The meter has a prompt of its own, and that prompt names no port although one is given.
        // Verbosity 1 also brings up the log list that was hidden above.
        ProgramOptions meterOptions = Controller(scratch, 10, 7);
        ConnectPage meter(meterOptions, 1);
        QCOMPARE(meter.Heading(), QStringLiteral("Please plug the AVM-2 into the controller now."));
        QVERIFY(meter.Shown("log1007"));
        QVERIFY(boxes.m_shown.empty());
    }

    void logListKeepsTheNewest1025LinesAndTheVerboseFileAll()
    {
        CScratch scratch;
        ConnectPage wizard(Controller(scratch), 1);
        const std::string verbose = scratch.Path() + "/verbose.log";
        // Opened before the first line is logged, so the file can receive all 1030 of them.
        wizard.diagnostics.m_verboseLogStream.open(verbose);
        for (int i = 0; i < 1030; ++i)
            wizard.runs.Log("     1.000: line " + std::to_string(i));
        QCOMPARE(wizard.Log()->count(), 1025);
        QCOMPARE(wizard.Log()->item(0)->text(), QStringLiteral("     1.000: line 5"));
        QCOMPARE(wizard.Log()->item(1024)->text(), QStringLiteral("     1.000: line 1029"));

        // Closing flushes the stream; without it the last lines could still sit in the buffer when
        // the file is read back.
        wizard.diagnostics.m_verboseLogStream.close();
        std::ifstream file(verbose);
        int lines = 0;
        for (std::string line; std::getline(file, line);)
            ++lines;
        QCOMPARE(lines, 1030);
    }

    void progressFollowsRecordsAndReopeningNudgesIt_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("afterReopen");
        // A reopened port moves the bar on by 5. From 97 that would be 102, past the end, so the
        // bar starts over and stands at 7; from 94 it still fits and gives 99.
        QTest::newRow("97 wraps to 7") << 97 << 100 << 97 << 7;
        QTest::newRow("94 goes to 99") << 94 << 100 << 94 << 99;
        // The percentage is cut off, not rounded: 3 * 100 / 7 is 42.86 and the bar shows 42, then
        // 47 after the nudge.
        QTest::newRow("3 of 7") << 3 << 7 << 42 << 47;
    }

    void progressFollowsRecordsAndReopeningNudgesIt()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(int, position);
        QFETCH(int, afterReopen);
        CScratch scratch;
        ConnectPage wizard(Controller(scratch));
        // Reopening before any record is done moves the empty bar from 0 to 5.
        wizard.runs.Post(WM_PROG_PORT_REOPENED);
        QCOMPARE(wizard.Progress(), 5);
        // Progress sets the bar outright, so the 5 from the earlier nudge is not added to the
        // position.
        wizard.runs.Post(WM_PROG_PROGRESS, uint64_t(done), total);
        QCOMPARE(wizard.Progress(), position);
        wizard.runs.Post(WM_PROG_PORT_REOPENED);
        QCOMPARE(wizard.Progress(), afterReopen);
    }

    void updatingShowsTheEstimate_data()
    {
        QTest::addColumn<uint32_t>("productId");
        QTest::addColumn<uint32_t>("records");
        QTest::addColumn<QString>("estimate");
        // The estimate is rounded up to whole minutes. The two meter rows sit on either side of a
        // step: 1560 records at 780 a minute are exactly 2 minutes, and one record more already
        // reads 3.
        QTest::newRow("meter 1560") << 7u << 1560u << "This will take approximately 2 minutes.";
        QTest::newRow("meter 1561") << 7u << 1561u << "This will take approximately 3 minutes.";
        // One minute must be written in the singular. The product matters too: 2000 records take
        // the controller 1 minute, while 1561 take the meter 3.
        QTest::newRow("controller 2000") << 5u << 2000u << "This will take approximately 1 minute.";
        QTest::newRow("controller 2461") << 5u << 2461u << "This will take approximately 2 minutes.";
        QTest::newRow("57600 baud 5701") << 16u << 5701u << "This will take approximately 2 minutes.";
    }

    void updatingShowsTheEstimate()
    {
        QFETCH(uint32_t, productId);
        QFETCH(uint32_t, records);
        QFETCH(QString, estimate);
        CScratch scratch;
        ConnectPage wizard(Controller(scratch, records, productId));
        // This message takes the page from waiting (step 3) to updating (step 4): heading, title,
        // status text, buttons and bar text all change with it.
        wizard.runs.Post(WM_PROG_CONNECTED);
        QCOMPARE(wizard.Status(), estimate);
        // The name comes from the catalogue, so the checks below hold for whichever product the
        // row names.
        const QString name = QString::fromUtf8(GetProductName(productId));
        QCOMPARE(wizard.Heading(), "Updating " + name);
        QCOMPARE(wizard.sheet->windowTitle(), "Step 4 - Updating " + name + " (COM3)");
        // Once the update is under way neither Back nor Next may be used. The mask is empty, and
        // the buttons themselves are checked as well.
        QCOMPARE(wizard.sheet->WizardButtons(), 0u);
        QVERIFY(wizard.Child<QProgressBar>("progress1006")->isTextVisible());
        QVERIFY(!wizard.sheet->BackButton()->isEnabled());
        QVERIFY(!wizard.sheet->NextButton()->isEnabled());
    }

    void successShowsTheVerdictAndExit()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ProgramOptions options = Controller(scratch);
        // Starting from 127 shows that success really writes 0 and does not just leave a default
        // standing.
        options.m_nExitCode = 127;  // an earlier run failed
        ConnectPage wizard(options, 1);
        // The messages come in the order of a full run: connected, progress up to the last record,
        // then the outcome.
        wizard.runs.Post(WM_PROG_CONNECTED);
        wizard.runs.Post(WM_PROG_PROGRESS, 40, 40);
        wizard.runs.Post(WM_PROG_SUCCEEDED);
        HandlePosted();
        QCOMPARE(wizard.options.m_nExitCode, 0);
        QCOMPARE(wizard.sheet->windowTitle(), QStringLiteral("Step 5 - Arvena MPPT Updated Successfully (COM3)"));
        QCOMPARE(wizard.Heading(), QStringLiteral("Arvena MPPT (COM3) updated successfully"));
        QCOMPARE(wizard.Status(), QStringLiteral("Important: Remember to turn product off and then back on "
                                                 "to resume normal operation."));
        QVERIFY(!wizard.Shown("progress1006"));
        QVERIFY(wizard.Shown("success1015"));
        QVERIFY(!wizard.Shown("failure1014"));
        // Success adds three lines: an empty one in row 0 and the two texts checked below.
        QCOMPARE(wizard.Log()->count(), 3);
        QCOMPARE(wizard.Log()->item(1)->text(), QStringLiteral("Arvena MPPT programming completed successfully"));
        QCOMPARE(wizard.Log()->item(2)->text(), QStringLiteral("Your Arvena MPPT has now been upgraded."));
        // Exit is the sheet's Finish button with another caption, and it takes the place of Next.
        // The & makes X its shortcut letter.
        QPushButton* exitButton = wizard.sheet->FinishButton();
        QVERIFY(exitButton->isVisible() && exitButton->isEnabled());
        QCOMPARE(exitButton->text(), QStringLiteral("E&xit"));
        QVERIFY(!wizard.sheet->NextButton()->isVisible());

        // Enter presses Exit; no question once the outcome is known.
        QTest::keyClick(wizard.sheet.get(), Qt::Key_Return);
        QVERIFY(!wizard.sheet->isVisible());
        // Leaving through Exit gives Accepted, whereas the automatic close in
        // closeAfterEndsTheWizardAtTheOutcome gives Rejected.
        QCOMPARE(wizard.sheet->result(), int(QDialog::Accepted));
        // The run is told to stop when the sheet closes, even though it has already reported its
        // outcome.
        QVERIFY(wizard.runs.Last().stopped);
        QVERIFY(boxes.m_shown.empty());
    }

    void failureShowsTheVerdictWithoutPortSuffix()
    {
        CScratch scratch;
        ProgramOptions options = Controller(scratch);
        // Without a given port, the title and heading below must end with no "(COM3)".
        options.m_bComPortGiven = false;
        ConnectPage wizard(options, 1);
        wizard.runs.Post(WM_PROG_FAILED, 0, 1);
        HandlePosted();
        QCOMPARE(wizard.options.m_nExitCode, 127);
        QCOMPARE(wizard.sheet->windowTitle(), QStringLiteral("Step 5 - Arvena MPPT Update Failed"));
        QCOMPARE(wizard.Heading(), QStringLiteral("Arvena MPPT update failed!"));
        QCOMPARE(wizard.Status(), QStringLiteral("Please turn off product, check cable connections, and try again."));
        QVERIFY(wizard.Shown("failure1014"));
        QVERIFY(!wizard.Shown("success1015"));
        // The failure text is the first row; unlike success, no empty line comes before it.
        QCOMPARE(wizard.Log()->item(0)->text(), QStringLiteral("Unable to program the KT control."));
        // The close box needs no question either.
        wizard.sheet->close();
        QVERIFY(!wizard.sheet->isVisible());
    }

    // With -v the verdict's picture stands beside the log and covers none of
    // its lines, at the dialog font of a 96 and of a 192 dpi screen.
    void verdictPictureStandsBesideTheLog_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<uint32_t>("outcome");
        QTest::addColumn<QString>("picture");
        // Two densities times two outcomes give four rows. Each carries the name of the picture
        // that its outcome shows.
        for (const int dpi : {96, 192}) {
            QTest::addRow("failure at %d dpi", dpi) << dpi << WM_PROG_FAILED << QStringLiteral("failure1014");
            QTest::addRow("success at %d dpi", dpi) << dpi << WM_PROG_SUCCEEDED << QStringLiteral("success1015");
        }
    }

    void verdictPictureStandsBesideTheLog()
    {
        QFETCH(int, dpi);
        QFETCH(uint32_t, outcome);
        QFETCH(QString, picture);
        CScratch scratch;
        // The dialog font as a screen of that density draws it, from the start.
        const QFont before = QApplication::font();
        QFont font = before;
        // A point is 1/72 inch, so a 9 point font becomes 12 pixels at 96 dpi and 24 at 192. This
        // needs a font whose size is set in points, as pointSizeF() gives -1 for one set in
        // pixels.
        font.setPixelSize(qRound(before.pointSizeF() * dpi / 72.0));
        QApplication::setFont(font);
        // A failed QVERIFY or QCOMPARE returns from the test at once. The guard puts the
        // application font back on that path too, so later tests are not laid out with the large
        // one.
        const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        SheetFixture wizard(Controller(scratch));
        wizard.diagnostics.m_nVerbosity = 1;
        // The page pointer is kept here because the geometry below is measured in page
        // coordinates.
        auto* page = new CWizConnect(&wizard.options, wizard.diagnostics, wizard.runs.Factory());
        wizard.sheet->AddPage(page);
        wizard.sheet->show();
        HandlePosted();
        // Thirty long lines give the list plenty of text, the case in which a picture lying over
        // it would hide something.
        for (int i = 0; i < 30; ++i)
            wizard.runs.Log("* Error: KT device programming was not successful (line " + std::to_string(i) + ")");
        wizard.runs.Post(outcome, 0, 1);
        HandlePosted();
        // Positions are measured after the window has been exposed, since a widget's geometry is
        // not settled before its layout has run.
        QVERIFY(QTest::qWaitForWindowExposed(wizard.sheet.get()));
        QWidget* log = wizard.Child<QWidget>("log1007");
        QWidget* shown = wizard.Child<QWidget>(qPrintable(picture));
        QVERIFY(wizard.Shown("log1007"));
        QVERIFY(wizard.Shown(qPrintable(picture)));
        // Widget positions are relative to the parent, so both rectangles are mapped to the page
        // before they are compared.
        const auto onPage = [page](QWidget* control) {
            return QRect(control->mapTo(page, QPoint(0, 0)), control->size());
        };
        const QRect logArea = onPage(log);
        // The picture's drawing, without the margin above it.
        const QRect pictureArea = onPage(shown).marginsRemoved(shown->contentsMargins());
        // On failure the message prints both rectangles, so the overlap can be worked out from the
        // test log alone.
        QVERIFY2(!logArea.intersects(pictureArea), qPrintable(QStringLiteral("log %1,%2 %3x%4, picture %5,%6 %7x%8")
                                                                 .arg(logArea.x()).arg(logArea.y())
                                                                 .arg(logArea.width()).arg(logArea.height())
                                                                 .arg(pictureArea.x()).arg(pictureArea.y())
                                                                 .arg(pictureArea.width()).arg(pictureArea.height())));
        // Side by side: the picture right of the list, both on the page, the
        // list keeping most of the width.
        QVERIFY(pictureArea.left() > logArea.right());
        QVERIFY(page->rect().contains(logArea) && page->rect().contains(pictureArea));
        // The list must be more than twice as wide as the picture: beside a 100 pixel drawing it
        // needs at least 201.
        QVERIFY(logArea.width() > 2 * pictureArea.width());
        QVERIFY(pictureArea.top() >= logArea.top() && pictureArea.bottom() <= logArea.bottom());
    }

    // While the run searches, the reason line names the port's problem as
    // the run's line did, above the status line (the bar stays); once the
    // run fails while it stands, it is the reason, where the bar was.
    void thePortsProblemShowsOnTheReasonLineWhileItStands()
    {
        CScratch scratch;
        ConnectPage wizard(Controller(scratch));
        auto* reason = wizard.Child<QLabel>("reason");
        auto* status = wizard.Child<QLabel>("status1013");
        // Gives the top edge in sheet coordinates, so labels can be compared whatever their
        // parents are.
        auto top = [&](QWidget* w) { return w->mapTo(wizard.sheet.get(), QPoint(0, 0)).y(); };
        // Plays both things a run does on a port problem: it logs the line with its time, then
        // posts the bare text. The reason label shows the text with "* Error: " in front but
        // without the time.
        auto tellProblem = [&](const std::string& text) {
            wizard.runs.Log("     0.010: * Error: " + text, LogLineKind::Error);
            wizard.runs.Post(WM_PROG_PORT_PROBLEM, 0, 0, text);
            HandlePosted();
        };
        const std::string busy = "COM3 (/dev/ttyS2): Device or resource busy (the port is in use by another program)";
        tellProblem("COM3 (/dev/ttyS2): No such file or directory");
        // A second problem replaces the first on the label, so the text checked below is the busy
        // one alone.
        tellProblem(busy);
        QVERIFY(wizard.Shown("reason"));
        QCOMPARE(reason->text(), QString::fromStdString("* Error: " + busy));
        QVERIFY(wizard.Shown("progress1006"));
        QCOMPARE(wizard.Heading(), QStringLiteral("Please turn on the Arvena MPPT now. (COM3)"));
        QCOMPARE(wizard.Status(), QStringLiteral("Attempting to connect to the KT control..."));
        // Polled, because the layout moves the labels from the event loop. The reason's lower edge
        // must not pass the status line's upper edge.
        QTRY_VERIFY(top(reason) + reason->height() <= top(status));

        wizard.runs.Log("     0.600: COM3 (/dev/ttyS2) is open now", LogLineKind::Operator);
        // A port problem without text means that the problem is over, and the label is hidden
        // again.
        wizard.runs.Post(WM_PROG_PORT_PROBLEM);
        HandlePosted();
        QVERIFY(!wizard.Shown("reason"));

        tellProblem(busy);
        // This later error must not push out the port's problem: after the failure the reason is
        // still the busy port, not the timeout.
        wizard.runs.Log("     2.000: timeout waiting for attention response from control", LogLineKind::Error);
        wizard.runs.Post(WM_PROG_FAILED, 0, 1);
        HandlePosted();
        QVERIFY(!wizard.Shown("progress1006"));
        QVERIFY(wizard.Shown("reason"));
        QCOMPARE(reason->text(), QString::fromStdString("* Error: " + busy));
        // Now the order is reversed: the reason stands below the status line, in the space the
        // hidden bar has left.
        QTRY_VERIFY(top(reason) >= top(status) + status->height());
    }

    // The same with a real run on a port whose device does not exist.
    void aRealRunNamesAMissingPortWhileItSearches()
    {
        CScratch scratch;
        const std::string missing = scratch.Path() + "/no-such-tty";
        // Points COM3 at a path inside the scratch directory that was never created. It must be
        // set before the sheet is shown, because that starts the run.
        qputenv("QUILLON_COM3", QByteArray::fromStdString(missing));
        SheetFixture wizard(Controller(scratch));
        // The real thread factory replaces the fake one here, so the messages arrive in their own
        // time and the check below polls for up to 10 seconds.
        wizard.sheet->AddPage(new CWizConnect(&wizard.options, wizard.diagnostics, ProgrammingThreadFactory("")));
        wizard.sheet->show();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.Shown("reason"), 10000);
        QCOMPARE(wizard.Child<QLabel>("reason")->text(),
                 QString::fromStdString("* Error: COM3 (" + missing + "): No such file or directory"));
        QVERIFY(wizard.Shown("progress1006"));
        // The environment belongs to the whole process, and a variable left set would redirect
        // COM3 in the tests that follow.
        qunsetenv("QUILLON_COM3");
    }

    void closeAfterEndsTheWizardAtTheOutcome_data()
    {
        QTest::addColumn<uint32_t>("outcome");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("success") << WM_PROG_SUCCEEDED << 0;
        QTest::newRow("failure") << WM_PROG_FAILED << 127;
    }

    void closeAfterEndsTheWizardAtTheOutcome()
    {
        QFETCH(uint32_t, outcome);
        QFETCH(int, exitCode);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ProgramOptions options = Controller(scratch);
        options.m_bCloseAfterGiven = true;
        // A full minute is set, yet the sheet must be gone right after the outcome is posted: the
        // outcome ends the wizard here, not the time.
        options.m_nCloseAfterMs = 60000;
        ConnectPage wizard(options);
        QVERIFY(wizard.sheet->isVisible());
        wizard.runs.Post(outcome);
        QVERIFY(!wizard.sheet->isVisible());
        // The result is Rejected for success as well, so the exit code is what tells the two
        // outcomes apart.
        QCOMPARE(wizard.sheet->result(), int(QDialog::Rejected));
        QVERIFY(wizard.runs.Last().stopped);
        QCOMPARE(wizard.options.m_nExitCode, exitCode);
        QVERIFY(boxes.m_shown.empty());
    }

    void backDuringTheHandshakeStopsTheRunAndNextStartsAFreshOne()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ProgramOptions options = Controller(scratch);
        options.m_bComPortGiven = false;
        // The sheet opens on SelectPort, so the first run starts when Next brings up the Connect
        // page.
        ConnectPage wizard(options, 1, true);
        wizard.sheet->NextButton()->click();
        QCOMPARE(wizard.runs.runs.size(), size_t(1));
        // A log line and a nudged bar are left behind on purpose, so that the second run can be
        // seen to clear both.
        wizard.runs.Log("first run");
        wizard.runs.Post(WM_PROG_PORT_REOPENED);
        // A reopened port still belongs to the search, so Back stays enabled; WM_PROG_CONNECTED is
        // what disables it.
        QVERIFY(wizard.sheet->BackButton()->isEnabled());

        wizard.sheet->BackButton()->click();
        QVERIFY(wizard.runs.Last().stopped);
        QCOMPARE(wizard.sheet->windowTitle(), QStringLiteral("Step 2 - Choose COM Port"));
        QCOMPARE(wizard.sheet->WizardButtons(), unsigned(kWizBack | kWizNext));

        wizard.sheet->NextButton()->click();
        // Next starts a second run and does not revive the stopped one. The list is empty and the
        // bar is at 0 again.
        QCOMPARE(wizard.runs.runs.size(), size_t(2));
        QVERIFY(!wizard.runs.Last().stopped);
        QCOMPARE(wizard.Log()->count(), 0);
        QCOMPARE(wizard.Progress(), 0);
        QVERIFY(boxes.m_shown.empty());
    }

    void cancelDuringTheRunAsksFirst()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ConnectPage wizard(Controller(scratch));
        wizard.runs.Post(WM_PROG_CONNECTED);

        // With No, the question must leave everything as it was: the sheet stays open and the run
        // goes on.
        boxes.m_answers = {MessageAnswer::No};
        QTest::keyClick(wizard.sheet.get(), Qt::Key_Escape);
        QCOMPARE(boxes.m_shown.size(), size_t(1));
        QCOMPARE(boxes.m_shown[0].text, std::string("Are you sure you want to cancel the programming operation?"));
        QCOMPARE(boxes.m_shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(boxes.m_shown[0].icon, MessageIcon::Error);
        QVERIFY(wizard.sheet->isVisible());
        QVERIFY(!wizard.runs.Last().stopped);

        boxes.m_answers = {MessageAnswer::Yes};
        // The close box asks the same question as Escape. The count of shown boxes runs on, hence
        // 2.
        wizard.sheet->close();
        QCOMPARE(boxes.m_shown.size(), size_t(2));
        QVERIFY(!wizard.sheet->isVisible());
        QVERIFY(wizard.runs.Last().stopped);
        // Cancelling is not counted as a failed update: the exit code stays 0, not 127.
        QCOMPARE(wizard.options.m_nExitCode, 0);
    }

    void aRunThatCannotStartEndsTheWizard()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        SheetFixture wizard(Controller(scratch));
        // A preset 127 shows that a run that never started does not reset the exit code, as a
        // successful one would.
        wizard.options.m_nExitCode = 127;
        // Set before show(), since showing the page is what asks for the run.
        wizard.runs.refuseStart = true;
        wizard.sheet->AddPage(new CWizConnect(&wizard.options, wizard.diagnostics, wizard.runs.Factory()));
        wizard.sheet->show();
        // The message is already there when show() returns; the sheet is checked for having closed
        // after the posted events are handled.
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"* Error: Unable to create device programming thread."});
        HandlePosted();
        QVERIFY(!wizard.sheet->isVisible());
        QCOMPARE(wizard.options.m_nExitCode, 127);
    }

    void copyJoinsEveryLine()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ConnectPage wizard(Controller(scratch), 1);
        wizard.Log()->OnEditCopy();
        // One entry that is an empty string, not an empty vector: copying an empty list still sets
        // the clipboard text.
        QCOMPARE(wizard.clipboard.texts, std::vector<std::string>{""});

        wizard.runs.Post(WM_PROG_SUCCEEDED);  // an empty line, then two
        // The newline at the end of the logged text must not reach the copy, which ends in
        // "after".
        wizard.runs.Log("after\n");
        wizard.Log()->OnEditCopy();
        // The empty first line leaves no newline at the start of the copied text; the other lines
        // are joined by single newlines.
        QCOMPARE(wizard.clipboard.texts.back(),
                 std::string("Arvena MPPT programming completed successfully\nYour Arvena MPPT has now "
                             "been upgraded.\nafter"));
        // One close for each of the two copies, the empty one included.
        QCOMPARE(wizard.clipboard.closes, 2);
        QVERIFY(boxes.m_shown.empty());
        QCOMPARE(wizard.Log()->CopyAction()->text(), QStringLiteral("&Copy to Clipboard"));
    }

    void copyFailuresAreReported_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << 0 << "Cannot open the clipboard";
        QTest::newRow("empty") << 1 << "Cannot empty the clipboard";
        QTest::newRow("set") << 2 << "Unable to set clipboard data";
    }

    void copyFailuresAreReported()
    {
        QFETCH(int, step);
        QFETCH(QString, text);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ConnectPage wizard(Controller(scratch), 1);
        wizard.runs.Log("a line");
        // Exactly one step fails in each row, so the message can be tied to that step.
        wizard.clipboard.failOpen = step == 0;
        wizard.clipboard.failEmpty = step == 1;
        wizard.clipboard.failSet = step == 2;
        wizard.Log()->OnEditCopy();
        // A single message is expected: the copy ends at the first step that fails.
        QCOMPARE(boxes.Texts(), std::vector<std::string>{text.toStdString()});
        // If Open() fails there is nothing to close. If a later step fails, the clipboard is
        // already open and must still be closed once.
        QCOMPARE(wizard.clipboard.closes, step == 0 ? 0 : 1);
        QCOMPARE(wizard.Log()->count(), 1);
    }

    void copyReachesTheSystemClipboard()
    {
        CAnsweringMessageBox boxes;
        // Built without a factory, the list uses the real clipboard, which is read back through Qt
        // below.
        CListBoxClipboard list;
        list.addItem("first");
        list.addItem("second");
        list.OnEditCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
        QVERIFY(boxes.m_shown.empty());
    }
};

QUILLON_UI_TEST(ConnectPageTest);

}  // namespace quillon::test

#include "ConnectPageTest.moc"
