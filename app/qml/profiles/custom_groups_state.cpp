/*
 * Backs the QML pages that list, edit and fill a profile's custom proxy groups. CustomGroupsState
 * listens to the profile's overwrite data and rebuilds its rows on each change.
 * ProxyGroupSheetState edits a draft of one group, started by open(), and writes it to the
 * profile's groups only in save(). MemberMarks collects the names ticked on a member page and,
 * after a quiet period, hands them to the sheet as one append or removal. A profile has to be set
 * before the sheet is opened, and the id -1 marks a group that is not stored yet.
 */
#include "profiles/custom_groups_state.h"

#include "common/async/future.h"
#include "common/base/snowflake.h"
#include "common/data/json.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "providers/database/overwrite_lists.h"
#include "providers/qml/qml_container.h"
#include "providers/state/custom_overwrite_state.h"
#include "providers/state/profile_state.h"

namespace app::profiles {

namespace {

// Lets open() pass a list that outlives the call when the profile's groups have no data.
const std::vector<ProxyGroup> kNoGroups;

QVariantMap candidate(const QString& name, const QString& subtitle) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("subtitle"), subtitle}};
}

// Returns the optional itself, so callers can write through it and tell an unset list from an
// empty one. Any field other than "use" means the proxies.
std::optional<QStringList>& membersOf(ProxyGroup& group, const QString& field) {
    return field == u"use" ? group.use : group.proxies;
}

// The kind as the core spells it ("url-test").
QString groupTypeWire(GroupType type) {
    for (const auto& entry : EnumWire<GroupType>::values) {
        if (entry.value == type) {
            // The size is passed along because a view's data need not end in a null character.
            return QString::fromUtf8(entry.wire.data(), qsizetype(entry.wire.size()));
        }
    }
    return {};
}

// A refusal in the message dialog with Confirm only, not awaited.
void showRefusal(const QString& text) {
    MessageOptions options;
    options.cancelable = false;
    runUnawaited(discardResult(globalState().showMessage(text, options)));
}

} // namespace

// An invalid member outweighs the include-all flag: memberMarker(false, true) is "invalid".
QString memberMarker(bool valid, bool includeAll) {
    if (!valid) {
        return QStringLiteral("invalid");
    }
    return includeAll ? QStringLiteral("all") : QStringLiteral("count");
}

// "300" gives 300. Empty text, "-5" and a number too large for 64 bits give nullopt, which
// setDigits() stores as an unset field.
std::optional<int64_t> digitsValue(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0) {
        return std::nullopt;
    }
    return int64_t(value);
}

// Lists what can still be added to the draft: base targets, other groups and single proxies, each
// in its source's order and without the names already in use.
MemberCandidates memberCandidates(const ProxyGroup& draft, const CustomOverwriteDate& data) {
    QSet<QString> excluded;
    for (const QString& name : draft.proxies.value_or(QStringList())) {
        excluded.insert(name);
    }
    // The group's own name is excluded too, so it is not offered as a member of itself.
    excluded.insert(draft.name);
    MemberCandidates out;
    for (const QString& target : ruleBaseTargets()) {
        if (!excluded.contains(target)) {
            out.targets.push_back(candidate(target, target.toLower()));
        }
    }
    for (const ProxyGroup& group : data.proxyGroups) {
        if (!excluded.contains(group.name)) {
            out.groups.push_back(candidate(group.name, groupTypeWire(group.type)));
        }
    }
    for (const Proxy& proxy : data.proxies) {
        if (!excluded.contains(proxy.name)) {
            out.proxies.push_back(candidate(proxy.name, proxy.type));
        }
    }
    // Base targets are not offered alone. With no proxies and no group but the one being edited,
    // all three lists come back empty.
    if (out.groups.isEmpty() && out.proxies.isEmpty()) {
        out.targets.clear();
    }
    return out;
}

// Drops each occurrence of a marked name and keeps the order: a, b, a, c without a gives b, c.
QStringList withoutMarked(const QStringList& list, const QStringList& marked) {
    QStringList kept;
    for (const QString& name : list) {
        if (!marked.contains(name)) {
            kept << name;
        }
    }
    return kept;
}

// ---- the list ----

CustomGroupsState::CustomGroupsState(QObject* parent)
    : CustomGroupsState(qmlContainer(), parent) {}

