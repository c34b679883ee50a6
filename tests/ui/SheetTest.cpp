// The wizard window: buttons, titles, keyboard, and the stored placement.

#include <QLayout>
#include <QPushButton>
#include <QtTest>
#include <optional>
#include <vector>

#include "tests/ui/UiTestRegistry.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/qt/PageSet.h"
#include "ui/qt/PropertySheetMainWindow.h"
#include "ui/qt/WindowPlacement.h"

namespace quillon::test {

namespace {

// Runs the complete wizard to check its buttons, titles and keys, and follows the window's
// placement from a closing window through the settings store to the next one opened. The placement
// has two forms: WindowPlacement, which holds a QRect, and the 44-byte record kept in the store
// under these two names. CScratch comes before the Wizard in each test that builds one, because it
// points XDG_CONFIG_HOME to a fresh folder and so keeps a placement from one test out of the next.
// The byte layout and the fitting to screens are checked without a window.
const char kSection[] = "MainWindow";
const char kEntry[] = "WindowPlacement";

// The whole wizard as the program builds it, with played runs.
struct Wizard : SheetFixture {
    // Default options name neither a file nor a port, so AddPages puts in the full set of pages,
    // beginning with the two welcome pages.
    explicit Wizard(ProgramOptions initial = {}) : SheetFixture(std::move(initial))
    {
        AddPages(*sheet, options, diagnostics, runs.Factory());
    }
};

// The stored record in Qt's terms; nothing for a value of any other size.
std::optional<WindowPlacement> StoredPlacement(const std::vector<uint8_t>& bytes)
{
    const std::optional<PlacementRecord> record = PlacementRecord::FromBytes(bytes);
    if (!record)
        return std::nullopt;
    return WindowPlacement::FromRecord(*record);
}

}  // namespace

class SheetTest : public QObject {
    Q_OBJECT
private slots:
    void welcomePagesHideCancelAndTitleFollowsThePage()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        Wizard wizard;
        wizard.sheet->show();
        CPropertySheetMainWindow& sheet = *wizard.sheet;
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Welcome to Kestrana Firmware Update"));
        QVERIFY(!sheet.button(QWizard::CancelButton)->isVisible());
        QVERIFY(!sheet.BackButton()->isEnabled());
        QVERIFY(sheet.NextButton()->isEnabled());

        // Enter presses Next.
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(sheet.CurrentPage()->metaObject()->className(), "quillon::CWizIntro2");
        QVERIFY(sheet.BackButton()->isEnabled());
        QVERIFY(!sheet.button(QWizard::CancelButton)->isVisible());
        // No version is set here, so only the prefix is left.
        QCOMPARE(sheet.findChild<QLabel*>("version1008")->text(), QStringLiteral("v"));

        // Both welcome pages have the same title, so the change shows only on reaching LoadFile,
        // and Back must restore it.
        sheet.NextButton()->click();
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Step 1 - Choose KT Firmware File"));
        sheet.BackButton()->click();
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Welcome to Kestrana Firmware Update"));
        QVERIFY(boxes.m_shown.empty());
    }

    void versionLabelShowsTheVersion()
    {
        CScratch scratch;
        ProgramOptions options;
        options.m_strVersion = "1.2.3";
        Wizard wizard(options);
        wizard.sheet->show();
        wizard.sheet->next();
        QCOMPARE(wizard.sheet->findChild<QLabel*>("version1008")->text(), QStringLiteral("v1.2.3"));
    }

    void escapeClosesWithoutARun()
    {
        CScratch scratch;
        CAnsweringMessageBox boxes;
        Wizard wizard;
        wizard.sheet->show();
        // Escape has to work on the welcome page too, where the Cancel button is hidden.
        QTest::keyClick(wizard.sheet.get(), Qt::Key_Escape);
        QVERIFY(!wizard.sheet->isVisible());
        QVERIFY(boxes.m_shown.empty());
        QCOMPARE(wizard.options.m_nExitCode, 0);
    }

    void placementIsStoredOnCloseAndAppliedOnOpen()
    {
        CScratch scratch;
        // Must not be smaller than the pages' minimum, or the second window would open larger than
        // this and the last comparison would fail.
        const QRect moved(130, 90, 620, 470);
        {
            Wizard wizard;
            wizard.sheet->show();
            wizard.sheet->setGeometry(moved);
            // Closing is what stores the placement; the block then destroys the first wizard
            // before the store is read.
            wizard.sheet->reject();
        }
        std::vector<uint8_t> bytes;
        QVERIFY(CSettingsStore("quillon-uitest").GetProfileBinary(kSection, kEntry, bytes));
        // Eleven fields of four bytes each.
        QCOMPARE(bytes.size(), size_t(44));
        QCOMPARE(int(bytes[0]), 44);  // length, little-endian
        const std::optional<WindowPlacement> stored = StoredPlacement(bytes);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->m_nShowCmd, int32_t(WindowPlacement::kShowNormal));
        QCOMPARE(stored->m_normal, moved);

