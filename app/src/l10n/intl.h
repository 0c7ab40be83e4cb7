#pragma once

#include "l10n/message_lookup.h"

#include <QString>
#include <functional>
#include <optional>

namespace app::intl {

// "zh-cn" and "zh_cn" become "zh_CN"; names of four characters or fewer, names without a
// separator in third or fourth place and names with a long last part stay as they are.
QString canonicalizedLocale(const QString& name);
// The language part in lower case, or the name itself when it has no separator.
QString shortLocale(const QString& name);
// The name, else its canonical form, else its short form, whichever `available` accepts first.
std::optional<QString> verifiedLocale(const QString& name,
                                      const std::function<bool(const QString&)>& available);

// The name that every lookup resolves; "en_US" until the first load sets one.
QString currentLocaleName();
void setCurrentLocaleName(const QString& name);

// The process-wide registry of catalogues by locale name. Catalogues are added, never removed.
bool registryCreated();
void createRegistry();
bool isRegistered(const QString& localeName);
void registerCatalogue(const QString& localeName, const MessageLookup& catalogue);

// The text of a message in the current language: the current catalogue's entry for the
// fallback's key, evaluated with the argument; the fallback itself when no catalogue serves the
// current locale or the catalogue lacks the key.
QString message(const MessageEntry& fallback, const MessageArgument& argument = {});
// The current catalogue's text of the key equal to the name, else the name itself.
QString messageByName(const QString& name);
// Whether the text is one of the fixed texts of the current language (English while no catalogue
// serves the current locale): the client's own messages, as opposed to a text from outside.
bool isCurrentLanguageText(QStringView text);

// Plural categories of CLDR for whole numbers in the current language.
enum class PluralCategory { Zero, One, Two, Few, Many, Other };
PluralCategory pluralCategory(std::int64_t n, const QString& localeName);

// Forgets registrations and the current locale name, so that tests start as the process does.
void resetForTesting();

} // namespace app::intl
