#pragma once

// The client's fixed texts that a test quotes in Chinese come from the Chinese catalogue: the
// test loads it first (each test runs in a process of its own).

#include "l10n/l10n.h"

namespace app::test {

inline void speakChinese() {
    AppLocalizations::load(Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
}

} // namespace app::test
