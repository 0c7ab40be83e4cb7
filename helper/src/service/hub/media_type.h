#pragma once

#include <string_view>

namespace helper {

// Whether a Content-Type value is visible ASCII (tabs allowed) and parses as a media type whose
// type is "application" and subtype "json", in any letter case, with any parameters.
bool isJsonMediaType(std::string_view value);

} // namespace helper
