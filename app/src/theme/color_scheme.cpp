#include "theme/color_scheme.h"

namespace app {

#define APP_COLOR_ROLE_INFO(name) ColorRoleInfo{ColorRole::name, #name, &ColorScheme::name},
const std::array<ColorRoleInfo, kColorRoleCount> kColorRoles{
    {APP_COLOR_ROLES(APP_COLOR_ROLE_INFO)}};
#undef APP_COLOR_ROLE_INFO

static_assert(sizeof(ColorScheme) == kColorRoleCount * sizeof(uint32_t),
              "every field of ColorScheme is a role");

uint32_t& ColorScheme::operator[](ColorRole role) {
    return this->*kColorRoles[static_cast<size_t>(role)].field;
}

uint32_t ColorScheme::operator[](ColorRole role) const {
    return this->*kColorRoles[static_cast<size_t>(role)].field;
}

} // namespace app
