// SelectPort: the list, the selection, the product's name and the meter's
// controller address.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WizConnect.h"
#include "ui/qt/WizLoadFile.h"
#include "ui/qt/WizSelectPort.h"

namespace quillon::test {

namespace {

// Drives the SelectPort page inside a real sheet, with a port list supplied by the test and played
// runs behind the Connect page. The pages hold a pointer to the options record in SheetFixture, so
// a test fills its own copy before building the fixture and afterwards reads results from
// wizard.options. Next writes the chosen port and the meter's address into that record; once the
// page lets go, Connect starts a played run whose options can be inspected. Pages are added in the
// order they are visited, with LoadFile ahead only where a test has to change the firmware file.
struct SelectPortPage : SheetFixture {
    SelectPortPage(ProgramOptions initial, std::vector<SerialPortInfo> found, bool withLoadFilePage = false)
        : SheetFixture(std::move(initial))
    {
        if (withLoadFilePage) {
            // The callback reads nextFile only when it is called, so a test can set the name just
            // before OnBrowse. Capturing this holds because the fixture can be neither copied nor
            // moved.
            loadFilePage = new CWizLoadFile(&options, [this](QWidget*, const std::string&) {
                return std::optional<std::string>(nextFile);
            });
            sheet->AddPage(loadFilePage);
        }
        page = new CWizSelectPort(&options, [found] { return found; });
        sheet->AddPage(page);
        sheet->AddPage(new CWizConnect(&options, diagnostics, runs.Factory()));
        sheet->show();
    }

    QComboBox* Ports() const { return Child<QComboBox>("ports1003"); }
    // Joins each name with the number stored as its item data, so that one comparison covers
    // names, numbers and order.
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < Ports()->count(); ++i)
            items << Ports()->itemText(i) + "=" + Ports()->itemData(i).toString();
        return items;
    }
    QLineEdit* Address() const { return Child<QLineEdit>("address1018"); }
    bool MeterQuestionShown() const
    {
        return Shown("question1019") && Shown("address1018") && Shown("note1020");
    }
    bool OnSelectPortPage() const { return sheet->currentPage() == page; }

    CWizLoadFile* loadFilePage = nullptr;
    CWizSelectPort* page;
    std::string nextFile;
};

// The plain entries expected after the discovered ports: COM1 to COM30 without the skipped
// numbers, so {3, 12} leaves 28 items.
QStringList PlainPorts(std::initializer_list<int> skipped)
{
    QStringList items;
    for (int n = 1; n <= 30; ++n) {
        if (std::find(skipped.begin(), skipped.end(), n) == skipped.end())
            items << QStringLiteral("COM%1=%1").arg(n);
    }
    return items;
}

}  // namespace

