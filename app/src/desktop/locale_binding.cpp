/*
 * Turns the stored language choice into a locale the catalogues have, and reloads the texts when
 * that choice changes.
 */
#include "desktop/locale_binding.h"

#include "common/base/utils.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"

namespace app {

Locale chosenLocale(const std::optional<QString>& stored) {
    // The desktop names its locale with a script (zh_Hans_CN); the catalogues do not.
    if (const std::optional<LocaleName> name = Utils::getLocaleForString(stored)) {
        return catalogueLocale(Locale(name->languageCode, name->scriptCode, name->countryCode));
    }
    // Reached whenever getLocaleForString yields no name, so the caller gets a usable locale in
    // either case.
    return catalogueLocale(Locale::system());
}

LocaleBinding::LocaleBinding(ProviderContainer& container,
                             std::function<void(const Locale&)> load) {
    if (!load) {
        load = [](const Locale& locale) { AppLocalizations::load(locale); };
    }
    m_subscription = container.listen(
        appSettingProvider,
        [load = std::move(load)](const AppSettingProps& previous, const AppSettingProps& next) {
            // Other settings arrive here too; without this test, switching showLabel would reload
            // the texts.
            if (previous.locale != next.locale) {
                load(chosenLocale(next.locale));
            }
        });
}

} // namespace app
