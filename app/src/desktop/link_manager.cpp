/*
 * Passes profile addresses taken from incoming links to one callback, holding links that come
 * before the first subscription and treating a blank link as a request to show the window.
 */
#include "desktop/link_manager.h"

#include "common/log/log.h"
#include "desktop/desktop_links.h"

#include <QUrl>

namespace app {

LinkManager::LinkManager(std::function<void()> showWindow, QObject* parent)
    : QObject(parent)
    , m_showWindow(std::move(showWindow)) {}

void LinkManager::initAppLinksListen(std::function<void(const QString&)> callback) {
    logInfo(QStringLiteral("initAppLinksListen"));
    destroy();
    m_callback = std::move(callback);
    if (!m_subscribedOnce) {
        // Set before the replay, so a link received from within the callback is handled at once,
        // not stored.
        m_subscribedOnce = true;
        for (const QString& link : std::exchange(m_early, {})) {
            handle(link);
        }
    }
}

void LinkManager::destroy() {
    m_callback = nullptr;
}

void LinkManager::receive(const QString& link) {
    if (link.trimmed().isEmpty()) {
        if (m_showWindow) {
            m_showWindow();
        }
        return;
    }
    if (!m_subscribedOnce) {
        if (m_early.size() < kMaxEarlyLinks && !m_early.contains(link)) {
            m_early << link;
        }
        return;
    }
    handle(link);
}

void LinkManager::handle(const QString& link) {
    const std::optional<QString> url = installConfigUrl(QUrl(link.trimmed()));
    // After destroy the callback is empty and links are dropped; only those before the first
    // subscription are held.
    if (url && m_callback) {
        m_callback(*url);
    }
}

} // namespace app
