/*
 * Holds the lists of scripts, rules, disabled rule ids and proxy groups, and the edits users make
 * to them. An edit copies the current list as a snapshot, changes a second copy and hands both to
 * commit with a write, so the new list shows at once and the snapshot returns if the write fails.
 * The rule lists only build their writes here and leave running them to the caller. Writes capture
 * the database pointer, the profile id and their values by copy, never the notifier, because an
 * auto-dispose notifier may be gone before a write ends.
 */
#include "providers/database/overwrite_lists.h"

#include "database/model_companions.h"

namespace app {

const NotifierProvider<Scripts> scriptsProvider("scriptsProvider", true);
const ProviderFamily<AsyncValue<std::optional<Script>>, std::optional<int64_t>> scriptProvider(
    "scriptProvider",
    [](Ref& ref, const std::optional<int64_t>& id) {
        const auto& scripts = ref.watch(scriptsProvider);
        // Tests the data, not the status: a list that is loading again or has failed keeps its
        // last data, and the script can still be found in it.
        if (!scripts.data) {
            return AsyncValue<std::optional<Script>>::loading();
        }
        std::optional<Script> found;
        if (id) {
            for (const auto& s : *scripts.data) {
                if (s.id == *id) {
                    found = s;
                    break;
                }
            }
        }
        // A null id or one not in the list gives data holding nullopt, which callers can tell from
        // loading. With ids 1 and 2 stored, asking for 3 answers "no such script".
        return AsyncValue<std::optional<Script>>::withData(found);
    },
    true);
const NotifierProvider<GlobalRules> globalRulesProvider("globalRulesProvider", true);
const NotifierFamily<ProfileAddedRules, int64_t>
    profileAddedRulesProvider("profileAddedRulesProvider", true);
const NotifierFamily<ProfileCustomRules, int64_t>
    profileCustomRulesProvider("profileCustomRulesProvider", true);
const NotifierFamily<ProfileDisabledRuleIds, int64_t>
    profileDisabledRuleIdsProvider("profileDisabledRuleIdsProvider", true);
const NotifierFamily<ProxyGroups, int64_t> proxyGroupsProvider("proxyGroupsProvider", true);
const NotifierFamily<CustomRulesCount, int64_t> customRulesCountProvider("customRulesCountProvider",
                                                                         true);
const NotifierFamily<ProxyGroupsCount, int64_t> proxyGroupsCountProvider("proxyGroupsCountProvider",
                                                                         true);

void Scripts::put(const Script& script) {
    auto snapshot = value();
    auto next = snapshot;
    // A known id is replaced where it stands, so the order holds; a new one goes to the end.
    const auto it =
        std::find_if(next.begin(), next.end(), [&](const Script& s) { return s.id == script.id; });
    if (it != next.end()) {
        *it = script;
    } else {
        next.push_back(script);
    }
    Database* database = &db();
    commit(std::move(snapshot), std::move(next),
           [database, script] { return discardResult(database->put(toCompanion(script))); });
}

void Scripts::del(int64_t id) {
    auto snapshot = value();
    // An unknown id ends here, with no new state and no write.
    if (std::none_of(snapshot.begin(), snapshot.end(),
                     [&](const Script& s) { return s.id == id; })) {
        return;
    }
    auto next = snapshot;
    std::erase_if(next, [&](const Script& s) { return s.id == id; });
    Database* database = &db();
    commit(std::move(snapshot), std::move(next), [database, id] {
        return discardResult(database->remove(TableId::scripts, Filter::eq("id", id)));
    });
}

// Compares labels exactly, case included, against the whole list, so a script being edited matches
// its own label.
bool Scripts::isExits(const QString& label) const {
    const auto list = value();
    return std::any_of(list.begin(), list.end(), [&](const Script& s) { return s.label == label; });
}

// Returns the write without starting it; the rule is copied in because the caller's reference may
// not last until it runs.
std::function<QCoro::Task<void>()> GlobalRules::putWrite(const Rule& rule) {
    Database* database = &db();
    return [database, rule] { return discardResult(database->rulesDao().putGlobalRule(rule)); };
}

std::function<QCoro::Task<void>()> GlobalRules::orderWrite(const QString& key, int64_t ruleId) {
    Database* database = &db();
    return [database, key, ruleId] {
        return discardResult(database->rulesDao().orderGlobalRule(key, ruleId));
    };
}

std::function<QCoro::Task<void>()> ProfileAddedRules::putWrite(const Rule& rule) {
    Database* database = &db();
    // The profile id is read now, while the notifier surely exists, not when the write runs.
    return [database, rule, profileId = arg()] {
        return discardResult(database->rulesDao().putProfileAddedRule(profileId, rule));
    };
}

std::function<QCoro::Task<void>()> ProfileAddedRules::orderWrite(const QString& key,
                                                                 int64_t ruleId) {
    Database* database = &db();
    return [database, key, ruleId, profileId = arg()] {
        return discardResult(database->rulesDao().orderProfileAddedRule(profileId, key, ruleId));
    };
}

std::function<QCoro::Task<void>()> ProfileCustomRules::putWrite(const Rule& rule) {
    Database* database = &db();
    return [database, rule, profileId = arg()] {
        return discardResult(database->rulesDao().putProfileCustomRule(profileId, rule));
    };
}

std::function<QCoro::Task<void>()> ProfileCustomRules::orderWrite(const QString& key,
                                                                  int64_t ruleId) {
    Database* database = &db();
    return [database, key, ruleId, profileId = arg()] {
        return discardResult(database->rulesDao().orderProfileCustomRule(profileId, key, ruleId));
    };
}

// Wraps the disabled rules query, with the same reads, and keeps only the ids in the order the
// rules come. The inner query is captured by copy since it runs after this method has returned.
Query<std::vector<int64_t>> ProfileDisabledRuleIds::query(Database& db) const {
    const auto rules = db.rulesDao().queryProfileDisabledRules(arg());
    return Query<std::vector<int64_t>>(db.connection(), rules.reads(), [rules](Session& s) {
        std::vector<int64_t> ids;
        for (const auto& rule : rules.runOn(s)) {
            ids.push_back(rule.id);
        }
        return ids;
    });
}

void ProfileDisabledRuleIds::put(int64_t ruleId) {
    auto snapshot = value();
    auto next = snapshot;
    // An id already present is not added twice and keeps its place: 7 put into [5, 3] gives [7, 5,
    // 3], while 3 leaves it as it is. The link is written in both cases.
    if (std::find(next.begin(), next.end(), ruleId) == next.end()) {
        next.insert(next.begin(), ruleId);
    }
    Database* database = &db();
    commit(std::move(snapshot), std::move(next), [database, ruleId, profileId = arg()] {
        return discardResult(database->rulesDao().putDisabledLink(profileId, ruleId));
    });
}

void ProfileDisabledRuleIds::del(int64_t ruleId) {
    auto snapshot = value();
    auto next = snapshot;
    // An absent id leaves the list equal to the snapshot, so watchers hear nothing, but the delete
    // is still sent.
    std::erase(next, ruleId);
    Database* database = &db();
    commit(std::move(snapshot), std::move(next), [database, ruleId, profileId = arg()] {
        return discardResult(database->rulesDao().delDisabledLink(profileId, ruleId));
    });
}

bool ProxyGroups::put(const ProxyGroup& group) {
    auto snapshot = value();
    // Points into snapshot and serves below for the old name and the position, so snapshot must
    // stay untouched until commit takes it.
    const auto it = std::find_if(snapshot.begin(), snapshot.end(),
                                 [&](const ProxyGroup& g) { return g.id == group.id; });
    // Two groups of one name would break the configuration: a new group, or one renamed, may
    // not take another group's name.
    if (std::any_of(snapshot.begin(), snapshot.end(), [&](const ProxyGroup& g) {
            return g.name == group.name && g.id != group.id;
        })) {
        // Refused before anything is shown or written.
        return false;
    }
    Database* database = &db();
    const int64_t profileId = arg();
    // Only an existing group whose name differs gets here; a new group has no old name to replace.
    if (it != snapshot.end() && it->name != group.name) {
        // Outside the rollback: a rename that landed stays, whatever the group's own write does.
        runUnawaited(discardResult(
            database->rulesDao().renameCustomRuleTarget(profileId, group.name, it->name)));
        runUnawaited(discardResult(
            database->proxyGroupsDao().renameProxies(profileId, group.name, it->name)));
    }
    // Also outside the rollback: a failed icon write does not put the list back.
    if (group.icon && !group.icon->isEmpty()) {
        runUnawaited(database->iconRecordsDao().put(*group.icon));
    }
    auto next = snapshot;
    if (it != snapshot.end()) {
        // next is still an exact copy of snapshot, so positions match: a group found at index 2 is
        // replaced at index 2.
        next[size_t(it - snapshot.begin())] = group;
    } else {
        next.push_back(group);
    }
    // Moves snapshot away, so the iterator into it must not be used from here on.
    commit(std::move(snapshot), std::move(next), [database, group, profileId] {
        return discardResult(database->put(toCompanion(group, profileId)));
    });
    return true;
}

void ProxyGroups::order(int from, int to) {
    auto snapshot = value();
    auto next = snapshot;
    // Reorders next in place and returns the key that the write stores for the moved group.
    const QString key = moveBetweenNeighbours(next, from, to, "group");
    // Read after the move, so to is the group's final index and must lie within the list: moving 0
    // to 2 in [A, B, C] gives [B, C, A], and next[2] is A. Copied before next is moved into
    // commit.
    const ProxyGroup moved = next[size_t(to)];
    setValue(next);
    Database* database = &db();
    commit(std::move(snapshot), std::move(next), [database, key, moved, profileId = arg()] {
        return discardResult(database->proxyGroupsDao().order(profileId, key, moved));
    });
}

// Removes by name, which put keeps unique within the list. The stored delete also filters on the
// profile id, so a group of the same name in another profile stays.
void ProxyGroups::del(const QString& name) {
    auto snapshot = value();
    auto next = snapshot;
    std::erase_if(next, [&](const ProxyGroup& g) { return g.name == name; });
    Database* database = &db();
    commit(std::move(snapshot), std::move(next), [database, name, profileId = arg()] {
        return discardResult(database->remove(
            TableId::proxyGroups, Filter::eq("profile_id", profileId) && Filter::eq("name", name)));
    });
}

} // namespace app
