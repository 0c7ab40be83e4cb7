/*
 * Defines the record that holds a finished colour scheme and the means to walk it role by role.
 * One macro list is expanded into the enumerators, their count, the fields of the record and, in
 * the source file, the table of names and field pointers, so a role is added by adding one X(...)
 * line. Code that treats all roles alike loops over kColorRoles and reaches each field through its
 * pointer; code that wants one role names the field or indexes with the enumerator.
 */
#pragma once

// Every colour role of a Material 3 colour scheme, as 32-bit ARGB values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace app {

// The roles in one list, so that the record, the role enumeration and the role names agree.
#define APP_COLOR_ROLES(X)                                                                         \
    X(primary)                                                                                     \
    X(onPrimary)                                                                                   \
    X(primaryContainer)                                                                            \
    X(onPrimaryContainer)                                                                          \
    X(primaryFixed)                                                                                \
    X(primaryFixedDim)                                                                             \
    X(onPrimaryFixed)                                                                              \
    X(onPrimaryFixedVariant)                                                                       \
    X(secondary)                                                                                   \
    X(onSecondary)                                                                                 \
    X(secondaryContainer)                                                                          \
    X(onSecondaryContainer)                                                                        \
    X(secondaryFixed)                                                                              \
    X(secondaryFixedDim)                                                                           \
    X(onSecondaryFixed)                                                                            \
    X(onSecondaryFixedVariant)                                                                     \
    X(tertiary)                                                                                    \
    X(onTertiary)                                                                                  \
    X(tertiaryContainer)                                                                           \
    X(onTertiaryContainer)                                                                         \
    X(tertiaryFixed)                                                                               \
    X(tertiaryFixedDim)                                                                            \
    X(onTertiaryFixed)                                                                             \
    X(onTertiaryFixedVariant)                                                                      \
    X(error)                                                                                       \
    X(onError)                                                                                     \
    X(errorContainer)                                                                              \
    X(onErrorContainer)                                                                            \
    X(surface)                                                                                     \
    X(onSurface)                                                                                   \
    X(surfaceDim)                                                                                  \
    X(surfaceBright)                                                                               \
    X(surfaceContainerLowest)                                                                      \
    X(surfaceContainerLow)                                                                         \
    X(surfaceContainer)                                                                            \
    X(surfaceContainerHigh)                                                                        \
    X(surfaceContainerHighest)                                                                     \
    X(onSurfaceVariant)                                                                            \
    X(outline)                                                                                     \
    X(outlineVariant)                                                                              \
    X(shadow)                                                                                      \
    X(scrim)                                                                                       \
    X(inverseSurface)                                                                              \
    X(onInverseSurface)                                                                            \
    X(inversePrimary)                                                                              \
    X(surfaceTint)                                                                                 \
    X(background)                                                                                  \
    X(onBackground)                                                                                \
    X(surfaceVariant)

#define APP_COLOR_ROLE_ENUM(name) name,
// The enumerators count up from 0 in list order and are used as array indices, here and in the
// tables that compute the tones. Giving one an explicit value would break those lookups. The
// underlying uint8_t leaves room for 256 roles.
enum class ColorRole : uint8_t { APP_COLOR_ROLES(APP_COLOR_ROLE_ENUM) };
#undef APP_COLOR_ROLE_ENUM

#define APP_COLOR_ROLE_COUNT(name) +1
// Each role expands to +1, so the line reads 0 +1 +1 and so on, and the count follows the list
// without being kept by hand.
constexpr size_t kColorRoleCount = 0 APP_COLOR_ROLES(APP_COLOR_ROLE_COUNT);
#undef APP_COLOR_ROLE_COUNT

// The record holds nothing but the role fields, one uint32_t each; the source file checks its size
// against the role count. A field declared outside the macro list would fail that check, since
// loops over the roles would pass it by.
struct ColorScheme {
// A role that nobody has set is 0, which as ARGB is fully transparent, not opaque black.
#define APP_COLOR_ROLE_FIELD(name) uint32_t name = 0;
    APP_COLOR_ROLES(APP_COLOR_ROLE_FIELD)
#undef APP_COLOR_ROLE_FIELD

    uint32_t& operator[](ColorRole role);
    // The const form hands back a copy of the value, so writing through an enumerator needs a
    // scheme that is not const.
    uint32_t operator[](ColorRole role) const;

    // Two schemes are equal when every role has exactly the same 32 bits, alpha included.
    bool operator==(const ColorScheme&) const = default;
};

// The roles in declaration order, with their names ("onPrimaryContainer").
struct ColorRoleInfo {
    // Equals the entry's own position in kColorRoles, so it can serve as an index into other
    // tables of kColorRoleCount entries.
    ColorRole role;
    // Views the string literal the macro makes from the identifier, so it stays valid for the
    // whole run, and renaming a role in the list changes this text too.
    std::string_view name;
    // A pointer to member, not tied to one record: scheme.*info.field reads or writes this role in
    // whichever scheme is given.
    uint32_t ColorScheme::*field;
};
// The size is part of the type, so a table built with too many entries does not compile.
extern const std::array<ColorRoleInfo, kColorRoleCount> kColorRoles;

// The colour one step darker: its HSL lightness lowered by 0.05 (not below 0), hue, saturation and
// alpha kept.
uint32_t darkenColor(uint32_t argb);

// The pure-black form of a dark scheme when enabled: surface black, surfaceContainer one darken
// step lower, every other role kept. The scheme unchanged otherwise.
ColorScheme toPureBlack(const ColorScheme& scheme, bool enabled);

} // namespace app
