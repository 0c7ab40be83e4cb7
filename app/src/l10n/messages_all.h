#pragma once

#include "l10n/message_lookup.h"

#include <QString>

namespace app::intl {

// Registers the catalogue that serves the locale name (by the name, its canonical form or its
// short form) under the chosen name and its canonical form. False when no catalogue serves it;
// then nothing changes, not even the registry's creation.
bool initializeMessages(const QString& localeName);

// The catalogue of exactly "en", "ja", "ru" or "zh_CN"; none for any other text.
const MessageLookup* findExact(const QString& localeName);

// A language's name in that language (Japanese written in Japanese for "ja"): its own
// catalogue's text of the key named like it. The name itself for a name without a catalogue.
QString ownLanguageName(const QString& localeName);

// The catalogue for the name, its canonical form or its short form.
const MessageLookup* findGeneratedMessagesFor(const QString& localeName);

} // namespace app::intl
