/*
 * Turns the hot key settings into system-wide registrations and routes each press to a desktop
 * command. The manager registers the current bindings when it is built and replaces the whole set
 * whenever the settings change, so no difference between old and new is worked out. A press runs
 * the callback stored at registration, which ends in handleHotKeyAction. WindowShortcuts stands
 * apart: it gives QML the close-window key and passes the intent to the same commands interface.
 */
#include "desktop/hot_key_manager.h"

#include "common/base/utils.h"
#include "common/log/log.h"
#include "providers/config/settings.h"
#include "window_ext/window_shortcuts.h"

#include <QKeySequence>

namespace app {

// Order is kept. Of three bindings, one without a key, one without modifiers and one with both,
// only the last is returned. updateHotKeys dereferences the key without a test and relies on this
// filter.
std::vector<HotKeyAction> registrableHotKeys(const std::vector<HotKeyAction>& bindings) {
    std::vector<HotKeyAction> result;
    for (const HotKeyAction& binding : bindings) {
        if (binding.key && !binding.modifiers.empty()) {
            result.push_back(binding);
        }
    }
    return result;
}

HotKeyManager::HotKeyManager(ProviderContainer& container, platform::GlobalHotKeys& hotKeys,
                             DesktopCommands& commands)
    : m_hotKeys(hotKeys)
    , m_commands(commands) {
    updateHotKeys(container.read(hotKeyActionsProvider));
    m_subscription =
        container.listen(hotKeyActionsProvider, [this](const std::vector<HotKeyAction>& previous,
                                                       const std::vector<HotKeyAction>& next) {
            if (previous != next) {
                updateHotKeys(next);
            }
        });
}

void HotKeyManager::updateHotKeys(const std::vector<HotKeyAction>& bindings) {
    // Registration is synchronous, so updates never overlap and the newest bindings win.
    m_registered = 0;
    try {
        // A failure here is only logged, so the new bindings are still tried.
        m_hotKeys.unregisterAll();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("hot keys: unregistering failed: ") +
                   QString::fromUtf8(e.what()));
    }
    for (const HotKeyAction& binding : registrableHotKeys(bindings)) {
        QStringList modifiers;
        for (KeyboardModifier modifier : binding.modifiers) {
            modifiers << enumName(modifier);
        }
        try {
            // The identifier is new each time and not kept, because removal goes through
            // unregisterAll. The action is captured by value, since the binding belongs to a
            // temporary list that ends with this loop.
            m_hotKeys.registerHotKey(
                Utils::uuidV4(), *binding.key, modifiers,
                [this, action = binding.action] { handleHotKeyAction(action); });
            // Reached only when the registration did not throw: three bindings with one refused
            // leave the count at 2.
            ++m_registered;
        } catch (const std::exception& e) {
            // One key the system refuses leaves the others working.
            logWarning(QStringLiteral("hot key %1 not registered: %2")
                           .arg(enumName(binding.action), QString::fromUtf8(e.what())));
        }
    }
}

void HotKeyManager::handleHotKeyAction(HotAction action) {
    switch (action) {
    case HotAction::start:
        m_commands.updateStart();
        break;
    case HotAction::view:
        m_commands.updateVisible();
        break;
    case HotAction::mode:
        m_commands.updateMode();
        break;
    case HotAction::proxy:
        m_commands.updateSystemProxy();
        break;
    case HotAction::tun:
        m_commands.updateTun();
        break;
    }
}

WindowShortcuts::WindowShortcuts(DesktopCommands& commands, QObject* parent)
    : QObject(parent)
    , m_commands(commands) {}

QKeyCombination WindowShortcuts::closeWindow() const {
    return controlSingleActivator();
}

QString WindowShortcuts::closeWindowSequence() const {
    // The portable form does not change with the user's language, unlike Qt's native text.
    return QKeySequence(closeWindow()).toString(QKeySequence::PortableText);
}

void WindowShortcuts::closeWindowIntent() {
    m_commands.handleClose(false);
}

} // namespace app
