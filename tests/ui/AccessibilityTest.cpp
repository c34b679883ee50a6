// The wizard as a screen reader reads it, through Qt's accessibility
// interfaces: every text a page shows is in some accessible name, the update
// page's heading and status keep their words as their names in every state
// (so Qt's name-changed events carry the new words), and a failure without -v
// names its reason.

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>
#include <algorithm>

#include "programmer/ProgrammerMessages.h"
#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/model/RunWorker.h"
#include "ui/qt/PageSet.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WizConnect.h"

namespace quillon::test {

namespace {

// The words of a text: what a listener hears of it, whatever its marks
// ("< Back" is heard as "Back").
QString Words(const QString& text)
{
    QString words = text;
    for (QChar& c : words) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char(' ');
    }
    return words.simplified();
}

// A text as the screen draws it: a mnemonic's '&' is not drawn, "&&" is one '&'.
QString Drawn(const QString& text, bool mnemonic)
{
    QString drawn;
    for (int i = 0; i < text.size(); ++i) {
        if (mnemonic && text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        drawn += text[i];
    }
    return Words(drawn);
}

// The texts of the labels, buttons and group boxes on show in the window.
QStringList VisibleTexts(QWidget* window)
{
    QStringList texts;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << Drawn(label->text(), label->buddy() != nullptr);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << Drawn(button->text(), true);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << Drawn(group->title(), true);
    }
    texts.removeAll(QString());
    return texts;
}

void CollectNames(QAccessibleInterface* node, QStringList& names)
{
    if (node == nullptr || !node->isValid())
        return;
    if (!node->state().invisible)
        names << Words(node->text(QAccessible::Name));
    for (int i = 0; i < node->childCount(); ++i)
        CollectNames(node->child(i), names);
}

// The names a screen reader finds walking the window's accessible tree.
QStringList AccessibleNames(QWidget* window)
{
    QStringList names;
    CollectNames(QAccessible::queryAccessibleInterface(window), names);
    return names;
}

QString Name(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Fails the running test for each text on show that no accessible name holds.
void VerifyEveryTextIsNamed(QWidget* window, const QString& where)
{
    const QStringList names = AccessibleNames(window);
    const QStringList texts = VisibleTexts(window);
    QVERIFY2(!texts.isEmpty(), qPrintable(where));
    for (const QString& text : texts) {
        const bool named = std::any_of(names.begin(), names.end(),
                                       [&text](const QString& name) { return name.contains(text); });
        QVERIFY2(named, qPrintable(where + QStringLiteral(": no accessible name holds \"") + text +
                                   QStringLiteral("\"")));
    }
}

// The Connect page alone, its runs played by the test (or real ones).
struct ConnectPage : SheetFixture {
    ConnectPage(ProgramOptions initial, int verbosity, RunWorkerFactory workers = {})
        : SheetFixture(std::move(initial))
    {
        diagnostics.m_nVerbosity = verbosity;
        sheet->AddPage(new CWizConnect(&options, diagnostics, workers ? workers : runs.Factory()));
        sheet->show();
        HandlePosted();
    }

    QLabel* Label(const char* name) const { return Child<QLabel>(name); }
};

ProgramOptions Controller(const CScratch& scratch)
{
    ProgramOptions options = LoadedOptions(scratch.Firmware("fw.ktc", 5, 40));
    options.m_bFileGiven = true;
    options.m_bComPortGiven = true;
    options.m_nComPort = 9;
    return options;
}

const char kStatus0x9A[] = "* Error: KT device programming was not successful (error 0x9a)";

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageNamesWhatItShows_data()
    {
        QTest::addColumn<uint32_t>("productId");
        QTest::addColumn<uint32_t>("outcome");
        QTest::addColumn<int>("verbosity");
        QTest::newRow("controller, success") << 5u << WM_PROG_SUCCEEDED << 0;
        QTest::newRow("controller, failure") << 5u << WM_PROG_FAILED << 0;
        QTest::newRow("meter, failure with -v") << 7u << WM_PROG_FAILED << 1;
    }

    // Every page from the first warning to the verdict, as the program builds them.
    void everyPageNamesWhatItShows()
    {
        QFETCH(uint32_t, productId);
        QFETCH(uint32_t, outcome);
        QFETCH(int, verbosity);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        SheetFixture wizard;
        wizard.diagnostics.m_nVerbosity = verbosity;
        // The header as a maker writes it, with characters markup would take.
        wizard.options.m_strFirmwareFile =
            scratch.Firmware("fw.ktc", productId, 40, "R&D build <2.1> for the field");
        AddPages(*wizard.sheet, wizard.options, wizard.diagnostics, wizard.runs.Factory());
        wizard.sheet->show();
        CPropertySheetMainWindow* sheet = wizard.sheet.get();

        for (const char* page : {"warnings", "welcome", "file", "port"}) {
            VerifyEveryTextIsNamed(sheet, QString::fromUtf8(page));
            sheet->NextButton()->click();
        }
        VerifyEveryTextIsNamed(sheet, QStringLiteral("update: connecting"));
        wizard.runs.Post(WM_PROG_CONNECTED);
        VerifyEveryTextIsNamed(sheet, QStringLiteral("update: updating"));
        if (outcome == WM_PROG_FAILED)
            wizard.runs.Log("     3.000: " + std::string(kStatus0x9A), LogLineKind::Error);
        wizard.runs.Post(outcome, 20, 9);
        HandlePosted();
        VerifyEveryTextIsNamed(sheet, QStringLiteral("update: outcome"));
        QVERIFY(boxes.m_shown.empty());
    }

    void theFileHeaderIsReadWithItsWords()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        SheetFixture wizard;
        wizard.options.m_bComPortGiven = true;  // LoadFile comes first
        wizard.options.m_strFirmwareFile = scratch.Firmware("fw.ktc", 5, 3, "Arvena MPPT 2.1\nR&D <beta>");
        AddPages(*wizard.sheet, wizard.options, wizard.diagnostics, wizard.runs.Factory());
        wizard.sheet->show();
        QLabel* header = wizard.Child<QLabel>("header1002");
        QVERIFY(header->isVisibleTo(wizard.sheet.get()));
        QCOMPARE(Name(header), QStringLiteral("Arvena MPPT 2.1\nR&D <beta>"));
        QCOMPARE(QAccessible::queryAccessibleInterface(header)->role(), QAccessible::StaticText);
        // The path field has no text of its own to show: its name stays.
        QCOMPARE(Name(wizard.Child<QWidget>("path1005")), QStringLiteral("Firmware file"));
    }