// The first function gives a row its key, and the table names the roles QML reads. Ids leave as
// text because a JavaScript number is exact only up to 2^53, and a 64-bit id can be larger.
CustomGroupsState::CustomGroupsState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_rows(new kit::ItemRows<Row>(
          [](const Row& row) { return QString::number(row.group.id); },
          {
              {"groupId", [](const Row& row) { return QVariant(QString::number(row.group.id)); }},
              {"name", [](const Row& row) { return QVariant(row.group.name); }},
              {"type", [](const Row& row) { return QVariant(enumName(row.group.type)); }},
              {"icon", [](const Row& row) { return QVariant(row.group.icon.value_or(QString())); }},
              {"valid", [](const Row& row) { return QVariant(row.valid); }},
          },
          this)) {}

// Text that is not an id is ignored and the earlier profile stays in place; setting the same id
// again does nothing.
void CustomGroupsState::setProfileId(const QString& id) {
    const auto key = idOfText(id);
    if (!key || m_id == key) {
        return;
    }
    m_id = key;
    // The old subscription goes first, or changes to the former profile would still trigger
    // rebuilds.
    m_subscriptions.clear();
    m_subscriptions.push_back(m_container.listen(
        customOverwriteDateProvider(*key),
        [this](const CustomOverwriteDate&, const CustomOverwriteDate&) { rebuild(); }));
    // Fills the rows now instead of waiting for the listener to report a change. m_id must already
    // be set, as rebuild() dereferences it.
    rebuild();
    emit profileIdChanged();
}

// Makes all rows anew from the current data. Validity is read together with each group, so a row's
// flag is as fresh as the last rebuild.
void CustomGroupsState::rebuild() {
    const CustomOverwriteDate& data = m_container.read(customOverwriteDateProvider(*m_id));
    std::vector<Row> rows;
    rows.reserve(data.proxyGroups.size());
    for (const ProxyGroup& group : data.proxyGroups) {
        rows.push_back(
            {group, m_container.read(customOverwriteGroupIsValidProvider({*m_id, group}))});
    }
    m_rows->setRows(std::move(rows));
    emit groupsChanged();
}

// Returns the first match in list order, or an empty string when no group has the name.
QString CustomGroupsState::groupId(const QString& name) const {
    for (const Row& row : m_rows->rows()) {
        if (row.group.name == name) {
            return QString::number(row.group.id);
        }
    }
    return {};
}

// Only asks the notifier for the new order. The rows are not touched here; they change in
// rebuild().
void CustomGroupsState::move(int from, int to) {
    if (!m_id || from == to || from < 0 || to < 0 || from >= count() || to >= count()) {
        return;
    }
    m_container.notifier(proxyGroupsProvider(*m_id))->order(from, to);
}

// ---- the sheet ----

ProxyGroupSheetState::ProxyGroupSheetState(QObject* parent)
    : ProxyGroupSheetState(qmlContainer(), parent) {}

ProxyGroupSheetState::ProxyGroupSheetState(ProviderContainer& container, QObject* parent)
    : DraftSheetState(container, parent) {}

// Needs m_profileId to be set.
void ProxyGroupSheetState::open() {
    const auto& stored = m_container.read(proxyGroupsProvider(*m_profileId));
    ProxyGroup fresh;
    // -1 stands for a group without a real id: isNew() tests for it, save() replaces it and
    // deleteGroup() refuses it.
    fresh.id = -1;
    openDraft(proxyGroupProvider, stored.data ? *stored.data : kNoGroups, fresh, m_origin);
}

ProxyGroup ProxyGroupSheetState::group() const {
    return current(proxyGroupProvider, m_origin);
}

bool ProxyGroupSheetState::isNew() const {
    return group().id == -1;
}

// Compares whole values instead of tracking edits, so a name typed back to what it was no longer
// counts as a change.
bool ProxyGroupSheetState::changed() const {
    return m_scope && !(group() == m_origin);
}