class SelectPortPageTest : public QObject {
    Q_OBJECT
private slots:
    void discoveredPortsComeFirstByFriendlyName()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ProgramOptions options = LoadedOptions(scratch.Firmware("fw.ktc", 5, 2));
        options.m_nComPort = 3;
        // NOPORT carries no number and is expected to be left out. The other two keep their given
        // order, and their numbers must not come up again among the plain ports.
        SelectPortPage wizard(options, {{"COM3", "FT232R USB UART (ttyUSB0)"},
                                  {"NOPORT", "no digits (ttyX)"},
                                  {"COM12", "Prolific PL2303 (ttyUSB1)"}});
        QCOMPARE(wizard.Items(), QStringList({"FT232R USB UART (ttyUSB0)=3", "Prolific PL2303 (ttyUSB1)=12"}) +
                                     PlainPorts({3, 12}));
        QCOMPARE(wizard.Ports()->currentIndex(), 0);
        wizard.Ports()->setCurrentIndex(1);
        wizard.sheet->NextButton()->click();
        QVERIFY(!wizard.OnSelectPortPage());
        QCOMPARE(wizard.options.m_nComPort, 12);
        QCOMPARE(wizard.runs.Last().options.m_nComPort, 12);
        QVERIFY(boxes.m_shown.empty());
    }

    void selectionGoesToTheLastItemOfThePortOrTheFirstItem_data()
    {
        QTest::addColumn<int>("comPort");
        QTest::addColumn<int>("selected");
        // The list begins with the two COM4 adapters at 0 and 1, then COM1 at 2 and COM2 at 3.
        // Port 4 therefore selects 1, the later of its two entries, and port 2 selects 3.
        QTest::newRow("duplicate number: the later entry") << 4 << 1;
        QTest::newRow("a plain port") << 2 << 3;
        // The plain ports end at COM30, so 31 matches no item and the first one is selected.
        QTest::newRow("LastComPort 31 not found") << 31 << 0;
    }

    void selectionGoesToTheLastItemOfThePortOrTheFirstItem()
    {
        QFETCH(int, comPort);
        QFETCH(int, selected);
        CScratch scratch;
        ProgramOptions options = LoadedOptions(scratch.Firmware("fw.ktc", 1, 2));
        options.m_nComPort = comPort;
        SelectPortPage wizard(options, {{"COM4", "first adapter (ttyUSB0)"}, {"COM4", "second adapter (ttyUSB1)"}});
        QCOMPARE(wizard.Ports()->currentIndex(), selected);
    }

    void productNameIsTakenAfreshOnEveryShowing()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ProgramOptions options;
        options.m_strFirmwareFile = scratch.Firmware("controller.ktc", 5, 2);
        SelectPortPage wizard(options, {}, true);
        wizard.sheet->NextButton()->click();
        QVERIFY(wizard.OnSelectPortPage());
        QLabel* prompt = nullptr;
        // The prompt is recognised by its buddy, the port list; that link is also what lets the
        // mnemonic in "&select" move the focus there.
        for (QLabel* label : wizard.page->findChildren<QLabel*>()) {
            if (label->buddy() == wizard.Ports())
                prompt = label;
        }
        QCOMPARE(prompt->text(),
                 QStringLiteral("Please &select the serial port to which the Arvena MPPT is connected."));
        QVERIFY(!wizard.MeterQuestionShown());

        // Goes back and returns to the same page object. The prompt pointer is kept on purpose:
        // the page has to rewrite this label's text each time it is entered, since a text set once
        // at construction would still name the Arvena MPPT.
        wizard.sheet->BackButton()->click();
        wizard.nextFile = scratch.Firmware("meter.ktc", 7, 2);
        wizard.loadFilePage->OnBrowse();
        wizard.sheet->NextButton()->click();
        QCOMPARE(prompt->text(), QStringLiteral("Please &select the serial port to which the AVM-2 is connected."));
        QVERIFY(wizard.MeterQuestionShown());
        QVERIFY(wizard.sheet->findChild<QLabel*>("note1020")->text().contains("Note: The AVM-2 should be"));
        QVERIFY(boxes.m_shown.empty());
    }

    void meterAddressMustLieFrom1To247_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << "0" << false << 0;
        // A refused number is still stored: 248 stays in the options although the page does not
        // let go. An empty field counts as 0 and is refused like a typed 0.
        QTest::newRow("248") << "248" << false << 248;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("247") << "247" << true << 247;
        QTest::newRow("1") << "1" << true << 1;
    }

    void meterAddressMustLieFrom1To247()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, stored);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        SelectPortPage wizard(LoadedOptions(scratch.Firmware("meter.ktc", 2, 2)), {});
        QCOMPARE(wizard.Address()->text(), QStringLiteral("1"));
        // setText bypasses any validator on the field, so even the empty text and 248 reach the
        // check made by Next.
        wizard.Address()->setText(typed);
        wizard.sheet->NextButton()->click();
        QCOMPARE(wizard.OnSelectPortPage(), !accepted);
        QCOMPARE(wizard.options.m_nPassthroughAddress, stored);
        if (accepted) {
            QVERIFY(boxes.m_shown.empty());
        } else {
            QCOMPARE(boxes.Texts(), std::vector<std::string>{
                                        "Error: Modbus control address must be a number between 1 and "
                                        "247, inclusive."});
        }
    }

    void addressFieldShowsTheGivenAddressAndTakesOnlyDigits()
    {
        CScratch scratch;
        ProgramOptions options = LoadedOptions(scratch.Firmware("meter.ktc", 2, 2));
        options.m_nPassthroughAddress = 17;
        SelectPortPage wizard(options, {});
        QCOMPARE(wizard.Address()->text(), QStringLiteral("17"));
        wizard.Address()->clear();
        // Key clicks pass through the field's input filter, unlike setText. The field is cleared
        // first because typing would otherwise add to the 17; of "2x-5" only 2 and 5 remain.
        QTest::keyClicks(wizard.Address(), "2x-5");
        QCOMPARE(wizard.Address()->text(), QStringLiteral("25"));
    }
};

QUILLON_UI_TEST(SelectPortPageTest);

}  // namespace quillon::test

#include "SelectPortPageTest.moc"
