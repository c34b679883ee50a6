// LoadFile: remembered file, Browse, and Next refused without a valid file.

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WizConnect.h"
#include "ui/qt/WizLoadFile.h"

namespace quillon::test {

namespace {

// LoadFile followed by Connect, Browse answered by `answers`.
struct LoadFilePage : SheetFixture {
    // Takes the path a former session would have left behind; the default empty string stands for
    // no remembered file.
    explicit LoadFilePage(std::string remembered = {})
    {
        options.m_strFirmwareFile = std::move(remembered);
        // Stands in for the file dialog. It notes the path the dialog would start from and hands
        // out the next answer, where nullopt means cancelled. A test must queue one answer per
        // Browse, because front() on an empty deque is undefined.
        page = new CWizLoadFile(&options, [this](QWidget*, const std::string& start) {
            starts.push_back(start);
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        });
        sheet->AddPage(page);
        // Gives Next a page to go to, and a started run then proves that the wizard got there.
        sheet->AddPage(new CWizConnect(&options, diagnostics, runs.Factory()));
        // Showing the sheet loads the remembered file, so a failure message comes up inside this
        // constructor. Tests therefore create their message boxes first.
        sheet->show();
    }

    QString PathText() const { return Child<QLineEdit>("path1005")->text(); }
    QString HeaderText() const { return Child<QLabel>("header1002")->text(); }
    bool HeaderShown() const { return Shown("header1002"); }
    bool OnLoadFilePage() const { return sheet->currentPage() == page; }

    CWizLoadFile* page;
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> starts;
};

}  // namespace

class LoadFilePageTest : public QObject {
    Q_OBJECT
private slots:
    void rememberedFileIsLoadedOnFirstShowing()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        const std::string file = scratch.Firmware("fw.ktc", 5, 3, "Arvena MPPT 2.1");
        LoadFilePage wizard(file);
        QCOMPARE(wizard.PathText(), QString::fromStdString(file));
        QVERIFY(wizard.HeaderShown());
        QCOMPARE(wizard.HeaderText(), QStringLiteral("Arvena MPPT 2.1"));
        QCOMPARE(wizard.options.m_records.size(), size_t(3));
        // With a valid file loaded, Next leaves the page, and the Connect page starts its run at
        // once.
        wizard.sheet->NextButton()->click();
        QVERIFY(!wizard.OnLoadFilePage());
        QCOMPARE(wizard.runs.runs.size(), size_t(1));
        QVERIFY(boxes.m_shown.empty());
    }

    void rememberedFileThatNoLongerLoadsIsForgotten()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        // The scratch directory exists but this file was never written, so opening it fails.
        const std::string missing = scratch.Path() + "/gone.ktc";
        LoadFilePage wizard(missing);
        QCOMPARE(boxes.m_shown.size(), size_t(1));
        // Just the beginning is compared, since the reason in brackets is not fixed by this test.
        QVERIFY(QString::fromStdString(boxes.m_shown[0].text)
                    .startsWith(QString::fromStdString("Unable to open file '" + missing + "'.\n(")));
        QCOMPARE(boxes.m_shown[0].icon, MessageIcon::Error);
        QCOMPARE(wizard.PathText(), QString());
        // The path is dropped from the options as well as from the field, so the lost file is not
        // kept as the remembered one.
        QVERIFY(wizard.options.m_strFirmwareFile.empty());
        QVERIFY(!wizard.HeaderShown());

        wizard.sheet->NextButton()->click();
        QVERIFY(wizard.OnLoadFilePage());
        // back() picks the newest box; the first is still the message about the missing file.
        QCOMPARE(boxes.m_shown.back().text, std::string("You must select a valid firmware file"));
        QVERIFY(wizard.runs.runs.empty());
    }

    void browseCancelledKeepsTheLoadedFile()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        const std::string file = scratch.Firmware("fw.ktc", 1, 2);
        LoadFilePage wizard(file);
        // Typed text differs from the loaded file here, which shows that Browse starts from the
        // field and not from the options.
        wizard.sheet->findChild<QLineEdit*>("path1005")->setText("/typed/start.ktc");
        wizard.answers.push_back(std::nullopt);
        wizard.page->OnBrowse();
        QCOMPARE(wizard.starts, std::vector<std::string>{"/typed/start.ktc"});
        // Cancelling changes nothing that was loaded: the options still name the first file, not
        // the typed path.
        QCOMPARE(wizard.options.m_strFirmwareFile, file);
        QVERIFY(wizard.page->FileLoaded());
        QVERIFY(wizard.HeaderShown());
        QVERIFY(boxes.m_shown.empty());
    }

    void browseToAFileThatFailsEmptiesThePath()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        const std::string good = scratch.Firmware("good.ktc", 2, 4, "Meter firmware");
        // Eleven bytes are too few for the header, so loading ends with the EOF message checked
        // below.
        const std::string bad = scratch.Write("bad.ktc", std::string("header only"));
        LoadFilePage wizard(good);
        wizard.answers.push_back(bad);
        wizard.page->OnBrowse();
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"Unable to load file '" + bad +
                                                          "'.\n(Unexpected EOF reading file header)"});
        // The good file loaded before is given up too: after a failed Browse, path, option and
        // header are all empty and Next is refused.
        QCOMPARE(wizard.PathText(), QString());
        QVERIFY(wizard.options.m_strFirmwareFile.empty());
        QVERIFY(!wizard.HeaderShown());
        wizard.sheet->NextButton()->click();
        QVERIFY(wizard.OnLoadFilePage());

        // A good file after all: header shown, Next goes on.
        wizard.answers.push_back(good);
        // Browsing again after a failure must work fully, with no trace of the bad file holding
        // Next back.
        wizard.page->OnBrowse();
        QCOMPARE(wizard.PathText(), QString::fromStdString(good));
        QCOMPARE(wizard.HeaderText(), QStringLiteral("Meter firmware"));
        wizard.sheet->NextButton()->click();
        QVERIFY(!wizard.OnLoadFilePage());
    }

    void noFileAtAllRefusesNext()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        LoadFilePage wizard;
        // With nothing remembered no load is tried, so the page opens without a message.
        QVERIFY(boxes.m_shown.empty());
        // Enter acts as Next on this page and meets the same refusal as a click.
        QTest::keyClick(wizard.sheet.get(), Qt::Key_Return);
        QVERIFY(wizard.OnLoadFilePage());
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"You must select a valid firmware file"});
    }
};

QUILLON_UI_TEST(LoadFilePageTest);

}  // namespace quillon::test

#include "LoadFilePageTest.moc"