        Wizard again;
        again.sheet->show();
        QCOMPARE(again.sheet->geometry(), moved);
    }

    // A window once shrunk below what its pages need opens at their minimum,
    // where it was, and not clipped; a side above the minimum is kept.
    void placementSmallerThanThePagesOpensAtTheMinimum_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("low");
        QTest::newRow("360 x 50") << true << true;
        QTest::newRow("too low only") << false << true;
        QTest::newRow("too narrow only") << true << false;
    }

    void placementSmallerThanThePagesOpensAtTheMinimum()
    {
        QFETCH(bool, narrow);
        QFETCH(bool, low);
        CScratch scratch;
        Wizard wizard;
        // The pages' own size, from their dialog units.
        const QSize minimum = wizard.sheet->sizeHint();
        // A side that is not too small is set above the minimum, by 40 or 30, so that keeping it
        // can be told from resetting it to the minimum.
        const QSize stored(narrow ? 360 : minimum.width() + 40, low ? 50 : minimum.height() + 30);
        WindowPlacement placement;
        placement.m_normal = QRect(QPoint(40, 30), stored);
        CSettingsStore store("quillon-uitest");
        // The wizard already exists at this point, so the test passes only if the sheet reads its
        // placement when shown, not when built.
        QVERIFY(StorePlacement(store, placement.ToRecord()));
        wizard.sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.sheet.get()));
        const QRect opened = wizard.sheet->geometry();
        QCOMPARE(opened.topLeft(), QPoint(40, 30));
        // expandedTo takes the larger value for each side separately: in "too low only" the width
        // stays at minimum + 40 while the height rises from 50 to the minimum.
        QCOMPARE(opened.size(), stored.expandedTo(minimum));
        // Nor can the operator shrink it below that again.
        QCOMPARE(wizard.sheet->minimumSize(), minimum);
        // Every control of the page lies inside the window.
        QWidget* page = wizard.sheet->currentPage();
        // Hidden controls are passed over, as their geometry need not fit. The others are mapped
        // to the sheet's coordinates, since a control's own position is relative to its parent.
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(page))
                continue;
            const QRect inWindow(control->mapTo(wizard.sheet.get(), QPoint(0, 0)), control->size());
            QVERIFY2(wizard.sheet->rect().contains(inWindow), qPrintable(control->objectName()));
        }
    }

    void placementOfAnotherSizeIsIgnored()
    {
        CScratch scratch;
        WindowPlacement placement;
        placement.m_normal = QRect(200, 150, 640, 480);
        std::vector<uint8_t> bytes = placement.ToRecord().ToBytes();
        // One byte more than the record, 45 in all: the rectangle in it is still readable, but the
        // size alone must rule it out.
        bytes.push_back(0);
        CSettingsStore("quillon-uitest").WriteProfileBinary(kSection, kEntry, bytes);
        Wizard wizard;
        wizard.sheet->show();
        QVERIFY(wizard.sheet->geometry() != placement.m_normal);
    }

    void placementBytesKeepTheFieldLayout()
    {
        WindowPlacement placement;
        placement.m_nShowCmd = WindowPlacement::kShowMaximized;
        placement.m_normal = QRect(QPoint(-10, 20), QPoint(309, 219));  // 320 x 200
        const std::vector<uint8_t> bytes = placement.ToRecord().ToBytes();
        // Reads the four bytes at index * 4 as a little-endian signed number. Each byte is widened
        // to uint32_t before the shift, because a byte promoted to int could overflow when shifted
        // by 24.
        auto field = [&bytes](int index) {
            return int32_t(uint32_t(bytes[index * 4]) | uint32_t(bytes[index * 4 + 1]) << 8 |
                           uint32_t(bytes[index * 4 + 2]) << 16 | uint32_t(bytes[index * 4 + 3]) << 24);
        };
        QCOMPARE(field(0), 44);
        QCOMPARE(field(2), 3);
        QCOMPARE(field(7), -10);
        QCOMPARE(field(8), 20);
        // QRect's corner constructor takes inclusive corners, so x from -10 to 309 is 320 wide and
        // the stored right edge is 309 + 1. Reading the record back has to undo this, or the
        // window would grow by a pixel each time.
        QCOMPARE(field(9), 310);   // right, exclusive
        QCOMPARE(field(10), 220);  // bottom, exclusive
        QCOMPARE(StoredPlacement(bytes)->m_normal, placement.m_normal);
        // One byte short of the record is refused as well.
        QVERIFY(!StoredPlacement(std::vector<uint8_t>(43)).has_value());
    }

    void offScreenPlacementsArePulledBack_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("on screen") << QRect(100, 100, 500, 400) << QRect(100, 100, 500, 400);
        QTest::newRow("on the second screen") << QRect(1400, 50, 500, 400) << QRect(1400, 50, 500, 400);
        // The window goes to the first screen and is moved only as far as needed: x becomes 1280 -
        // 500 = 780, while y stays 100.
        QTest::newRow("right of every screen") << QRect(5000, 100, 500, 400) << QRect(780, 100, 500, 400);
        QTest::newRow("above the top") << QRect(100, -300, 500, 400) << QRect(100, 0, 500, 400);
        // The size is cut to the first screen's 1280 x 1000 before the position can fit at its
        // corner.
        QTest::newRow("larger than the screen") << QRect(-4000, -4000, 2000, 1500)
                                                << QRect(0, 0, 1280, 1000);
    }

    void offScreenPlacementsArePulledBack()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        // The second screen lies right of the first and is less high. Passing both in makes the
        // result independent of the machine's real screens.
        const QList<QRect> screens{QRect(0, 0, 1280, 1000), QRect(1280, 0, 1024, 768)};
        QCOMPARE(FitPlacement(stored, QSize(300, 200), screens), placed);
    }
};

QUILLON_UI_TEST(SheetTest);

}  // namespace quillon::test

#include "SheetTest.moc"
