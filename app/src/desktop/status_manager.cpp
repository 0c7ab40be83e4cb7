/*
 * Queues short messages and gives the screen to one at a time. showNotifier() appends and calls
 * processQueue(), which displays the front message and starts its timer. The timer, a swipe or the
 * button leads to removeMessage(), which frees the place and calls processQueue() for the next
 * one. m_showing marks the place as taken.
 */
#include "desktop/status_manager.h"

#include "common/base/utils.h"
#include "common/log/log.h"
#include "core/user_error_message.h"

namespace app {

StatusManager::StatusManager(TimerSource& timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers) {}

StatusManager::~StatusManager() {
    // The timer callbacks capture this, so none may outlive the object.
    for (TimerSource::TimerId id : std::as_const(m_timersById)) {
        m_timers.cancel(id);
    }
}

void StatusManager::showNotifier(const QString& text, std::optional<MessageAction> action) {
    const QString trimmed = text.trimmed();
    // Trimming serves the comparison only; a message that passes is shown as given.
    if (trimmed == connectionUserErrorMessage() || trimmed == defaultUserErrorMessage()) {
        logInfo(QStringLiteral("notification suppressed: ") + text);
        return;
    }
    m_queue.push_back(
        CommonMessage{Utils::uuidV4(), text, std::chrono::seconds(3), std::move(action)});
    logInfo(QStringLiteral("message: ") + text);
    processQueue();
}

void StatusManager::processQueue() {
    if (m_showing || m_queue.empty()) {
        return;
    }
    m_showing = true;
    CommonMessage message = std::move(m_queue.front());
    m_queue.pop_front();
    // The id is copied out because the message is moved away below.
    const QString id = message.id;
    const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(message.duration);
    auto displayed = m_displayed;
    displayed.push_back(std::move(message));
    m_displayed = std::move(displayed);
    // Time counts from display, not from queueing: three messages given together appear at about
    // 0, 3 and 6 s.
    m_timersById.insert(id, m_timers.start(duration, [this, id] { removeMessage(id); }));
    emit currentChanged();
}

void StatusManager::removeMessage(const QString& id) {
    if (const auto it = m_timersById.find(id); it != m_timersById.end()) {
        // After a swipe the timer is still running; left alone, it would later clear m_showing
        // while another message is on screen.
        m_timers.cancel(it.value());
        m_timersById.erase(it);
    }
    std::erase_if(m_displayed, [&](const CommonMessage& m) { return m.id == id; });
    m_showing = false;
    emit currentChanged();
    processQueue();
}

void StatusManager::cancelMessage(const QString& id) {
    std::erase_if(m_queue, [&](const CommonMessage& m) { return m.id == id; });
    // Only a displayed message has a timer, so a queued one just leaves the queue and an unknown
    // id does nothing.
    if (m_timersById.contains(id)) {
        removeMessage(id);
    }
}

void StatusManager::triggerAction(const QString& id) {
    std::optional<MessageAction> action;
    for (const CommonMessage& m : m_displayed) {
        if (m.id == id) {
            // Copied, because cancelMessage() destroys the message before the action runs.
            action = m.actionState;
        }
    }
    cancelMessage(id);
    if (action && action->run && *action->run) {
        (*action->run)();
    }
}

QString StatusManager::currentId() const {
    return m_displayed.empty() ? QString() : m_displayed.back().id;
}

QString StatusManager::currentText() const {
    return m_displayed.empty() ? QString() : m_displayed.back().text;
}

QString StatusManager::currentActionLabel() const {
    return m_displayed.empty() || !m_displayed.back().actionState
               ? QString()
               : m_displayed.back().actionState->label;
}

} // namespace app