// Flattens the draft for QML. Unset optionals become false, empty text or an empty list, so the
// page cannot tell them from values set that way; only the icon keeps the difference.
QVariantMap ProxyGroupSheetState::draft() const {
    const ProxyGroup g = group();
    // Unset shows as empty text, while a stored 0 shows as "0".
    const auto digits = [](const std::optional<int64_t>& v) {
        return v ? QString::number(*v) : QString();
    };
    QVariantMap map;
    map.insert(QStringLiteral("id"), QString::number(g.id));
    map.insert(QStringLiteral("name"), g.name);
    map.insert(QStringLiteral("type"), enumName(g.type));
    // This is the enum's numeric value, whereas setType() takes a position in
    // EnumWire<GroupType>::values. The two agree as long as that table follows the enum's order.
    map.insert(QStringLiteral("typeIndex"), int(g.type));
    map.insert(QStringLiteral("icon"), g.icon ? QVariant(*g.icon) : QVariant());
    map.insert(QStringLiteral("hidden"), g.hidden.value_or(false));
    map.insert(QStringLiteral("disableUDP"), g.disableUDP.value_or(false));
    map.insert(QStringLiteral("lazy"), g.lazy.value_or(false));
    map.insert(QStringLiteral("filter"), g.filter.value_or(QString()));
    map.insert(QStringLiteral("excludeFilter"), g.excludeFilter.value_or(QString()));
    map.insert(QStringLiteral("excludeType"), g.excludeType.value_or(QString()));
    map.insert(QStringLiteral("expectedStatus"), g.expectedStatus.value_or(QString()));
    map.insert(QStringLiteral("url"), g.url.value_or(QString()));
    map.insert(QStringLiteral("maxFailedTimes"), digits(g.maxFailedTimes));
    map.insert(QStringLiteral("interval"), digits(g.interval));
    map.insert(QStringLiteral("proxies"), g.proxies.value_or(QStringList()));
    map.insert(QStringLiteral("use"), g.use.value_or(QStringList()));
    map.insert(QStringLiteral("includeAllProxies"), g.includeAllProxies.value_or(false));
    map.insert(QStringLiteral("includeAllProviders"), g.includeAllProviders.value_or(false));
    return map;
}

// all_of() is true for an empty list, so a group without members is marked "count" or "all", not
// "invalid". One unknown name is enough for "invalid".
QString ProxyGroupSheetState::proxiesMarker() const {
    const ProxyGroup g = group();
    const auto& targets = references().ruleTargets;
    const QStringList names = g.proxies.value_or(QStringList());
    const bool valid = std::all_of(names.begin(), names.end(),
                                   [&](const QString& n) { return targets.contains(n); });
    return memberMarker(valid, g.includeAllProxies.value_or(false));
}

QString ProxyGroupSheetState::useMarker() const {
    const ProxyGroup g = group();
    const auto& providers = references().proxyProviders;
    const QStringList names = g.use.value_or(QStringList());
    const bool valid = std::all_of(names.begin(), names.end(),
                                   [&](const QString& n) { return providers.contains(n); });
    return memberMarker(valid, g.includeAllProviders.value_or(false));
}

QVariantMap ProxyGroupSheetState::candidates() const {
    const MemberCandidates c = memberCandidates(group(), references());
    return {{QStringLiteral("targets"), c.targets},
            {QStringLiteral("groups"), c.groups},
            {QStringLiteral("proxies"), c.proxies}};
}

QStringList ProxyGroupSheetState::providerCandidates() const {
    const QStringList used = group().use.value_or(QStringList());
    QStringList out;
    for (const QString& name : references().proxyProviders) {
        if (!used.contains(name)) {
            out << name;
        }
    }
    return out;
}

// The position of a name here is the index setType() expects, as both use the same table.
QStringList ProxyGroupSheetState::typeNames() const {
    QStringList names;
    for (const auto& entry : EnumWire<GroupType>::values) {
        names << enumName(entry.value);
    }
    return names;
}

// The edits below all pass through here, so the draft has a single way of being changed.
void ProxyGroupSheetState::change(const std::function<void(ProxyGroup&)>& fn) {
    changeDraft(proxyGroupProvider, m_origin, fn);
}

// Cleared text is stored as an empty string, not as an unset field. An unknown field name changes
// nothing in the group.
void ProxyGroupSheetState::setText(const QString& field, const QString& text) {
    change([&](ProxyGroup& g) {
        if (field == u"name") {
            g.name = text;
        } else if (field == u"filter") {
            g.filter = text;
        } else if (field == u"excludeFilter") {
            g.excludeFilter = text;
        } else if (field == u"excludeType") {
            g.excludeType = text;
        } else if (field == u"expectedStatus") {
            g.expectedStatus = text;
        } else if (field == u"url") {
            g.url = text;
        }
    });
}

