#include "ui/qt/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillon {

namespace {

class CQtClipboard : public IClipboard {
public:
    bool Open() override
    {
        m_pClipboard = QGuiApplication::clipboard();
        return m_pClipboard != nullptr;
    }
    bool Empty() override
    {
        m_pClipboard->clear();
        return true;
    }
    bool SetText(const std::string& text) override
    {
        const QString value = QString::fromStdString(text);
        m_pClipboard->setText(value);
        // A platform without a clipboard drops the text silently.
        return m_pClipboard->text() == value;
    }
    void Close() override { m_pClipboard = nullptr; }

private:
    QClipboard* m_pClipboard = nullptr;
};

}  // namespace

std::unique_ptr<IClipboard> MakeSystemClipboard()
{
    return std::make_unique<CQtClipboard>();
}

}  // namespace quillon
