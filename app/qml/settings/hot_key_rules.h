#pragma once

// The hotkey page's rules, free of any window: how a combination reads, whether it may be
// stored, and the stored list after recording or removing one.

#include "models/config.h"

#include <QString>
#include <vector>

namespace app::settings {

// "No HotKey" without a key; else each modifier's first key label joined by a blank, "+", then
// the key's label ("CTRL SHIFT+K"); a key without modifiers reads as its label alone.
QString hotKeyLabel(const HotKeyAction& binding);

enum class HotKeyCheck { ok, incomplete, conflict };
// Incomplete without a key or a modifier; a conflict when any stored entry, the action's own
// included, has the same key and the same modifiers in any order.
HotKeyCheck checkHotKey(const std::vector<HotKeyAction>& stored, const HotKeyAction& combination);
// The list with the action's entry replaced, or the combination appended.
std::vector<HotKeyAction> storeHotKey(std::vector<HotKeyAction> stored,
                                      const HotKeyAction& combination);

} // namespace app::settings