void ProxyGroupSheetState::setDigits(const QString& field, const QString& text) {
    change([&](ProxyGroup& g) {
        if (field == u"maxFailedTimes") {
            g.maxFailedTimes = digitsValue(text);
        } else if (field == u"interval") {
            g.interval = digitsValue(text);
        }
    });
}

// An unset flag counts as false, so the first toggle makes it true and the second false; it does
// not return to unset.
void ProxyGroupSheetState::toggle(const QString& field) {
    change([&](ProxyGroup& g) {
        std::optional<bool>* flag = field == u"hidden"                ? &g.hidden
                                    : field == u"disableUDP"          ? &g.disableUDP
                                    : field == u"lazy"                ? &g.lazy
                                    : field == u"includeAllProxies"   ? &g.includeAllProxies
                                    : field == u"includeAllProviders" ? &g.includeAllProviders
                                                                      : nullptr;
        if (flag) {
            *flag = !flag->value_or(false);
        }
    });
}

void ProxyGroupSheetState::setType(int index) {
    if (index < 0 || size_t(index) >= EnumWire<GroupType>::values.size()) {
        return;
    }
    change([&](ProxyGroup& g) { g.type = EnumWire<GroupType>::values[size_t(index)].value; });
}

void ProxyGroupSheetState::setIcon(const QString& icon) {
    change([&](ProxyGroup& g) { g.icon = icon; });
}

// The positions are checked against the draft's list at the time of the edit. An unset list has
// size 0, so each move on it is refused and it stays unset.
void ProxyGroupSheetState::moveMember(const QString& field, int from, int to) {
    change([&](ProxyGroup& g) {
        QStringList list = membersOf(g, field).value_or(QStringList());
        if (from < 0 || to < 0 || from >= list.size() || to >= list.size() || from == to) {
            return;
        }
        list.move(from, to);
        membersOf(g, field) = list;
    });
}

void ProxyGroupSheetState::removeMembers(const QString& field, const QStringList& names) {
    // Going on without names would still turn an unset list into an empty one.
    if (names.isEmpty()) {
        return;
    }
    change([&](ProxyGroup& g) {
        auto& members = membersOf(g, field);
        members = withoutMarked(members.value_or(QStringList()), names);
    });
}

// New names go to the end in the order given, and repeats are not filtered here; the candidate
// lists already leave out names in use.
void ProxyGroupSheetState::appendMembers(const QString& field, const QStringList& names) {
    if (names.isEmpty()) {
        return;
    }
    change([&](ProxyGroup& g) {
        auto& members = membersOf(g, field);
        members = members.value_or(QStringList()) + names;
    });
}

bool ProxyGroupSheetState::isTargetValid(const QString& name) const {
    return references().ruleTargets.contains(name);
}

bool ProxyGroupSheetState::isProviderValid(const QString& name) const {
    return references().proxyProviders.contains(name);
}

// Looks first in the profile's own map of proxy types, then among the base targets, whose type is
// their name in lower case. Any other name gives an empty string, as does a missing configuration
// for a name that is not a base target.
QString ProxyGroupSheetState::memberType(const QString& name) const {
    if (m_profileId) {
        const auto& config = m_container.read(clashConfigProvider(*m_profileId));
        if (config.data) {
            if (const QString* type = config.data->proxyTypeMap.find(name)) {
                return *type;
            }
        }
    }
    return ruleBaseTargets().contains(name) ? name.toLower() : QString();
}

// Returns true only once the group is stored. An empty name, or a refusal by put(), shows a dialog
// and returns false, leaving the draft as it was.
bool ProxyGroupSheetState::save() {
    if (!m_scope) {
        return false;
    }
    const AppLocalizations& l = currentAppLocalizations();
    ProxyGroup next = group();
    if (next.name.isEmpty()) {
        showRefusal(l.proxyGroupNameEmpty());
        return false;
    }
    // The id goes to the local copy, so after a refused save the draft still has -1 and still
    // counts as new.
    if (next.id == -1) {
        next.id = snowflake().id();
    }
    if (!m_container.notifier(proxyGroupsProvider(*m_profileId))->put(next)) {
        showRefusal(l.proxyGroupNameDuplicate());
        return false;
    }
    return true;
}

