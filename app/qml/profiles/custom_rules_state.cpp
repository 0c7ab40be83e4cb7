/*
 * Drives a page that lists one profile's rules and a sheet that edits one of them as a draft. The
 * list follows the stored rules and the profile's reference data through subscriptions, and
 * rebuilds its rows when either changes. Deleting, reordering and saving go to the rules notifier
 * of the profile, not to the local copies. The sheet's setters change only the draft; save()
 * checks it, completes it and hands it to that same notifier. The list needs a profile id before
 * it can rebuild, and the sheet saves or deletes only while its draft scope exists.
 */
#include "profiles/custom_rules_state.h"

#include "common/async/future.h"
#include "common/base/snowflake.h"
#include "common/base/utils.h"
#include "common/data/json.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "profiles/rule_rules.h"
#include "providers/app/flags.h"
#include "providers/database/overwrite_lists.h"
#include "providers/qml/qml_container.h"
#include "providers/state/custom_overwrite_state.h"
#include "providers/state/profile_state.h"

#include <QPointer>
#include <set>

namespace app::profiles {

namespace {

// Used by both the list and the sheet while the provider holds no data, so rules that have not
// arrived look like an empty list.
const std::vector<Rule> kNoCustomRules;

// Absent and empty count alike, because setContent() stores the text as given and a cleared field
// can leave an empty string rather than no value.
bool isEmptyText(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

QVariantMap target(const QString& name, const QString& subtitle) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("subtitle"), subtitle}};
}

} // namespace

// Only the destination that the kind uses is looked at, so a target left over from another kind
// does not make a SUB_RULE rule valid. A missing destination is invalid and is tested before the
// optional is read.
bool customRuleInvalid(const Rule& rule, const CustomOverwriteDate& data) {
    if (rule.ruleAction == RuleAction::SUB_RULE) {
        return !rule.subRule || !data.subRules.contains(*rule.subRule);
    }
    return !rule.ruleTarget || !data.ruleTargets.contains(*rule.ruleTarget);
}

// Gives only the first reason found, the match value before the destination: a DOMAIN draft with
// neither content nor target is refused for its content, and for its target once the content is
// filled in.
std::optional<QString> ruleSaveRefusal(const Rule& draft) {
    const AppLocalizations& l = currentAppLocalizations();
    if (draft.ruleAction == RuleAction::RULE_SET) {
        if (isEmptyText(draft.ruleProvider)) {
            return l.proxyProvidersNotEmpty();
        }
    } else if (draft.ruleAction != RuleAction::MATCH && isEmptyText(draft.content)) {
        return l.contentNotEmpty();
    }
    if (draft.ruleAction == RuleAction::SUB_RULE) {
        if (isEmptyText(draft.subRule)) {
            return l.subRuleNotEmpty();
        }
    } else if (isEmptyText(draft.ruleTarget)) {
        return l.splitStrategyNotEmpty();
    }
    return std::nullopt;
}

// An id of -1 marks a draft that was never stored. Any other id is kept, so an edited rule goes
// back under its own id.
Rule ruleToStore(Rule draft) {
    if (draft.id == -1) {
        draft.id = snowflake().id();
    }
    // A content typed under an earlier kind would turn "MATCH,target" into a line the core
    // refuses.
    if (draft.ruleAction == RuleAction::MATCH) {
        draft.content.reset();
    }
    return draft;
}

// ---- the list ----

CustomRulesState::CustomRulesState(QObject* parent)
    : CustomRulesState(qmlContainer(), parent) {}

