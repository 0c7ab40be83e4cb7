#pragma once

// The platform's colours, which start-up reads once, and the choice of the seed colour of a
// generated colour scheme. This platform offers an accent colour but no core palette.

#include "providers/provider.h"

#include <cstdint>
#include <optional>

namespace app {

// Opaque green: the accent colour when the platform reports none.
constexpr uint32_t kDefaultAccentColor = 0xFF16A34A;

struct PlatformColors {
    uint32_t accentColor = kDefaultAccentColor; // ARGB

    bool operator==(const PlatformColors&) const = default;
};

class PlatformColorsNotifier final : public Notifier<PlatformColors> {
protected:
    PlatformColors build(Ref&) override { return {}; }
};

extern const NotifierProvider<PlatformColorsNotifier> platformColorsProvider;

// The seed of a generated scheme: the colour given; else, when ignoreConfig is on or the theme has
// no primary colour, the platform's accent colour (read, not watched: a later change of it does
// not rebuild the caller); else the low 32 bits of the theme's primary colour, as ARGB.
uint32_t schemeSeedColor(Ref& ref, std::optional<uint32_t> color, bool ignoreConfig,
                         std::optional<int64_t> primaryColor);

} // namespace app
