#pragma once

// How the YAML reader resolves an untagged plain scalar; shared with the emitter, which must know
// which texts would not read back as texts.

#include "common/data/json.h"

#include <string_view>

namespace app::yaml_scalar {

// True when the plain scalar is null, a boolean, an integer or a real under the YAML 1.2 core
// schema; out then holds that value. False for a text.
bool resolvePlain(std::string_view text, Json& out);

} // namespace app::yaml_scalar
