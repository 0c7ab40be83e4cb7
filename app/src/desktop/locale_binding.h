#pragma once

#include "l10n/locale.h"
#include "providers/container.h"

#include <QString>
#include <functional>
#include <optional>

namespace app {

// The locale of the language the user chose ("ja", "zh_CN" …), or the desktop's when none.
Locale chosenLocale(const std::optional<QString>& stored);

// Loads the texts of the chosen language whenever the choice changes, so the screens and the
// client's own messages switch at once, without a restart. Loading the first language is
// start-up's.
class LocaleBinding {
public:
    explicit LocaleBinding(ProviderContainer& container,
                           std::function<void(const Locale&)> load = nullptr);

private:
    ProviderSubscription m_subscription;
};

} // namespace app
