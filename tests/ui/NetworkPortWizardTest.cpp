// The wizard with ports on device servers, its settings read as the program
// reads them: SelectPort lists them by their friendly names, the one chosen
// is the port of the Connect page's run, an entry that is no URL is reported by
// the run that opens it, and a real run through ser2net (in the clear and
// inside TLS) into the simulated device.

#include <QComboBox>
#include <QLabel>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/Settings.h"
#include "ports/NetworkPortTable.h"
#include "ports/TlsDefaults.h"
#include "tests/support/Ser2net.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/SimulatedDevice.h"
#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/qt/WizConnect.h"
#include "ui/qt/WizSelectPort.h"

namespace quillon::test {

namespace {

// SelectPort with the machine's port list and Connect after it.
// The machine's own serial ports stay out: the list reads an empty tree.
struct NetworkWizard : SheetFixture {
    NetworkWizard(const CScratch& scratch, ProgramOptions initial, const std::string& settings,
                  RunWorkerFactory workers = {})
        : SheetFixture(std::move(initial))
    {
        qputenv("QUILLON_SYSFS_ROOT", QByteArray::fromStdString(scratch.Path()));
        std::filesystem::create_directories(std::filesystem::path(store.FilePath()).parent_path());
        std::ofstream(store.FilePath()) << settings;
        LoadSettings(options, store);
        page = new CWizSelectPort(&options);
        sheet->AddPage(page);
        sheet->AddPage(new CWizConnect(&options, diagnostics, workers ? workers : runs.Factory()));
        sheet->show();
    }
    ~NetworkWizard()
    {
        qunsetenv("QUILLON_SYSFS_ROOT");
        SetNetworkPortSettings({});
        SetTlsDefaults({});
    }
    NetworkWizard(const NetworkWizard&) = delete;
    NetworkWizard& operator=(const NetworkWizard&) = delete;

    QComboBox* Ports() const { return Child<QComboBox>("ports1003"); }
    QString Selected() const { return Ports()->currentText() + "=" + Ports()->currentData().toString(); }
    QStringList FirstItems(int count) const
    {
        QStringList items;
        for (int i = 0; i < count && i < Ports()->count(); ++i)
            items << Ports()->itemText(i) + "=" + Ports()->itemData(i).toString();
        return items;
    }
    bool OnSelectPortPage() const { return sheet->currentPage() == page; }

    CWizSelectPort* page;
};

}  // namespace

class NetworkPortWizardTest : public QObject {
    Q_OBJECT
private slots:
    // The Ports group and QUILLON_COM<n> name the ports; one numbered as a
    // plain port takes its place in the list.
    void networkPortsAreListedByFriendlyNameAndCarryTheirNumber()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        qputenv("QUILLON_COM43", "socket://127.0.0.1:4003");
        NetworkWizard wizard(scratch, LoadedOptions(scratch.Firmware("fw.ktc", 5, 2)),
                             "[MainWindow]\nLastComPort=41\n"
                             "[Ports]\nCOM41=rfc2217://127.0.0.1:4001 Line 3, left\n"
                             "COM3=socket://127.0.0.1:4002\n");
        qunsetenv("QUILLON_COM43");
        QCOMPARE(wizard.FirstItems(5), QStringList({"COM3 (socket://127.0.0.1:4002)=3",
                                                    "Line 3, left (rfc2217://127.0.0.1:4001)=41",
                                                    "QUILLON_COM43 (socket://127.0.0.1:4003)=43", "COM1=1",
                                                    "COM2=2"}));
        QCOMPARE(wizard.Ports()->findText("COM3"), -1);
        QCOMPARE(wizard.Selected(), QStringLiteral("Line 3, left (rfc2217://127.0.0.1:4001)=41"));
        // Wide enough for the longest name: URLs differ at their ends.
        QCOMPARE(wizard.Ports()->width(), wizard.Ports()->sizeHint().width());

