/*
 * Plain functions over bindings and their list, with no state of their own: the recorder asks
 * checkHotKey() first and passes the list through storeHotKey() only when the answer is ok.
 */
#include "settings/hot_key_rules.h"

#include "kit/key_labels.h"
#include "l10n/l10n.h"

#include <QStringList>

namespace app::settings {

QString hotKeyLabel(const HotKeyAction& binding) {
    if (!binding.key) {
        return currentAppLocalizations().noHotKey();
    }
    const QString key = kit::keyLabel(*binding.key);
    if (binding.modifiers.empty()) {
        return key;
    }
    QStringList modifiers;
    for (KeyboardModifier modifier : binding.modifiers) {
        modifiers.append(kit::keyLabel(keyboardModifierPhysicalKeys(modifier).front().usbHidUsage));
    }
    return modifiers.join(u' ') + u'+' + key;
}

HotKeyCheck checkHotKey(const std::vector<HotKeyAction>& stored, const HotKeyAction& combination) {
    if (!combination.key || combination.modifiers.empty()) {
        return HotKeyCheck::incomplete;
    }
    for (const HotKeyAction& entry : stored) {
        // OrderedSet compares as a set.
        if (entry.key == combination.key && entry.modifiers == combination.modifiers) {
            return HotKeyCheck::conflict;
        }
    }
    return HotKeyCheck::ok;
}

std::vector<HotKeyAction> storeHotKey(std::vector<HotKeyAction> stored,
                                      const HotKeyAction& combination) {
    // Works on its own copy of the list, which the caller must put back. A replaced entry keeps
    // its place, and only the first entry of the action is replaced.
    for (HotKeyAction& entry : stored) {
        if (entry.action == combination.action) {
            entry = combination;
            return stored;
        }
    }
    stored.push_back(combination);
    return stored;
}

} // namespace app::settings
