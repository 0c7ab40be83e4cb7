#pragma once

#include <string>
#include <string_view>

namespace helper {

bool isValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD, one per maximal invalid subpart
// (the usual substitution practice).
std::string toValidUtf8(std::string_view text);

// Whether the UTF-8 text holds a character that is not Unicode white space.
bool hasNonWhiteSpace(std::string_view text);

} // namespace helper