    void statusAndHeadingAreNamedByTheirText_data()
    {
        QTest::addColumn<uint32_t>("outcome");
        QTest::addColumn<QString>("status");
        QTest::newRow("succeeded") << WM_PROG_SUCCEEDED
                                   << "Important: Remember to turn product off and then back on to "
                                      "resume normal operation.";
        QTest::newRow("failed") << WM_PROG_FAILED
                                << "Please turn off product, check cable connections, and try again.";
    }

    void statusAndHeadingAreNamedByTheirText()
    {
        QFETCH(uint32_t, outcome);
        QFETCH(QString, status);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ConnectPage wizard(Controller(scratch), 0);
        QLabel* statusLine = wizard.Label("status1013");
        QLabel* heading = wizard.Label("heading1010");
        QCOMPARE(Name(statusLine), QStringLiteral("Attempting to connect to the KT control..."));
        QCOMPARE(Name(heading), QStringLiteral("Please turn on the Arvena MPPT now. (COM9)"));

        wizard.runs.Post(WM_PROG_CONNECTED);
        QCOMPARE(Name(statusLine), QStringLiteral("This will take approximately 1 minute."));
        QCOMPARE(Name(heading), QStringLiteral("Updating Arvena MPPT"));

        wizard.runs.Post(outcome);
        HandlePosted();
        QCOMPARE(Name(statusLine), status);
        QCOMPARE(Name(heading), heading->text());
        QVERIFY(Name(heading).startsWith(QStringLiteral("Arvena MPPT (COM9) update")));
    }

    void aFailureWithoutVerboseNamesItsReason_data()
    {
        QTest::addColumn<int>("verbosity");
        QTest::newRow("quiet") << 0;
        QTest::newRow("-v") << 1;
    }

    void aFailureWithoutVerboseNamesItsReason()
    {
        QFETCH(int, verbosity);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ConnectPage wizard(Controller(scratch), verbosity);
        QLabel* reason = wizard.Label("reason");
        QVERIFY(!reason->isVisibleTo(wizard.sheet.get()));
        wizard.runs.Post(WM_PROG_CONNECTED);
        wizard.runs.Post(WM_PROG_FINAL_STATUS, 0x9A);
        wizard.runs.Log("     3.000: " + std::string(kStatus0x9A), LogLineKind::Error);
        wizard.runs.Post(WM_PROG_FAILED, 20, 9);
        HandlePosted();
        if (verbosity > 0) {
            // The log list holds the line already.
            QVERIFY(!reason->isVisibleTo(wizard.sheet.get()));
            return;
        }
        QVERIFY(reason->isVisibleTo(wizard.sheet.get()));
        QCOMPARE(reason->text(), QString::fromUtf8(kStatus0x9A));
        QCOMPARE(Name(reason), QString::fromUtf8(kStatus0x9A));
        // Right under the status line.
        QVERIFY(reason->y() > wizard.Label("status1013")->y());
    }

    // A real run on a port that does not exist: -r needs the port at once.
    void aPortThatDoesNotExistIsNamedAsTheReason()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        const QByteArray missing = QByteArray("/nonexistent-dir/tty");
        qputenv("QUILLON_COM9", missing);
        ProgramOptions options = Controller(scratch);
        options.m_resetRequest = {0x01, 0x05, 0x00, 0xFF, 0xFF, 0x00, 0xBC, 0x0A};
        ConnectPage wizard(options, 0, ProgrammingThreadFactory(""));
        QTRY_COMPARE_WITH_TIMEOUT(wizard.options.m_nExitCode, 127, 10000);
        qunsetenv("QUILLON_COM9");
        QLabel* reason = wizard.Label("reason");
        QVERIFY(reason->isVisibleTo(wizard.sheet.get()));
        const QString name = Name(reason);
        QVERIFY2(name.contains(QString::fromUtf8(missing)) && name.contains("No such file or directory"),
                 qPrintable(name));
        VerifyEveryTextIsNamed(wizard.sheet.get(), QStringLiteral("failed on a missing port"));
    }
};

QUILLON_UI_TEST(AccessibilityTest);

}  // namespace quillon::test

#include "AccessibilityTest.moc"