void ProxyGroupSheetState::deleteGroup() {
    if (!m_scope || m_origin.id == -1) {
        return;
    }
    // The sheet may be destroyed while the question is open, so it is watched and checked again
    // after the wait.
    QPointer<ProxyGroupSheetState> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda at the first suspension.
    runUnawaited([](QPointer<ProxyGroupSheetState> self) -> QCoro::Task<void> {
        auto asking =
            globalState().showMessage(currentAppLocalizations().confirmDeleteProxyGroup());
        const std::optional<bool> answer = co_await std::move(asking);
        // An answer that is empty also differs from true, so only an explicit yes deletes.
        if (answer != true || !self) {
            co_return;
        }
        // Deletes by the name the group had when the sheet opened, since the draft's name may have
        // been edited without being saved.
        self->m_container.notifier(proxyGroupsProvider(*self->m_profileId))
            ->del(self->m_origin.name);
        emit self->closeRequested();
    }(self));
}

// ---- the member pages' marks ----

MemberMarks::MemberMarks(QObject* parent)
    : QObject(parent) {}

// Cancels the waiting call and applies the marks at once, so names ticked just before the page
// closes still reach the sheet.
MemberMarks::~MemberMarks() {
    screenDebouncer().cancel(tag());
    apply();
}

void MemberMarks::setSheet(ProxyGroupSheetState* sheet) {
    m_sheet = sheet;
    emit configChanged();
}

// The field, the mode and the section all feed tag(), so set them before the first mark(): a call
// already waiting stays under the old tag.
void MemberMarks::setField(const QString& field) {
    m_field = field;
    emit configChanged();
}

void MemberMarks::setAdding(bool adding) {
    m_adding = adding;
    emit configChanged();
}

void MemberMarks::setSection(const QString& section) {
    m_section = section;
    emit configChanged();
}

// Gives each kind of member page its own key in the shared debouncer. Only adding proxies uses the
// section: "groups" would give "AddProxiesViewState_handleRealAdd_groups".
QString MemberMarks::tag() const {
    const bool use = m_field == u"use";
    if (!m_adding) {
        return use ? QStringLiteral("EditProxyProvidersViewState_handleRealRemove")
                   : QStringLiteral("EditProxiesViewState_handleRealRemove");
    }
    return use ? QStringLiteral("AddProxyProvidersViewState_handleRealAdd")
               : QStringLiteral("AddProxiesViewState_handleRealAdd_") + m_section;
}

// Adding waits 350 ms, removing 450 ms.
std::chrono::milliseconds MemberMarks::quiet() const {
    return std::chrono::milliseconds(m_adding ? 350 : 450);
}

// A name already pending is ignored and does not extend the wait; a new one starts the quiet
// period again.
void MemberMarks::mark(const QString& name) {
    if (m_pending.contains(name)) {
        return;
    }
    m_pending << name;
    emit pendingChanged();
    restart();
}

// Starts the quiet period again if marks are waiting, and otherwise schedules nothing.
void MemberMarks::settled() {
    if (!m_pending.isEmpty()) {
        restart();
    }
}

void MemberMarks::restart() {
    // The debouncer is not owned by this object, so the callback checks that the object still
    // exists.
    QPointer<MemberMarks> self(this);
    screenDebouncer().call(
        tag(),
        [self] {
            if (self) {
                self->apply();
            }
        },
        quiet());
}

void MemberMarks::apply() {
    if (m_pending.isEmpty()) {
        return;
    }
    // The list is emptied before the sheet is called, so a nested apply() finds nothing and cannot
    // add the same names twice.
    const QStringList names = std::exchange(m_pending, {});
    // Without a sheet the names are dropped, but the page is still told that its marks are gone.
    if (m_sheet) {
        if (m_adding) {
            m_sheet->appendMembers(m_field, names);
        } else {
            m_sheet->removeMembers(m_field, names);
        }
    }
    // Comes after the sheet's edit, so a page that reacts to the cleared marks already reads the
    // new member list.
    emit pendingChanged();
}

} // namespace app::profiles
