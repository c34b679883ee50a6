#pragma once
// Messages of a run, posted from its thread as queued Qt events to one object:
// they are handled on the user-interface thread in posting order.

#include <QEvent>

#include "core/MessageReceiver.h"

class QObject;

namespace quillon {

class CPostedMessageEvent : public QEvent {
public:
    explicit CPostedMessageEvent(PostedMessage message);
    static QEvent::Type EventType();

    const PostedMessage m_message;
};

class CQtMessageReceiver : public IMessageReceiver {
public:
    // The target must outlive every run posting here (the page stops its
    // worker before it goes).
    explicit CQtMessageReceiver(QObject* target) : m_pTarget(target) {}
    void PostMessage(PostedMessage message) override;

private:
    QObject* m_pTarget;
};

}  // namespace quillon
