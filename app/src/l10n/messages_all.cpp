/*
 * Connects locale names with the compiled-in catalogues. findExact maps a name to its catalogue,
 * findGeneratedMessagesFor also tries the name's other forms, and initializeMessages puts the
 * catalogue found into the registry that message lookups read.
 */
#include "l10n/messages_all.h"

#include "l10n/intl.h"

#include <QStringList>

namespace app::intl {
namespace {

// The names that a catalogue is compiled in for; each loads at once.
const QStringList& libraryNames() {
    static const QStringList names{QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ru"),
                                   QStringLiteral("zh_CN")};
    return names;
}

bool messagesExistFor(const QString& localeName) {
    return findExact(localeName) != nullptr;
}

} // namespace

// The names are matched with their case, and they must agree with libraryNames: a name listed only
// there would be accepted by initializeMessages without anything being registered.
const MessageLookup* findExact(const QString& localeName) {
    if (localeName == QLatin1String("en")) {
        return &messagesEn();
    }
    if (localeName == QLatin1String("ja")) {
        return &messagesJa();
    }
    if (localeName == QLatin1String("ru")) {
        return &messagesRu();
    }
    if (localeName == QLatin1String("zh_CN")) {
        return &messagesZhCn();
    }
    return nullptr;
}

QString ownLanguageName(const QString& localeName) {
    if (const MessageLookup* catalogue = findExact(localeName)) {
        if (const MessageEntry* entry = catalogue->find(localeName)) {
            return evaluate(*entry, {});
        }
    }
    return localeName;
}

const MessageLookup* findGeneratedMessagesFor(const QString& localeName) {
    const auto name = verifiedLocale(localeName, messagesExistFor);
    return name ? findExact(*name) : nullptr;
}

bool initializeMessages(const QString& localeName) {
    // For "ja_JP" the first two forms are not in the list and the short form "ja" is chosen.
    const auto chosen =
        verifiedLocale(localeName, [](const QString& n) { return libraryNames().contains(n); });
    if (!chosen) {
        return false;
    }
    createRegistry();
    // Loading a language again keeps its earlier registration.
    if (!isRegistered(*chosen)) {
        if (const MessageLookup* catalogue =
                findGeneratedMessagesFor(canonicalizedLocale(*chosen))) {
            registerCatalogue(*chosen, *catalogue);
            // For the four present names the canonical form equals the name, so this sets the same
            // entry again.
            registerCatalogue(canonicalizedLocale(*chosen), *catalogue);
        }
    }
    return true;
}

} // namespace app::intl
