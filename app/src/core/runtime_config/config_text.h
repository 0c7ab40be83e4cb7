#pragma once

// Texts of a configuration map compared the way the generator's steps compare them (trimmed as
// QString::trimmed, lower-cased as QString::toLower), but on the map's own UTF-8 bytes: the
// large lists (proxies, group members, rule lines) are read without a UTF-16 copy of each entry.

#include "common/data/json.h"

#include <string>
#include <string_view>

namespace app {

// The text form of a value: a text as it is, null as "null", anything else as its JSON.
std::string configText(const Json& value);
// The text without the leading and trailing white space that QString::trimmed drops.
std::string_view trimmedText(std::string_view text);
// The text lower-cased as QString::toLower does.
std::string lowerText(std::string_view text);
// The item's "type" trimmed and lower-cased; empty when the item has none (absent or null).
std::string configItemType(const Json& item);

} // namespace app
