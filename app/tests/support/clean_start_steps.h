#pragma once

// The clean-start steps of the client's own process-wide state, for the programs that link it.

#include "l10n/intl.h"
#include "l10n/l10n.h"
#include "support/clean_start.h"

namespace app::test {

// The language the program's main chose, or none (the built-in English texts): a case that loads
// another catalogue would otherwise leave it to the cases after it. Made after the main's own
// load, if any.
inline CleanStartStep languageStep() {
    const bool loaded = intl::registryCreated();
    const QString start = intl::currentLocaleName();
    return {"the language",
            [loaded, start] {
                if (intl::registryCreated() == loaded && intl::currentLocaleName() == start) {
                    return;
                }
                intl::resetForTesting();
                if (loaded) {
                    AppLocalizations::load(Locale(start));
                }
            },
            {}};
}

} // namespace app::test
