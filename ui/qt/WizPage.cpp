#include "ui/qt/WizPage.h"

#include <QFontMetrics>
#include <QLayout>
#include <algorithm>

#include "ui/qt/PropertySheetMainWindow.h"

namespace quillon {

namespace {

// A dialog unit is a quarter of the font's average character width across and
// an eighth of its height down.
int AverageCharWidth(const QFontMetrics& metrics)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
}

}  // namespace

CWizPage::CWizPage(ProgramOptions* options, WizardPage page) : m_pOptions(options), m_page(page)
{
}

QSize CWizPage::sizeHint() const
{
    QSize size = minimumSize();
    if (layout() != nullptr && layout()->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout()->totalHeightForWidth(size.width())));
    return size;
}

void CWizPage::Activate()
{
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    OnSetActive();
}

CPropertySheetMainWindow* CWizPage::Sheet() const
{
    return qobject_cast<CPropertySheetMainWindow*>(wizard());
}

int CWizPage::HorizontalDlu(int dlu) const
{
    return dlu * AverageCharWidth(fontMetrics()) / 4;
}

int CWizPage::VerticalDlu(int dlu) const
{
    return dlu * fontMetrics().height() / 8;
}

void CWizPage::SetDialogSize(int widthDlu, int heightDlu)
{
    setMinimumSize(HorizontalDlu(widthDlu), VerticalDlu(heightDlu));
}

}  // namespace quillon
