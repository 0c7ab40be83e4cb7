#pragma once

#include "common/async/timer_source.h"
#include "manager/user_feedback.h"
#include "models/state.h"

#include <QObject>
#include <QString>
#include <deque>
#include <optional>

namespace app {

// Short messages shown one at a time, each for its 3 s from the moment it appears, in the order
// given. The two generic failure texts are only logged.
class StatusManager : public QObject, public StatusNotifier {
    Q_OBJECT
    // The message on screen: empty id when none.
    Q_PROPERTY(QString currentId READ currentId NOTIFY currentChanged)
    Q_PROPERTY(QString currentText READ currentText NOTIFY currentChanged)
    Q_PROPERTY(QString currentActionLabel READ currentActionLabel NOTIFY currentChanged)

public:
    explicit StatusManager(TimerSource& timers = systemTimerSource(), QObject* parent = nullptr);
    ~StatusManager() override;

    void showNotifier(const QString& text,
                      std::optional<MessageAction> action = std::nullopt) override;
    Q_INVOKABLE void message(const QString& text) { showNotifier(text); }

    // The user swiped the message away.
    Q_INVOKABLE void cancelMessage(const QString& id);
    // The message's button: the message goes, then its action runs.
    Q_INVOKABLE void triggerAction(const QString& id);

    // The displayed list: at most one message.
    const std::vector<CommonMessage>& displayed() const { return m_displayed; }
    size_t queuedCount() const { return m_queue.size(); }

    QString currentId() const;
    QString currentText() const;
    QString currentActionLabel() const;

signals:
    void currentChanged();

private:
    void processQueue();
    void removeMessage(const QString& id);

    TimerSource& m_timers;
    bool m_showing = false;
    std::vector<CommonMessage> m_displayed;
    std::deque<CommonMessage> m_queue;
    QHash<QString, TimerSource::TimerId> m_timersById;
};

} // namespace app
