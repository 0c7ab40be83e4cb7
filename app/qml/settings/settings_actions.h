#pragma once

// The commands the settings pages run from QML: the DNS reset, the language, the disclaimer, the
// website and the support chat, and the developer tools. What they run in the client is the
// module's SettingsCommands (settings_commands.h).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace app::settings {

// The language choices in the dialog's order: none (Default) then en, ja, ru, zh_CN.
QStringList localeChoices();
// The stored locale's name ("zh_CN" reads as the catalogue's name of it), or Default for none.
QString localeLabel(const QVariant& stored);

class SettingsActions final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The core settings' resolver back to its defaults, nothing else.
    Q_INVOKABLE static void resetDns();
    Q_INVOKABLE static QStringList localeChoices() { return settings::localeChoices(); }
    Q_INVOKABLE static QString localeLabel(const QVariant& stored) {
        return settings::localeLabel(stored);
    }
    Q_INVOKABLE static bool supportChatOffered();
    Q_INVOKABLE static void openSupportChat();
    Q_INVOKABLE static void openWebsite(const QString& siteAddress);
    Q_INVOKABLE static void exitApplication();
    // The disclaimer; anything but Agree exits, as at start-up.
    Q_INVOKABLE static void showDisclaimer();
    Q_INVOKABLE static void messageTest();
    // 1000 info entries "[0]" … "[999]", each followed by a random text.
    Q_INVOKABLE static void logsTest();
    Q_INVOKABLE static void clearData();
    Q_INVOKABLE static void pruneCache();
    Q_INVOKABLE static void crashCore();
};

} // namespace app::settings
