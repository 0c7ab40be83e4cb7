#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace app {

// The links that reach the running client, from its own command line or from later starts: an
// "install-config" link's profile address goes to the subscribed callback (links that came
// before the first subscription wait for it); a later start without a link shows the window.
class LinkManager : public QObject {
    Q_OBJECT

public:
    // Links kept until the first subscription; later ones are dropped.
    static constexpr int kMaxEarlyLinks = 16;

    explicit LinkManager(std::function<void()> showWindow, QObject* parent = nullptr);

    // Replaces any previous subscription.
    void initAppLinksListen(std::function<void(const QString& url)> callback);
    void destroy();

    // A link of this or a later start; empty: a later start without one.
    Q_SLOT void receive(const QString& link);

private:
    void handle(const QString& link);

    std::function<void()> m_showWindow;
    std::function<void(const QString&)> m_callback;
    bool m_subscribedOnce = false;
    QStringList m_early;
};

} // namespace app
