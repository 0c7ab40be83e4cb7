/*
 * Mirrors the providers of one profile into lists and counts that QML can bind to, and sends the
 * page's edits back to them. Setting the profile id subscribes to everything the page needs; from
 * then on each listener calls a handler that reads its providers again, rebuilds its part and
 * emits the matching signal. Edits go to a provider's notifier or the database and do not touch
 * the mirrored lists, so the page sees them when the providers report the change. Only the
 * selection lives here alone.
 */
#include "profiles/overwrite_state.h"

#include "common/async/future.h"
#include "controller/global_state.h"
#include "database/database.h"
#include "l10n/l10n.h"
#include "profiles/profiles_commands.h"
#include "profiles/rule_rules.h"
#include "providers/database/overwrite_lists.h"
#include "providers/database/profiles.h"
#include "providers/qml/page_table.h"
#include "providers/qml/qml_container.h"
#include "providers/state/custom_overwrite_state.h"
#include "providers/state/profile_state.h"

#include <QFile>
#include <QPointer>
#include <set>

namespace app::profiles {

namespace {

// Returns a reference into the value or to the fallback, so both must outlive its use; a temporary
// fallback would dangle, which the constants below avoid. A provider without data thus reads as an
// empty list.
template <class T>
const T& dataOr(const AsyncValue<T>& value, const T& fallback) {
    return value.data ? *value.data : fallback;
}

const std::vector<Rule> kNoRules;
const std::vector<int64_t> kNoIds;
const std::vector<Script> kNoScripts;

} // namespace

// Either half is enough: with 3 groups, 0 rules and a configuration that has both, the rules half
// alone shows the banner. With -1 for both counts neither comparison with 0 holds.
bool quickFillOffered(int64_t groupsCount, int64_t rulesCount, bool configHasGroups,
                      bool configHasRules) {
    return (groupsCount == 0 && configHasGroups) || (rulesCount == 0 && configHasRules);
}

OverwriteState::OverwriteState(QObject* parent)
    : OverwriteState(qmlContainer(), parent) {}

OverwriteState::OverwriteState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {}

OverwriteState::~OverwriteState() {
    *m_alive = false;
    // Leaving applies the current profile again, whichever profile the page showed.
    if (m_id) {
        // An exception leaving a destructor would end the program, so this goes through the
        // variant that catches and logs. A page that never got an id applies nothing.
        applyCurrentProfileOnLeaving();
    }
}

// Text that is not a number is ignored and the previous profile stays. The lists are refilled
// before profileIdChanged goes out, so a binding that wakes on it already reads the new profile's
// data.
void OverwriteState::setProfileId(const QString& id) {
    bool ok = false;
    const int64_t key = id.toLongLong(&ok);
    if (!ok || m_id == key) {
        return;
    }
    m_id = key;
    subscribe();
    emit profileIdChanged();
}

// Needs m_id to be set. The handlers ignore the values the listeners pass and read the providers
// themselves, which is why they can also be called directly at the end.
void OverwriteState::subscribe() {
    // The old profile's listeners go first; left in place, they would keep calling the handlers
    // for changes to a profile the page no longer shows.
    m_subscriptions.clear();
    const int64_t id = *m_id;
    m_subscriptions.push_back(
        m_container.listen(overwriteTypeProvider(std::optional<int64_t>(id)),
                           [this](const OverwriteType&, const OverwriteType&) {
                               // The selection belongs to the standard editor, which goes with the
                               // old type: a back press must not clear a selection no one can see.
                               clearSelection();
                               emit overwriteTypeChanged();
                           }));
    m_subscriptions.push_back(m_container.listen(
        profileProvider(std::optional<int64_t>(id)),
        [this](const std::optional<Profile>& before, const std::optional<Profile>& after) {
            // The exists property shares this signal, so a profile that appears or vanishes has to
            // emit it even when the type stays the same.
            if (before.has_value() != after.has_value()) {
                emit overwriteTypeChanged();
            }
            // The two presence tests also guard the dereferences after them. Other edits to the
            // profile, such as its type, leave the scripts list alone.
            if (!before || !after || before->scriptId != after->scriptId) {
                onScripts();
            }
        }));
    using Rules = AsyncValue<std::vector<Rule>>;
    m_subscriptions.push_back(m_container.listen(
        profileAddedRulesProvider(id), [this](const Rules&, const Rules&) { onAddedRules(); }));
    m_subscriptions.push_back(m_container.listen(
        globalRulesProvider, [this](const Rules&, const Rules&) { onGlobalRules(); }));
    using Ids = AsyncValue<std::vector<int64_t>>;
    m_subscriptions.push_back(m_container.listen(
        profileDisabledRuleIdsProvider(id), [this](const Ids&, const Ids&) { onGlobalRules(); }));
    using Scripts = AsyncValue<std::vector<Script>>;
    m_subscriptions.push_back(m_container.listen(
        scriptsProvider, [this](const Scripts&, const Scripts&) { onScripts(); }));
    using Count = AsyncValue<int64_t>;
    m_subscriptions.push_back(m_container.listen(
        proxyGroupsCountProvider(id), [this](const Count&, const Count&) { onCounts(); }));
    m_subscriptions.push_back(m_container.listen(
        customRulesCountProvider(id), [this](const Count&, const Count&) { onCounts(); }));
    // Kept loaded while the page shows, so that the editors below open on it.
    using Config = AsyncValue<ClashConfig>;
    m_subscriptions.push_back(m_container.listen(
        clashConfigProvider(id), [this](const Config&, const Config&) { onConfig(); }));
    using Groups = AsyncValue<std::vector<ProxyGroup>>;
    m_subscriptions.push_back(
        m_container.listen(proxyGroupsProvider(id), [](const Groups&, const Groups&) {}));
    m_subscriptions.push_back(
        m_container.listen(customOverwriteDateProvider(id),
                           [this](const CustomOverwriteDate&, const CustomOverwriteDate&) {
                               emit ruleTargetsChanged();
                           }));
    m_subscriptions.push_back(
        m_container.listen(profileCustomRulesProvider(id), [](const Rules&, const Rules&) {}));
    // Running every handler once shows what the providers hold now, without waiting for a change.
    // Those still loading give empty lists and counts of -1 until their listeners fire.
    emit overwriteTypeChanged();
    onAddedRules();
    onGlobalRules();
    onScripts();
    onCounts();
    onConfig();
    emit ruleTargetsChanged();
}

int OverwriteState::overwriteType() const {
    return m_id ? int(m_container.read(overwriteTypeProvider(m_id))) : 0;
}

bool OverwriteState::exists() const {
    return m_id && m_container.read(profileProvider(m_id)).has_value();
}

QStringList OverwriteState::ruleTargets() const {
    QStringList targets;
    if (!m_id) {
        return {QStringLiteral("DIRECT"), QStringLiteral("REJECT"), QStringLiteral("MATCH")};
    }
    for (const QString& name : m_container.read(customOverwriteDateProvider(*m_id)).ruleTargets) {
        targets.append(name);
    }
    // An added rule may also hand over to the profile's own rules.
    if (!targets.contains(QStringLiteral("MATCH"))) {
        targets.append(QStringLiteral("MATCH"));
    }
    return targets;
}

bool OverwriteState::quickFillShown() const {
    return quickFillOffered(m_groupsCount, m_rulesCount, m_configHasGroups, m_configHasRules);
}

QUrl OverwriteState::scriptsPage() const {
    return PageTable::url(QStringLiteral("scripts"));
}

void OverwriteState::onAddedRules() {
    // Kept as Rule objects beside the QML maps, because the selection is checked against their ids
    // here and in selectAll().
    m_addedRuleList = dataOr(m_container.read(profileAddedRulesProvider(*m_id)), kNoRules);
    QVariantList rules;
    for (const Rule& rule : m_addedRuleList) {
        rules.push_back(ruleToVariant(rule));
    }
    m_addedRules = rules;
    emit addedRulesChanged();
    // A rule that is gone leaves the selection.
    QStringList kept;
    // With "4" and "7" selected and rules 7 and 9 left, only "7" stays. The order is kept, so the
    // lists differ just when something was dropped. While the provider has no data, the whole
    // selection goes.
    for (const QString& id : m_selection) {
        const bool present =
            std::any_of(m_addedRuleList.begin(), m_addedRuleList.end(),
                        [&](const Rule& r) { return QString::number(r.id) == id; });
        if (present) {
            kept << id;
        }
    }
    if (kept != m_selection) {
        m_selection = kept;
        emit selectionChanged();
    }
}

void OverwriteState::onGlobalRules() {
    const auto& rules = dataOr(m_container.read(globalRulesProvider), kNoRules);
    // The provider lists the rules switched off, so a rule is enabled when its id is absent: with
    // 5 in the list, rule 5 shows as off. Until the list is loaded, every rule shows as enabled.
    const auto& off = dataOr(m_container.read(profileDisabledRuleIdsProvider(*m_id)), kNoIds);
    QVariantList list;
    for (const Rule& rule : rules) {
        QVariantMap entry;
        entry.insert(QStringLiteral("rule"), ruleToVariant(rule));
        entry.insert(QStringLiteral("enabled"),
                     std::find(off.begin(), off.end(), rule.id) == off.end());
        list.push_back(entry);
    }
    m_globalRules = list;
    emit globalRulesChanged();
}

void OverwriteState::onScripts() {
    const auto& scripts = dataOr(m_container.read(scriptsProvider), kNoScripts);
    const auto& profile = m_container.read(profileProvider(m_id));
    const std::optional<int64_t> chosen = profile ? profile->scriptId : std::nullopt;
    QVariantList list;
    for (const Script& script : scripts) {
        QVariantMap entry;
        // Ids cross to QML as text, because a JavaScript number holds integers exactly only up to
        // 2^53.
        entry.insert(QStringLiteral("id"), QString::number(script.id));
        entry.insert(QStringLiteral("label"), script.label);
        // An empty optional equals no id, so without a choice, or without the profile, no script
        // is marked.
        entry.insert(QStringLiteral("chosen"), chosen == script.id);
        list.push_back(entry);
    }
    m_scripts = list;
    emit scriptsChanged();
}

void OverwriteState::onCounts() {
    const auto& groups = m_container.read(proxyGroupsCountProvider(*m_id));
    const auto& rules = m_container.read(customRulesCountProvider(*m_id));
    // Unknown becomes -1, not 0, since 0 would count as an empty list and could offer the quick
    // fill too early.
    m_groupsCount = groups.data.value_or(-1);
    m_rulesCount = rules.data.value_or(-1);
    emit countsChanged();
}

// Emits countsChanged although no count moved, because quickFillShown depends on these two flags
// as well as on the counts.
void OverwriteState::onConfig() {
    const auto& config = m_container.read(clashConfigProvider(*m_id));
    m_configHasGroups = config.data && !config.data->proxyGroups.empty();
    m_configHasRules = config.data && !config.data->rules.empty();
    emit countsChanged();
}

void OverwriteState::setOverwriteType(int type) {
    // Checked before the cast, so a value such as 3 or -1 from QML never becomes an OverwriteType.
    if (!m_id || type < 0 || type > int(OverwriteType::custom)) {
        return;
    }
    const auto next = OverwriteType(type);
    m_container.notifier(profilesProvider)->updateProfile(*m_id, [next](const Profile& profile) {
        Profile changed = profile;
        changed.overwriteType = next;
        return changed;
    });
}

void OverwriteState::chooseScript(const QString& id) {
    bool ok = false;
    const int64_t scriptId = id.toLongLong(&ok);
    if (!m_id || !ok) {
        return;
    }
    m_container.notifier(profilesProvider)->updateProfile(*m_id, [scriptId](const Profile& p) {
        Profile changed = p;
        // With script 4 stored, choosing 4 clears the choice and choosing 6 stores 6. The
        // comparison uses the profile handed to the callback, not the list the page shows.
        changed.scriptId = p.scriptId == scriptId ? std::nullopt : std::optional<int64_t>(scriptId);
        return changed;
    });
}

void OverwriteState::putAddedRule(const QVariantMap& rule) {
    if (!m_id || rule.isEmpty()) {
        return;
    }
    m_container.notifier(profileAddedRulesProvider(*m_id))->put(ruleFromVariant(rule));
}

void OverwriteState::moveAddedRule(int from, int to) {
    if (!m_id || from == to) {
        return;
    }
    m_container.notifier(profileAddedRulesProvider(*m_id))->order(from, to);
}

void OverwriteState::toggleSelected(const QString& id) {
    if (m_selection.contains(id)) {
        m_selection.removeAll(id);
    } else {
        m_selection << id;
    }
    emit selectionChanged();
}

void OverwriteState::selectAll() {
    QStringList all;
    for (const Rule& rule : m_addedRuleList) {
        all << QString::number(rule.id);
    }
    // With rules 1, 2 and 3 and only 1 selected, the first call selects all three and the next
    // clears them. Without rules the test holds trivially and the selection ends up empty.
    const bool holdsAll = std::all_of(all.begin(), all.end(),
                                      [&](const QString& id) { return m_selection.contains(id); });
    m_selection = holdsAll ? QStringList() : all;
    emit selectionChanged();
}

void OverwriteState::clearSelection() {
    if (!m_selection.isEmpty()) {
        m_selection.clear();
        emit selectionChanged();
    }
}

void OverwriteState::deleteSelected() {
    if (!m_id || m_selection.isEmpty()) {
        return;
    }
    // The page can be closed while the question is open; the guarded pointer then turns null and
    // the answer is dropped.
    QPointer<OverwriteState> self(this);
    runUnawaited([](QPointer<OverwriteState> self) -> QCoro::Task<void> {
        const AppLocalizations& l = currentAppLocalizations();
        auto ask = globalState().showMessage(l.deleteMultipTip(l.rule()));
        const std::optional<bool> answer = co_await std::move(ask);
        if (answer != true || !self) {
            co_return;
        }
        std::set<int64_t> ids;
        // Read after the answer, so a rule that vanished while the question was open, and was
        // taken out of the selection by onAddedRules(), is not in the set.
        for (const QString& id : self->m_selection) {
            ids.insert(id.toLongLong());
        }
        self->m_container.notifier(profileAddedRulesProvider(*self->m_id))->delAll(ids);
        self->clearSelection();
    }(self));
}

void OverwriteState::setGlobalRuleEnabled(const QString& id, bool enabled) {
    bool ok = false;
    const int64_t ruleId = id.toLongLong(&ok);
    if (!m_id || !ok) {
        return;
    }
    // The provider stores the exceptions, so enabling a rule removes its id and disabling adds it.
    auto notifier = m_container.notifier(profileDisabledRuleIdsProvider(*m_id));
    if (enabled) {
        notifier->del(ruleId);
    } else {
        notifier->put(ruleId);
    }
}

void OverwriteState::quickFill() {
    runUnawaited(runQuickFill(true));
}

QCoro::Task<void> OverwriteState::runQuickFill(bool ask) {
    if (!m_id) {
        co_return;
    }
    // Copied before the first wait: what follows uses only these locals, not this, so it can go on
    // after the page is closed.
    const int64_t id = *m_id;
    ProviderContainer* container = &m_container;
    if (ask) {
        auto asking = globalState().showMessage(currentAppLocalizations().confirmOverwriteTip());
        const std::optional<bool> answer = co_await std::move(asking);
        if (answer != true) {
            co_return;
        }
    }
    // A failure leaves the database as it was (one batch) and is only logged: the banner stays.
    auto fill = [container, id]() -> QCoro::Task<void> {
        // Waits for the configuration if it is still loading. Should that fail, the exception
        // leaves before the database is touched.
        auto waiting = container->future(clashConfigProvider(id));
        const ClashConfig config = co_await std::move(waiting);
        Database* db = container->read(databaseProvider);
        auto writing = db->setProfileCustomData(id, config.proxyGroups, config.rules);
        co_await std::move(writing);
    };
    // The lambda's captures live in fill, which this coroutine's frame holds until run is
    // finished. Returning without the wait would destroy them under a running task.
    auto run = globalState().safeRun(fill);
    co_await std::move(run);
}

} // namespace app::profiles
