#pragma once

// The client's fixed texts that a test quotes in Chinese come from the Chinese catalogue: the
// test loads it first, and the clean start of the next case unloads it (support/clean_start.h).

#include "l10n/l10n.h"

namespace app::test {

inline void speakChinese() {
    AppLocalizations::load(Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
}

} // namespace app::test
