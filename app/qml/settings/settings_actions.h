#pragma once

// The commands the settings pages run, in one place so that each is one call to switch to the
// controller's own actions: the DNS reset, the language, the disclaimer, the website and the
// support chat, and the developer tools. What lies outside the settings module (the chat, the
// website, the application's exit) is the SettingsLinks the composition root installs.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace app::settings {

class SettingsLinks {
public:
    virtual ~SettingsLinks() = default;
    // Opens the support chat as a page.
    virtual void openSupportChat() = 0;
    // Opens the official website, resolved from the site address when there is one.
    virtual void openWebsite(const QString& siteAddress) = 0;
    // Ends the application as the tray's Quit does (a refused disclaimer).
    virtual void exitApplication() = 0;
};
void setSettingsLinks(std::shared_ptr<SettingsLinks> links);
// The installed links, or a StateError naming them.
SettingsLinks& settingsLinks();
// Whether a program installed them: a gallery or a test without them offers no support chat.
bool hasSettingsLinks();
// Runs a call of a page on the links; a failure, a missing implementation included, is a log
// line, never an exception into QML.
void followSettingsLink(const char* name, const std::function<void(SettingsLinks&)>& follow);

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
    Q_INVOKABLE static bool supportChatOffered() { return hasSettingsLinks(); }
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