        wizard.Ports()->setCurrentIndex(2);
        wizard.sheet->NextButton()->click();
        QVERIFY(!wizard.OnSelectPortPage());
        QCOMPARE(wizard.runs.Last().options.m_nComPort, 43);
        QVERIFY(boxes.m_shown.empty());
    }

    // The page lists the entry as written; the run that opens it says which
    // entry is wrong and how, under the status line without -v.
    void aPortsEntryThatIsNoUrlIsReportedWhenUsed()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        ProgramOptions options = LoadedOptions(scratch.Firmware("fw.ktc", 5, 2));
        options.m_nCloseAfterMs = 300;
        NetworkWizard wizard(scratch, options, "[Ports]\nCOM41=line-3.example:4001 Line 3, left\n",
                             ProgrammingThreadFactory(""));
        const int entry = wizard.Ports()->findText("Line 3, left (line-3.example:4001)");
        QVERIFY(entry >= 0);
        wizard.Ports()->setCurrentIndex(entry);
        wizard.sheet->NextButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(wizard.options.m_nExitCode, 127, 20000);
        QCOMPARE(wizard.Child<QLabel>("reason")->text(),
                 QStringLiteral("* Error: COM41 (line-3.example:4001): its entry in the Ports settings is not a "
                                "network port address (rfc2217://host:port or socket://host:port; inside TLS "
                                "rfc2217+tls://host:port or socket+tls://host:port, with an optional query of ca=, "
                                "cert=, key=)"));
        QVERIFY(boxes.m_shown.empty());
    }

    // The whole way: the port chosen from the Ports group, a real run to the
    // simulated device behind ser2net (in the clear, or inside TLS with the
    // files from the Tls group, the port said to be protected), the success
    // state and the image matched.
    void programsADeviceBehindSer2net_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("clear") << false;
        QTest::newRow("inside TLS") << true;
    }
    void programsADeviceBehindSer2net()
    {
        QFETCH(bool, tls);
        CScratch scratch;
        CAnsweringMessageBox boxes;
        const std::string firmware = scratch.Firmware("fw.ktc", 5, 40);
        CSimulatedDevice device({"--product", "5", "--expect", firmware});
        QVERIFY(!device.Path().empty());
        std::optional<CTestCertificates> certs;
        CSer2net::Port port{device.Path(), true, "115200n81"};
        std::string tlsGroup;
        if (tls) {
            certs.emplace();
            port = CSer2net::TlsPort(*certs, device.Path(), true, "server", true);
            port.strLine = "115200n81";
            tlsGroup = "[Tls]\nca=" + certs->Path("ca.pem") + "\ncert=" + certs->Path("client.pem") +
                       "\nkey=" + certs->Path("client.key") + "\n";
        }
        CSer2net server({port});
        NetworkWizard wizard(scratch, LoadedOptions(firmware),
                             "[MainWindow]\nLastComPort=41\n[Ports]\nCOM41=" + server.Url(0) + " Line 3, left\n" +
                                 tlsGroup,
                             ProgrammingThreadFactory(""));
        const std::string note = tls ? " - protected by TLS" : "";
        QCOMPARE(wizard.Selected(), QString::fromStdString("Line 3, left (" + server.Url(0) + ")" + note + "=41"));
        wizard.sheet->NextButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(wizard.Shown("success1015"), 60000);
        QCOMPARE(wizard.options.m_nExitCode, 0);
        QCOMPARE(wizard.Child<QLabel>("heading1010")->text(), QStringLiteral("Arvena MPPT updated successfully"));
        const std::string summary = device.Summary();
        QVERIFY2(summary.find("\"image_matched\":true") != std::string::npos, summary.c_str());
        QVERIFY2(summary.find("\"records_accepted\":40") != std::string::npos, summary.c_str());
        QVERIFY(boxes.m_shown.empty());
    }
};

QUILLON_UI_TEST(NetworkPortWizardTest);

}  // namespace quillon::test

#include "NetworkPortWizardTest.moc"
