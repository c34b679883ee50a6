/*
 * Holds the log lines in a list that is copied as a whole. The context menu and the copy shortcut
 * trigger one shared action, which leads to OnEditCopy: it opens a clipboard from the factory, has
 * CopyToClipboard empty and fill it, then closes it. A step that fails is reported in an error box
 * and ends the copy.
 */
#include "ui/ListBoxClipboard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <new>

#include "platform/MessageBox.h"

namespace quillon {

namespace {

#ifdef _WIN32
const char kLineEnd[] = "\r\n";
#else
const char kLineEnd[] = "\n";
#endif

}  // namespace

CListBoxClipboard::CListBoxClipboard(ClipboardFactory clipboard)
    : m_clipboard(std::move(clipboard)), m_pCopy(new QAction(tr("&Copy to Clipboard"), this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    m_pCopy->setShortcut(QKeySequence::Copy);
    // The shortcut answers only while the list itself has the focus, so other widgets keep their
    // own copy.
    m_pCopy->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_pCopy);
    connect(m_pCopy, &QAction::triggered, this, &CListBoxClipboard::OnEditCopy);
}

void CListBoxClipboard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(m_pCopy);
    menu.exec(event->globalPos());
}

// No line end follows the last line: "a" and "b" become a, CR LF, b on Windows.
std::string CListBoxClipboard::JoinedText() const
{
    std::string text;
    for (int i = 0; i < count(); ++i) {
        if (!text.empty())
            text += kLineEnd;
        text += item(i)->text().toStdString();
    }
    return text;
}

void CListBoxClipboard::OnEditCopy()
{
    const std::unique_ptr<IClipboard> clipboard = m_clipboard();
    // Close is owed only after a successful Open, so this path returns without it.
    if (!clipboard || !clipboard->Open()) {
        ShowErrorBox("Cannot open the clipboard");
        return;
    }
    CopyToClipboard(*clipboard);
    clipboard->Close();
}

void CListBoxClipboard::CopyToClipboard(IClipboard& clipboard)
{
    if (!clipboard.Empty()) {
        ShowErrorBox("Cannot empty the clipboard");
        return;
    }
    std::string text;
    try {
        text = JoinedText();
    } catch (const std::bad_alloc&) {
        ShowErrorBox("Unable to allocate memory for clipboard data");
        return;
    }
    if (!clipboard.SetText(text))
        ShowErrorBox("Unable to set clipboard data");
}

}  // namespace quillon
