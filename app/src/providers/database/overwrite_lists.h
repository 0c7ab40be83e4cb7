#pragma once

// The lists the overwrite editors and the rules and scripts settings edit, each read live from
// the database: scripts, global rules, each profile's added, custom and disabled rules and its
// custom proxy groups, and the counts the custom overwrite screen shows.

#include "common/base/indexing.h"
#include "models/clash_config.h"
#include "models/rule.h"
#include "models/script.h"
#include "providers/database/database_list.h"

#include <set>

namespace app {

// Moves the entry at from to to (a position in the list after the move) and gives the order key
// that puts it between its new neighbours; ArgumentError when either is not a position of the
// list. what names the entries in the error.
template <class E>
QString moveBetweenNeighbours(std::vector<E>& list, int from, int to, const char* what) {
    if (from < 0 || to < 0 || size_t(from) >= list.size() || size_t(to) >= list.size()) {
        throw ArgumentError(QStringLiteral("Cannot move %1 %2 to %3 in a list of %4")
                                .arg(QLatin1String(what))
                                .arg(from)
                                .arg(to)
                                .arg(list.size()));
    }
    E moved = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    const auto keyAt = [&](int i) -> std::optional<QString> {
        if (i < 0 || size_t(i) >= list.size() || !list[size_t(i)].order ||
            list[size_t(i)].order->isEmpty()) {
            return std::nullopt;
        }
        return list[size_t(i)].order;
    };
    return indexing().generateKeyBetween(keyAt(to - 1), keyAt(to + 1));
}

template <class E>
using ListNotifier = WatchedQueryNotifier<std::vector<E>, Notifier<AsyncValue<std::vector<E>>>>;
template <class E>
using ProfileListNotifier =
    WatchedQueryNotifier<std::vector<E>, FamilyNotifier<AsyncValue<std::vector<E>>, int64_t>>;

class Scripts final : public ListNotifier<Script> {
public:
    // Replaces the script with its id, else appends it.
    void put(const Script& script);
    // Nothing for an unknown id.
    void del(int64_t id);
    // Whether a script carries exactly this label.
    bool isExits(const QString& label) const;

protected:
    Query<std::vector<Script>> query(Database& db) const override {
        return db.scriptsDao().query();
    }
};

// The shared operations of the three rule lists; they differ in the link they write.
template <class Base>
class RuleList : public Base {
public:
    // A new rule gets a key before the first rule and is listed first; an edited one keeps
    // its key and place.
    void put(const Rule& rule) {
        auto snapshot = this->value();
        std::optional<QString> firstKey;
        if (!snapshot.empty() && snapshot.front().order && !snapshot.front().order->isEmpty()) {
            firstKey = snapshot.front().order;
        }
        const Rule ordered = rule.autoOrder(firstKey);
        auto next = snapshot;
        const auto it = std::find_if(next.begin(), next.end(),
                                     [&](const Rule& r) { return r.id == ordered.id; });
        if (it != next.end()) {
            *it = ordered;
        } else {
            next.insert(next.begin(), ordered);
        }
        this->commit(std::move(snapshot), std::move(next), putWrite(ordered));
    }

    // Moves the rule at from to to (a position in the list after the move); only its link's
    // key is written.
    void order(int from, int to) {
        auto snapshot = this->value();
        auto next = snapshot;
        const QString key = moveBetweenNeighbours(next, from, to, "rule");
        const int64_t movedId = next[size_t(to)].id;
        this->setValue(next);
        this->commit(std::move(snapshot), std::move(next), orderWrite(key, movedId));
    }

