#include "ui/qt/QtMessageReceiver.h"

#include <QCoreApplication>

namespace quillon {

CPostedMessageEvent::CPostedMessageEvent(PostedMessage message)
    : QEvent(EventType()), m_message(std::move(message))
{
}

QEvent::Type CPostedMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void CQtMessageReceiver::PostMessage(PostedMessage message)
{
    // postEvent is thread-safe and keeps the order of events of one priority.
    QCoreApplication::postEvent(m_pTarget, new CPostedMessageEvent(std::move(message)));
}

}  // namespace quillon
