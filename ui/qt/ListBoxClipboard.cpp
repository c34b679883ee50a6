#include "ui/qt/ListBoxClipboard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace quillon {

CListBoxClipboard::CListBoxClipboard(ClipboardFactory clipboard)
    : m_clipboard(std::move(clipboard)), m_pCopy(new QAction(QString::fromUtf8(kCopyCommandText), this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    m_pCopy->setShortcut(QKeySequence::Copy);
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

std::vector<std::string> CListBoxClipboard::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i)
        lines.push_back(item(i)->text().toStdString());
    return lines;
}

void CListBoxClipboard::OnEditCopy()
{
    const std::unique_ptr<IClipboard> clipboard = m_clipboard();
    CopyLinesToClipboard(Lines(), clipboard.get());
}

}  // namespace quillon
