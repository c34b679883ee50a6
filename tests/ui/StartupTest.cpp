// The page set follows -f and -p; a file handed over by the desktop is chosen.

#include <QLineEdit>
#include <QtTest>

#include "core/OptionParser.h"
#include "platform/CommandLineText.h"
#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/qt/FirmwareLoaderApp.h"
#include "ui/qt/PageSet.h"
#include "ui/qt/PropertySheetMainWindow.h"

namespace quillon::test {

// Checks what the program settles before the operator acts: which pages the wizard gets, which
// file is already chosen, and the application's name. The options must be filled before AddPages,
// which picks the pages from m_bFileGiven and m_bComPortGiven. A given file drops LoadFile, a
// given port drops SelectPort, and either one drops both welcome pages; Connect stays in every
// case.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void pageSetFollowsFileAndPort_data()
    {
        QTest::addColumn<bool>("fileGiven");
        QTest::addColumn<bool>("portGiven");
        QTest::addColumn<QStringList>("pages");
        const QString connect = QStringLiteral("quillon::CWizConnect");
        QTest::newRow("neither") << false << false
                                 << QStringList{"quillon::CWizIntro1", "quillon::CWizIntro2",
                                                "quillon::CWizLoadFile", "quillon::CWizSelectPort",
                                                connect};
        QTest::newRow("-p only") << false << true << QStringList{"quillon::CWizLoadFile", connect};
        QTest::newRow("-f only") << true << false << QStringList{"quillon::CWizSelectPort", connect};
        QTest::newRow("-f and -p") << true << true << QStringList{connect};
    }

    void pageSetFollowsFileAndPort()
    {
        QFETCH(bool, fileGiven);
        QFETCH(bool, portGiven);
        QFETCH(QStringList, pages);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        SheetFixture wizard;
        wizard.options.m_bFileGiven = fileGiven;
        wizard.options.m_bComPortGiven = portGiven;
        AddPages(*wizard.sheet, wizard.options, wizard.diagnostics, wizard.runs.Factory());

        QStringList shown;
        // Page ids come in ascending order, so the comparison covers the sequence as well as the
        // set. The meta-object names the actual class of each page, with its namespace.
        for (const int id : wizard.sheet->pageIds())
            shown << wizard.sheet->page(id)->metaObject()->className();
        QCOMPARE(shown, pages);
        // The sheet is not shown here, so even with Connect as the first page no run may have
        // started.
        QVERIFY(wizard.runs.runs.empty());
    }

    // A file opened from the desktop (Exec=quillon %f) comes as the plain
    // argument: no page is left out, and LoadFile shows with it chosen.
    void fileOpenedFromTheDesktopIsChosenOnTheLoadFilePage()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        const std::string file = scratch.Firmware("controller.ktc", 5, 3, "Arvena MPPT 2.1");
        const std::vector<std::string> arguments{"/usr/bin/quillon", file};
        SheetFixture wizard;
        // The program's own path stands first in the arguments, as in a real start, and must not
        // be taken for the file. Parsing must leave m_bFileGiven unset, or the welcome pages and
        // LoadFile would be missing below.
        QVERIFY(ParseOptions(BuildCommandLineText(arguments), FindFirstPlainArgument(arguments),
                             wizard.options, wizard.diagnostics));
        AddPages(*wizard.sheet, wizard.options, wizard.diagnostics, wizard.runs.Factory());
        wizard.sheet->show();
        QCOMPARE(wizard.sheet->CurrentPage()->metaObject()->className(), "quillon::CWizIntro1");
        wizard.sheet->NextButton()->click();
        wizard.sheet->NextButton()->click();
        QCOMPARE(wizard.sheet->CurrentPage()->metaObject()->className(), "quillon::CWizLoadFile");
        QCOMPARE(wizard.Child<QLineEdit>("path1005")->text(), QString::fromStdString(file));
        QCOMPARE(wizard.Child<QLabel>("header1002")->text(), QStringLiteral("Arvena MPPT 2.1"));
        QVERIFY(boxes.m_shown.empty());
    }

    void applicationNameIsTheProgramsStem()
    {
        QCOMPARE(QString::fromStdString(ApplicationName("/usr/bin/quillon")), QStringLiteral("quillon"));
        // An empty path has no stem, so the fixed name is expected instead.
        QCOMPARE(QString::fromStdString(ApplicationName("")), QStringLiteral("quillon"));
    }
};

// Registers the class under its own name during static initialization. It follows the class
// because the factory creates an object of it, which needs the complete type.
QUILLON_UI_TEST(StartupTest);

}  // namespace quillon::test

#include "StartupTest.moc"
