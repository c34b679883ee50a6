#pragma once
// The Connect page's log list: lines in order, no selection, and a context
// menu (also Shift+F10, the menu key and Ctrl+C) that copies every line to the
// clipboard as text.

#include <QListWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/qt/Clipboard.h"

class QAction;

namespace quillon {

using ClipboardFactory = std::function<std::unique_ptr<IClipboard>()>;

class CListBoxClipboard : public QListWidget {
    Q_OBJECT
public:
    explicit CListBoxClipboard(ClipboardFactory clipboard = MakeSystemClipboard);

    void OnEditCopy();
    QAction* CopyAction() const { return m_pCopy; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<std::string> Lines() const;

    ClipboardFactory m_clipboard;
    QAction* m_pCopy;
};

}  // namespace quillon
