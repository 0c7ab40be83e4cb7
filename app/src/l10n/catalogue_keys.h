#pragma once

#include "l10n/message_lookup.h"

#include <span>
#include <string_view>

namespace app::intl {

// How the client reaches a key of the catalogues.
struct KeyInfo {
    std::string_view key;
    bool accessor; // a member of AppLocalizations
    bool byName;   // a name lookup builds it
    MessageKind kind;
};

// Every key of the English catalogue, in ascending order.
std::span<const KeyInfo> catalogueKeys();

} // namespace app::intl