// Rows are keyed by the rule id as decimal text, the same form the selection set holds;
// setSelected() relies on the two matching.
CustomRulesState::CustomRulesState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_selectionKey(Utils::id())
    , m_rows(new kit::ItemRows<Row>(
          [](const Row& row) { return QString::number(row.rule.id); },
          {
              {"ruleId", [](const Row& row) { return QVariant(QString::number(row.rule.id)); }},
              {"ruleAction",
               [](const Row& row) { return QVariant(enumName(row.rule.ruleAction)); }},
              {"matchText", [](const Row& row) { return QVariant(ruleMatchText(row.rule)); }},
              {"destination", [](const Row& row) { return QVariant(ruleDestination(row.rule)); }},
              {"verdict", [](const Row& row) { return QVariant(int(row.verdict)); }},
          },
          this)) {}

CustomRulesState::~CustomRulesState() = default;

// Text that gives no id, or the id already shown, changes nothing, so once set m_id is never empty
// again.
void CustomRulesState::setProfileId(const QString& id) {
    const auto key = idOfText(id);
    if (!key || m_id == key) {
        return;
    }
    m_id = key;
    // The former profile's subscriptions are dropped before new ones are made. m_id already holds
    // the new key here, so a rebuild started by a new listener reads the new profile.
    m_subscriptions.clear();
    using Rules = AsyncValue<std::vector<Rule>>;
    m_subscriptions.push_back(m_container.listen(
        profileCustomRulesProvider(*key), [this](const Rules&, const Rules&) { rebuild(); }));
    m_subscriptions.push_back(m_container.listen(
        customOverwriteDateProvider(*key),
        [this](const CustomOverwriteDate&, const CustomOverwriteDate&) { rebuild(); }));
    // A selection change only re-marks rows; verdicts do not depend on it, so no rebuild is
    // needed.
    m_subscriptions.push_back(m_container.listen(
        itemsProvider(m_selectionKey), [this](const QSet<QString>&, const QSet<QString>& now) {
            m_rows->setSelected(now);
            emit selectionChanged();
        }));
    // Fills the rows for the new profile before profileIdChanged, so whoever reacts to that signal
    // finds the matching list.
    rebuild();
    emit profileIdChanged();
}

// Needs m_id to be set. m_list and the rows are filled in the same order, which lets ruleId() and
// move() use row numbers as indexes into m_list.
void CustomRulesState::rebuild() {
    const auto& stored = m_container.read(profileCustomRulesProvider(*m_id));
    m_list = stored.data ? *stored.data : kNoCustomRules;
    const CustomOverwriteDate& data = m_container.read(customOverwriteDateProvider(*m_id));
    std::vector<Row> rows;
    rows.reserve(m_list.size());
    for (const Rule& rule : m_list) {
        // Custom rules take no MATCH target.
        rows.push_back({rule, ruleVerdict(rule, false, customRuleInvalid(rule, data))});
    }
    m_rows->setRows(std::move(rows));
    emit rulesChanged();
}

QString CustomRulesState::ruleId(int row) const {
    return row >= 0 && size_t(row) < m_list.size() ? QString::number(m_list[size_t(row)].id)
                                                   : QString();
}

// Ids in the set that have no rule in the list are left out: with rules 7, 3, 9 and the set {9, 4,
// 7} the result is 7, 9.
QStringList CustomRulesState::selection() const {
    const QSet<QString>& set = m_container.read(itemsProvider(m_selectionKey));
    QStringList ids;
    // In list order, so the page reads the same selection the same way.
    for (const Rule& rule : m_list) {
        if (set.contains(QString::number(rule.id))) {
            ids << QString::number(rule.id);
        }
    }
    return ids;
}

void CustomRulesState::toggleSelected(const QString& id) {
    m_container.notifier(itemsProvider(m_selectionKey))->update([&](const QSet<QString>& set) {
        QSet<QString> next = set;
        // remove() returns false when the id was not in the set, and that is the case where it has
        // to be added.
        if (!next.remove(id)) {
            next.insert(id);
        }
        return next;
    });
}

