#pragma once

// The desktop's light or dark preference: the XDG desktop portal's "color-scheme" setting, which
// GNOME, KDE and others publish; light where no portal answers.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDBusConnection;
class QDBusMessage;

namespace app::platform {

class ColorSchemeWatcher : public QObject {
    Q_OBJECT

public:
    // Reads the preference at once and follows its changes on the session bus, or on the bus at
    // busAddress.
    explicit ColorSchemeWatcher(const QString& busAddress = {}, QObject* parent = nullptr);
    ~ColorSchemeWatcher() override;

    bool prefersDark() const { return m_dark; }
    // Whether changes reach this watcher.
    bool isFollowing() const { return m_following; }
    // Called after each change of the preference.
    void setHandler(std::function<void(bool dark)> handler) { m_handler = std::move(handler); }

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void apply(const QVariant& value);

    std::unique_ptr<QDBusConnection> m_bus;
    bool m_dark = false;
    bool m_following = false;
    std::function<void(bool)> m_handler;
};

} // namespace app::platform
