#pragma once

// Model records turned into whole rows to write, every column present.

#include "database/companion.h"
#include "models/clash_config.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/script.h"

#include <optional>

namespace app {

// The order is the given position, else the profile's own.
Companion toCompanion(const Profile& profile, std::optional<int64_t> order = std::nullopt);
Companion toCompanion(const Script& script);
Companion toCompanion(const Rule& rule);
// The row id is the link's key; the order is the given key, else the link's own.
Companion toCompanion(const ProfileRuleLink& link,
                      const std::optional<QString>& order = std::nullopt);
// The group's own profile id wins over the given one; the given order key over the group's own.
Companion toCompanion(const ProxyGroup& group, std::optional<int64_t> profileId = std::nullopt,
                      const std::optional<QString>& order = std::nullopt);
Companion iconCompanion(const QString& url, int64_t lastAccessed);

} // namespace app