void CustomRulesState::selectAll() {
    QSet<QString> all;
    for (const Rule& rule : m_list) {
        all.insert(QString::number(rule.id));
    }
    m_container.notifier(itemsProvider(m_selectionKey))->update([&](const QSet<QString>& set) {
        // Tests for a superset, so extra ids in the set do not matter. With rules 3 and 7, {3}
        // becomes {3, 7} and {3, 7} becomes empty; an empty list also gives an empty selection.
        return set.contains(all) ? QSet<QString>() : all;
    });
}

void CustomRulesState::deleteSelected() {
    runUnawaited(runDeleteSelected());
}

QCoro::Task<void> CustomRulesState::runDeleteSelected() {
    if (!m_id || selection().isEmpty()) {
        co_return;
    }
    // The page can be destroyed while the question is open, so after the wait members are reached
    // only through this pointer, once it has been checked.
    QPointer<CustomRulesState> self(this);
    const AppLocalizations& l = currentAppLocalizations();
    auto asking = globalState().showMessage(l.deleteMultipTip(l.rule()));
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog closed without an answer gives no value, which differs from true and so counts as a
    // refusal.
    if (answer != true || !self) {
        co_return;
    }
    // The selection is read again after the wait, so what goes is what is selected at the moment
    // of confirming.
    std::set<int64_t> ids;
    for (const QString& id : self->selection()) {
        ids.insert(id.toLongLong());
    }
    self->m_container.notifier(profileCustomRulesProvider(*self->m_id))->delAll(ids);
    self->m_container.notifier(itemsProvider(self->m_selectionKey))->setState({});
}

// Both positions must lie inside m_list. The list is not reordered here; the listener on the
// profile's rules rebuilds it from the stored order.
void CustomRulesState::move(int from, int to) {
    if (!m_id || from == to || from < 0 || to < 0 || size_t(from) >= m_list.size() ||
        size_t(to) >= m_list.size()) {
        return;
    }
    m_container.notifier(profileCustomRulesProvider(*m_id))->order(from, to);
}

// ---- the sheet ----

RuleSheetState::RuleSheetState(QObject* parent)
    : RuleSheetState(qmlContainer(), parent) {}

RuleSheetState::RuleSheetState(ProviderContainer& container, QObject* parent)
    : DraftSheetState(container, parent) {}

// Needs m_profileId to be set. m_origin is what changed() later compares the draft with and what
// deleteRule() takes its id from.
void RuleSheetState::open() {
    const auto& stored = m_container.read(profileCustomRulesProvider(*m_profileId));
    openDraft(ruleProvider, stored.data ? *stored.data : kNoCustomRules, Rule::init(), m_origin);
}

Rule RuleSheetState::rule() const {
    return current(ruleProvider, m_origin);
}

bool RuleSheetState::isNew() const {
    return rule().id == -1;
}

// Compares values, not edits: toggling a switch twice brings the draft back to unchanged. Without
// a scope there is no draft, hence no change.
bool RuleSheetState::changed() const {
    return m_scope && !(rule() == m_origin);
}

QVariantMap RuleSheetState::draft() const {
    const Rule r = rule();
    QVariantMap map = ruleToVariant(r);
    map.insert(QStringLiteral("hasParams"), ruleActionHasParams(r.ruleAction));
    return map;
}

// Looks at the target whatever the kind is; a draft without a target is not valid.
bool RuleSheetState::targetValid() const {
    const Rule r = rule();
    return r.ruleTarget && references().ruleTargets.contains(*r.ruleTarget);
}

QVariantList RuleSheetState::kinds() const {
    // A name equal to its own key is taken as having no translation and is passed on as no value.
    const auto lookup = [](const QString& key) -> std::optional<QString> {
        const QString text = localizedName(key);
        return text == key ? std::nullopt : std::optional<QString>(text);
    };
    QVariantList out;
    for (const auto& entry : EnumWire<RuleAction>::values) {
        out.push_back(target(enumName(entry.value), ruleActionGetDesc(entry.value, lookup)));
    }
    return out;
}

