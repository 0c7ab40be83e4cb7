#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace app {

// Fractional order keys: short texts whose plain text order is the order a user gave to a list.
// A key is an integer part (a head letter that fixes its length, then base-62 digits) and an
// optional fraction that never ends in "0". A key can always be made between two neighbours, so
// moving one item never renumbers the others. Every failure is an ArgumentError.
class Indexing {
public:
    // A key strictly between a and b; an absent a means "before b", an absent b "after a",
    // both absent give "a0".
    QString generateKeyBetween(const std::optional<QString>& a,
                               const std::optional<QString>& b) const;
    // n ascending keys starting at "a0", for renumbering a whole list.
    QStringList generateNKeysBetween(int n) const;
};

Indexing& indexing();

} // namespace app
