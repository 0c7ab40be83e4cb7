#pragma once

#include "desktop/desktop_commands.h"
#include "models/config.h"
#include "platform/global_hot_keys.h"
#include "providers/container.h"

#include <QKeyCombination>
#include <QObject>

namespace app {

// The bindings the system is asked to grab: those with a key and at least one modifier.
std::vector<HotKeyAction> registrableHotKeys(const std::vector<HotKeyAction>& bindings);

// Keeps the system-wide hot keys equal to the settings and runs their commands.
class HotKeyManager final {
public:
    HotKeyManager(ProviderContainer& container, platform::GlobalHotKeys& hotKeys,
                  DesktopCommands& commands);
    HotKeyManager(const HotKeyManager&) = delete;
    HotKeyManager& operator=(const HotKeyManager&) = delete;

    void handleHotKeyAction(HotAction action);
    // How many bindings the last update registered.
    int registeredCount() const { return m_registered; }

private:
    void updateHotKeys(const std::vector<HotKeyAction>& bindings);

    platform::GlobalHotKeys& m_hotKeys;
    DesktopCommands& m_commands;
    int m_registered = 0;
    ProviderSubscription m_subscription;
};

// The window's own shortcut table for QML: Ctrl+W closes the window to the tray. No other key
// closes the window or goes back.
class WindowShortcuts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString closeWindowSequence READ closeWindowSequence CONSTANT)

public:
    explicit WindowShortcuts(DesktopCommands& commands, QObject* parent = nullptr);
    QKeyCombination closeWindow() const;
    // The same as a portable key sequence for a QML Shortcut.
    QString closeWindowSequence() const;
    // The close-window intent: save and hide, never exit.
    Q_INVOKABLE void closeWindowIntent();

private:
    DesktopCommands& m_commands;
};

} // namespace app