QVariantList RuleSheetState::baseTargets() const {
    QVariantList out;
    for (const QString& name : ruleBaseTargets()) {
        out.push_back(target(name, QString()));
    }
    return out;
}

QVariantList RuleSheetState::groupTargets() const {
    QVariantList out;
    for (const ProxyGroup& group : references().proxyGroups) {
        out.push_back(target(group.name, enumName(group.type)));
    }
    return out;
}

QVariantList RuleSheetState::proxyTargets() const {
    QVariantList out;
    for (const Proxy& proxy : references().proxies) {
        out.push_back(target(proxy.name, proxy.type));
    }
    return out;
}

// Empty both without a profile and while its configuration holds no data.
QStringList RuleSheetState::ruleProviders() const {
    if (!m_profileId) {
        return {};
    }
    const auto& config = m_container.read(clashConfigProvider(*m_profileId));
    return config.data ? config.data->ruleProviders : QStringList();
}

QStringList RuleSheetState::subRules() const {
    if (!m_profileId) {
        return {};
    }
    const auto& config = m_container.read(clashConfigProvider(*m_profileId));
    return config.data ? config.data->subRules : QStringList();
}

void RuleSheetState::change(const std::function<void(Rule&)>& fn) {
    changeDraft(ruleProvider, m_origin, fn);
}

// An unknown name is ignored. The other fields stay, so going from DOMAIN to MATCH and back keeps
// the typed content; ruleToStore() drops it only if the draft is saved as MATCH.
void RuleSheetState::setKind(const QString& kind) {
    const auto action = enumFromName<RuleAction>(kind.toStdString());
    if (action) {
        change([&](Rule& r) { r.ruleAction = *action; });
    }
}

void RuleSheetState::setContent(const QString& text) {
    change([&](Rule& r) { r.content = text; });
}

void RuleSheetState::setTarget(const QString& name) {
    change([&](Rule& r) { r.ruleTarget = name; });
}

void RuleSheetState::setRuleProvider(const QString& name) {
    change([&](Rule& r) { r.ruleProvider = name; });
}

void RuleSheetState::setSubRule(const QString& name) {
    change([&](Rule& r) { r.subRule = name; });
}

void RuleSheetState::toggleNoResolve() {
    change([](Rule& r) { r.noResolve = !r.noResolve; });
}

void RuleSheetState::toggleSrc() {
    change([](Rule& r) { r.src = !r.src; });
}

// Returns false without storing when there is no draft or it is refused, and true once the rule
// has been handed to the notifier.
bool RuleSheetState::save() {
    if (!m_scope) {
        return false;
    }
    const Rule draftRule = rule();
    if (const auto refusal = ruleSaveRefusal(draftRule)) {
        MessageOptions options;
        options.cancelable = false;
        // The message is not waited for, since save() has to return its result at once.
        runUnawaited(discardResult(globalState().showMessage(*refusal, options)));
        return false;
    }
    m_container.notifier(profileCustomRulesProvider(*m_profileId))->put(ruleToStore(draftRule));
    return true;
}

void RuleSheetState::deleteRule() {
    // A rule that was never stored has nothing to delete. The id comes from m_origin, the rule the
    // sheet opened with, not from the draft.
    if (!m_scope || m_origin.id == -1) {
        return;
    }
    QPointer<RuleSheetState> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures live in the lambda object, a temporary that is gone before the answer
    // arrives.
    runUnawaited([](QPointer<RuleSheetState> self) -> QCoro::Task<void> {
        const AppLocalizations& l = currentAppLocalizations();
        auto asking = globalState().showMessage(l.deleteTip(l.rule()));
        const std::optional<bool> answer = co_await std::move(asking);
        if (answer != true || !self) {
            co_return;
        }
        self->m_container.notifier(profileCustomRulesProvider(*self->m_profileId))
            ->delAll({self->m_origin.id});
        emit self->closeRequested();
    }(self));
}

} // namespace app::profiles
