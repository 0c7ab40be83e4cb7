/*
 * Switches the client's language and gives access to its texts. A load registers the catalogue,
 * makes its name current and then signals the change; later lookups go through that shared name,
 * not through the returned object.
 */
#include "l10n/l10n.h"

#include "l10n/intl.h"
#include "l10n/locale_notifier.h"
#include "l10n/messages_all.h"

#include <optional>

namespace app {
namespace {

std::optional<AppLocalizations>& currentInstance() {
    static std::optional<AppLocalizations> instance;
    return instance;
}

} // namespace

LocaleNotifier& LocaleNotifier::instance() {
    static LocaleNotifier notifier;
    return notifier;
}

AppLocalizations AppLocalizations::load(const Locale& locale) {
    // An empty country, unlike an absent one, drops the script too: "zh" with "Hans" and "" gives
    // "zh", not "zh_Hans".
    const bool emptyCountry = locale.countryCode() && locale.countryCode()->isEmpty();
    const QString name =
        intl::canonicalizedLocale(emptyCountry ? locale.languageCode() : locale.toString());
    // The result is not checked: a name without a catalogue still becomes current, and messages
    // then use their fallbacks.
    intl::initializeMessages(name);
    intl::setCurrentLocaleName(name);
    currentInstance().emplace();
    // Emitted last, so that receivers already read the new language.
    emit LocaleNotifier::instance().localeChanged();
    return *currentInstance();
}

const AppLocalizations& currentAppLocalizations() {
    // Instances hold no state, so the first one serves every later language as well.
    static const AppLocalizations first = currentInstance().value_or(AppLocalizations());
    return first;
}

QString localizedName(const QString& name) {
    return intl::messageByName(name);
}

bool AppLocalizationDelegate::isSupported(const Locale& locale) {
    for (const Locale& supported : supportedLocales()) {
        if (supported.languageCode() == locale.languageCode()) {
            return true;
        }
    }
    return false;
}

} // namespace app