    // Deletes the rules with these ids (their links stay, matching nothing).
    void delAll(const std::set<int64_t>& ids) {
        auto snapshot = this->value();
        auto next = snapshot;
        std::erase_if(next, [&](const Rule& r) { return ids.contains(r.id); });
        Database* db = &this->db();
        this->commit(std::move(snapshot), std::move(next),
                     [db, ids] { return db->rulesDao().delAll(ids); });
    }

protected:
    virtual std::function<QCoro::Task<void>()> putWrite(const Rule& rule) = 0;
    virtual std::function<QCoro::Task<void>()> orderWrite(const QString& key, int64_t ruleId) = 0;
};

class GlobalRules final : public RuleList<ListNotifier<Rule>> {
protected:
    Query<std::vector<Rule>> query(Database& db) const override {
        return db.rulesDao().queryGlobalRules();
    }
    std::function<QCoro::Task<void>()> putWrite(const Rule& rule) override;
    std::function<QCoro::Task<void>()> orderWrite(const QString& key, int64_t ruleId) override;
};

class ProfileAddedRules final : public RuleList<ProfileListNotifier<Rule>> {
protected:
    Query<std::vector<Rule>> query(Database& db) const override {
        return db.rulesDao().queryProfileAddedRules(arg());
    }
    std::function<QCoro::Task<void>()> putWrite(const Rule& rule) override;
    std::function<QCoro::Task<void>()> orderWrite(const QString& key, int64_t ruleId) override;
};

class ProfileCustomRules final : public RuleList<ProfileListNotifier<Rule>> {
protected:
    Query<std::vector<Rule>> query(Database& db) const override {
        return db.rulesDao().queryProfileCustomRules(arg());
    }
    std::function<QCoro::Task<void>()> putWrite(const Rule& rule) override;
    std::function<QCoro::Task<void>()> orderWrite(const QString& key, int64_t ruleId) override;
};

// The global rules switched off for one profile, by id.
class ProfileDisabledRuleIds final
    : public WatchedQueryNotifier<std::vector<int64_t>,
                                  FamilyNotifier<AsyncValue<std::vector<int64_t>>, int64_t>> {
public:
    // The id joins the list first unless it is there; the link is written either way.
    void put(int64_t ruleId);
    void del(int64_t ruleId);

protected:
    Query<std::vector<int64_t>> query(Database& db) const override;
};

class ProxyGroups final : public ProfileListNotifier<ProxyGroup> {
public:
    // Stores the group (replacing the one with its id, else appended); false, with nothing
    // changed, when another group has its name. A rename carries the new name into the
    // profile's custom rules and group members.
    bool put(const ProxyGroup& group);
    void order(int from, int to);
    void del(const QString& name);

protected:
    Query<std::vector<ProxyGroup>> query(Database& db) const override {
        return db.proxyGroupsDao().query(arg());
    }
};

// A watched count of one profile's rows.
class ProfileCount
    : public WatchedQueryNotifier<int64_t, FamilyNotifier<AsyncValue<int64_t>, int64_t>> {};

class CustomRulesCount final : public ProfileCount {
protected:
    Query<int64_t> query(Database& db) const override {
        return db.rulesDao().profileCustomRulesCount(arg());
    }
};

class ProxyGroupsCount final : public ProfileCount {
protected:
    Query<int64_t> query(Database& db) const override { return db.proxyGroupsDao().count(arg()); }
};

extern const NotifierProvider<Scripts> scriptsProvider;
// The script with that id once the scripts have loaded; none for no id or an unknown one.
extern const ProviderFamily<AsyncValue<std::optional<Script>>, std::optional<int64_t>>
    scriptProvider;
extern const NotifierProvider<GlobalRules> globalRulesProvider;
extern const NotifierFamily<ProfileAddedRules, int64_t> profileAddedRulesProvider;
extern const NotifierFamily<ProfileCustomRules, int64_t> profileCustomRulesProvider;
extern const NotifierFamily<ProfileDisabledRuleIds, int64_t> profileDisabledRuleIdsProvider;
extern const NotifierFamily<ProxyGroups, int64_t> proxyGroupsProvider;
extern const NotifierFamily<CustomRulesCount, int64_t> customRulesCountProvider;
extern const NotifierFamily<ProxyGroupsCount, int64_t> proxyGroupsCountProvider;

} // namespace app
