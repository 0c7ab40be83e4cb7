/*
 * Turns one proxy group into list rows and keeps them current from the container's providers.
 * Setting the group name calls subscribe(), which replaces the listeners, reads the selected and
 * pinned names and calls reload(); that takes the group from the filtered shown groups, cuts the
 * slice and resets the rows when they differ. reindex() then gives each row a delay target, a
 * (name, url) pair, and links rows with the same target. Delay batches find their rows through
 * those links, while data() looks the delay itself up when a view asks. m_rows, m_targets and
 * m_nextRowOf are indexed by the same row number, so they must be rebuilt together.
 */
#include "proxies/proxy_group_model.h"

#include "controller/delay_test/delay_test.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"
#include "hosted/subscription/node_visibility.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_notifier.h"
#include "providers/app/delay_writer.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "proxies/delay_run.h"
#include "proxies/proxies_commands.h"
#include "proxies/proxies_rules.h"

#include <QPointer>
#include <QSet>
#include <algorithm>

namespace app::proxies {

ProxyGroupModel::ProxyGroupModel(QObject* parent)
    : ProxyGroupModel(qmlContainer(), parent) {}

ProxyGroupModel::ProxyGroupModel(ProviderContainer& container, QObject* parent)
    : QAbstractListModel(parent)
    , m_container(container) {
    auto writer = m_container.read(delayWriterProvider);
    m_writerListener =
        writer->addListener([this](const std::vector<Delay>& delays) { onDelays(delays); });
    // The delay texts ("Timeout") are read in the language of the moment.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this, [this] {
        // With no rows, index(count() - 1) would be an invalid index, so nothing is announced.
        if (count() > 0) {
            emit dataChanged(index(0), index(count() - 1), {DelayTextRole});
        }
    });
}

// The listener captures this, so it has to leave the writer before the object goes. The container
// is held by reference and read here once more, so it must outlive the model.
ProxyGroupModel::~ProxyGroupModel() {
    m_container.read(delayWriterProvider)->removeListener(m_writerListener);
}

int ProxyGroupModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> ProxyGroupModel::roleNames() const {
    return {{NameRole, "name"},
            {TypeRole, "type"},
            {DescriptionRole, "description"},
            {DelayRole, "delay"},
            {DelayKindRole, "delayKind"},
            {DelayTextRole, "delayText"},
            {DelayColorRole, "delayColor"},
            {SelectedRole, "selected"},
            {PinnedRole, "pinned"}};
}

QVariant ProxyGroupModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Proxy& proxy = m_rows[size_t(index.row())];
    switch (role) {
    case NameRole:
        return proxy.name;
    case TypeRole:
        return proxy.type;
    case DescriptionRole:
        return m_container.read(proxyDescProvider(proxy));
    case DelayRole: {
        const std::optional<int64_t> delay = storedDelay(index.row());
        return delay ? QVariant(qint64(*delay)) : QVariant();
    }
    case DelayKindRole:
    case DelayTextRole:
    case DelayColorRole: {
        const DelayDisplay display = delayDisplay(storedDelay(index.row()), AppLocalizations());
        if (role == DelayKindRole) {
            return int(display.kind);
        }
        return role == DelayTextRole ? QVariant(display.text) : QVariant(display.colour);
    }
    case SelectedRole:
        return m_selected == proxy.name;
    // A stored choice counts as a pin only in groups whose selection is computed; elsewhere the
    // role stays false even when m_pinned names this row.
    case PinnedRole:
        return computedSelected() && m_pinned == proxy.name;
    default:
        return {};
    }
}

void ProxyGroupModel::setFirst(int first) {
    if (first == m_first) {
        return;
    }
    m_first = std::max(0, first);
    emit sliceChanged();
    // Without subscriptions no group has been loaded yet; the value then just waits for
    // setGroupName(), whose first reload() cuts the rows with it. This lets first, limit and
    // groupName be set in that order without loading twice.
    if (!m_subscriptions.empty()) {
        subscribe();
    }
}

void ProxyGroupModel::setLimit(int limit) {
    if (limit == m_limit) {
        return;
    }
    m_limit = limit;
    emit sliceChanged();
    if (!m_subscriptions.empty()) {
        subscribe();
    }
}

// Both ends are clamped to the group's size, so a start past the end gives no rows. With 10
// members, first 8 and limit 4, begin is 8 and end is min(10, 12) = 10: two rows. A negative limit
// runs to the last member. The cast of m_first relies on setFirst() keeping it at 0 or above.
std::vector<Proxy> ProxyGroupModel::slice() const {
    const size_t begin = std::min(size_t(m_first), m_group.all.size());
    const size_t end =
        m_limit < 0 ? m_group.all.size() : std::min(m_group.all.size(), begin + size_t(m_limit));
    return {m_group.all.begin() + qsizetype(begin), m_group.all.begin() + qsizetype(end)};
}

void ProxyGroupModel::setGroupName(const QString& name) {
    // The check for subscriptions lets the first call through even when the name equals the
    // initial one; otherwise the model would never start listening.
    if (name == m_groupName && !m_subscriptions.empty()) {
        return;
    }
    m_groupName = name;
    subscribe();
    emit groupNameChanged();
}

QString ProxyGroupModel::groupType() const {
    return enumName(m_group.type);
}

bool ProxyGroupModel::computedSelected() const {
    return isComputedSelected(m_group.type);
}

// Counts within the whole group, not within the slice: with first at 4, the member at position 6
// is row 2 here but is reported as 6.
int ProxyGroupModel::selectedIndex() const {
    return app::proxies::selectedIndex(m_group.all, m_selected);
}

void ProxyGroupModel::subscribe() {
    // Two of the listeners below are bound to the group name they were made with, so a new name
    // needs the whole set made afresh; keeping the old ones would let the former group's selection
    // trigger updates.
    m_subscriptions.clear();
    auto shown = [this] {
        const QString query = m_container.read(queryProvider(QueryTag::proxies));
        return filterGroups(m_container.read(currentGroupsStateProvider).value, query);
    };
    m_subscriptions.push_back(m_container.listen(
        currentGroupsStateProvider,
        [this, shown](const GroupsState&, const GroupsState&) { reload(shown()); }));
    m_subscriptions.push_back(
        m_container.listen(queryProvider(QueryTag::proxies),
                           [this, shown](const QString&, const QString&) { reload(shown()); }));
    // The targets follow the core's groups and the stored choices.
    m_subscriptions.push_back(
        m_container.listen(groupsProvider, [this](const std::vector<Group>&,
                                                  const std::vector<Group>&) { reindex(); }));
    m_subscriptions.push_back(m_container.listen(
        selectedMapProvider, [this](const OrderedMap<QString, QString>&,
                                    const OrderedMap<QString, QString>&) { reindex(); }));
    m_subscriptions.push_back(m_container.listen(
        selectedProxyNameProvider(m_groupName),
        [this](const std::optional<QString>&, const std::optional<QString>&) { onSelection(); }));
    m_subscriptions.push_back(m_container.listen(
        proxyNameProvider(m_groupName),
        [this](const std::optional<QString>&, const std::optional<QString>&) { onSelection(); }));
    // Read before reload(), because its reset makes views ask for SelectedRole and PinnedRole,
    // which are answered from these two members.
    m_selected = m_container.read(selectedProxyNameProvider(m_groupName));
    m_pinned = m_container.read(proxyNameProvider(m_groupName));
    reload(shown());
}

void ProxyGroupModel::reload(const std::vector<Group>& shown) {
    // When no shown group has the name, for instance because the query filtered it out, this
    // otherwise empty group is used and the rows go away, while the subscriptions stay and bring
    // them back once the group is shown again.
    Group next;
    next.name = m_groupName;
    for (const Group& group : shown) {
        if (group.name == m_groupName) {
            next = group;
            break;
        }
    }
    if (next == m_group && !m_targets.empty()) {
        return;
    }
    const int before = count();
    m_group = std::move(next);
    std::vector<Proxy> rows = slice();
    if (rows != m_rows || m_targets.size() != rows.size()) {
        beginResetModel();
        m_rows = std::move(rows);
        // Emptying the targets first makes reindex() see a different size and stay silent: a
        // dataChanged between beginResetModel() and endResetModel() would reach views in the
        // middle of the reset. The index is filled before endResetModel(), since views may read
        // delays as soon as that returns control to them.
        m_targets.clear();
        m_firstRowOf.clear();
        m_nextRowOf.clear();
        reindex();
        endResetModel();
        ++m_resets;
    } else {
        // The same members can still come with another test URL or group type, so the targets are
        // worked out again and the views keep their rows.
        reindex();
    }
    if (count() != before) {
        emit countChanged();
    }
    // Sent even when the rows stayed the same, as the type, the test URL or the position of the
    // selected proxy in the full group may have changed.
    emit groupChanged();
    emit selectionChanged();
}

void ProxyGroupModel::reindex() {
    const QString defaultUrl = m_container.read(realTestUrlProvider(m_group.testUrl));
    const bool hosted = currentHostedVisibilitySwitches().hostedEnabled;
    const std::vector<Group>& groups = m_container.read(groupsProvider);
    // Worked out once for all rows, not once per row.
    const DelayTargets& delayTargets = m_container.read(delayTargetsProvider);
    std::vector<Key> targets;
    targets.reserve(m_rows.size());
    QHash<Key, int> firstRowOf;
    firstRowOf.reserve(count());
    std::vector<int> nextRowOf(m_rows.size(), -1);
    // Walked from the last row, so that each target's chain runs top down.
    for (int row = count() - 1; row >= 0; --row) {
        const DelayTestTarget target =
            delayTestTargetOf(m_rows[size_t(row)].name, delayTargets, defaultUrl, hosted);
        targets.emplace_back(target.name, target.url);
        const auto seen = firstRowOf.find(targets.back());
        if (seen == firstRowOf.end()) {
            firstRowOf.insert(targets.back(), row);
        } else {
            // The row found earlier, which lies further down, becomes this row's successor, and
            // this row becomes the head. If rows 0, 2 and 5 share a target, the walk stores 5 as
            // head, then 2 with next 5, then 0 with next 2, giving 0, 2, 5, -1.
            nextRowOf[size_t(row)] = seen.value();
            seen.value() = row;
        }
    }
    // The targets were appended from the last row up; reversing makes position equal row number.
    // The two index tables already hold real row numbers and need no such step.
    std::reverse(targets.begin(), targets.end());
    // Must be taken before the exchange below. Equal sizes also make it valid to compare previous
    // and new targets row by row.
    const bool announce = m_targets.size() == targets.size();
    const std::vector<Key> previous = std::exchange(m_targets, std::move(targets));
    m_firstRowOf = std::move(firstRowOf);
    m_nextRowOf = std::move(nextRowOf);
    if (!announce) {
        return;
    }
    // A row whose target moved shows another delay, and a group entry another description: one
    // change from the first such row to the last.
    QSet<QString> groupNames;
    groupNames.reserve(qsizetype(groups.size()));
    for (const Group& group : groups) {
        groupNames.insert(group.name);
    }
    // Starting with first at count() and last at -1 leaves last below first when no row qualifies,
    // so nothing is emitted. If only rows 3 and 7 qualify, the change covers 3 to 7, including the
    // untouched rows between them.
    int first = count();
    int last = -1;
    for (int row = 0; row < count(); ++row) {
        if (previous[size_t(row)] != m_targets[size_t(row)] ||
            groupNames.contains(m_rows[size_t(row)].name)) {
            first = std::min(first, row);
            last = row;
        }
    }
    if (last >= first) {
        emit dataChanged(
            index(first), index(last),
            {DescriptionRole, DelayRole, DelayKindRole, DelayTextRole, DelayColorRole});
    }
}

// Takes just the name and URL of each result to find the rows; the value shown comes from
// storedDelay() when a view reads the row again.
void ProxyGroupModel::onDelays(const std::vector<Delay>& delays) {
    static const QList<int> roles{DelayRole, DelayKindRole, DelayTextRole, DelayColorRole};
    // One change for the batch (a frame's worth of results), from its first row to its last: a
    // view reads again only the rows it shows, however many results the batch holds. A batch as
    // long as the list (the marks of a whole run) is taken as a change of every row.
    if (delays.size() >= size_t(count()) && count() > 0) {
        emit dataChanged(index(0), index(count() - 1), roles);
        return;
    }
    int first = count();
    int last = -1;
    for (const Delay& delay : delays) {
        // Results for a target that no row here has, such as proxies of another group, are passed
        // over.
        const auto it = m_firstRowOf.constFind({delay.name, delay.url});
        if (it == m_firstRowOf.constEnd()) {
            continue;
        }
        // Follows all rows sharing the target until -1. Results come in no particular row order,
        // so both bounds are widened for each row.
        for (int row = it.value(); row >= 0; row = m_nextRowOf[size_t(row)]) {
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (last >= first) {
        emit dataChanged(index(first), index(last), roles);
    }
}

// Gives -1 both for no name and for a name outside the slice; callers must check before making an
// index of it.
int ProxyGroupModel::rowOf(const std::optional<QString>& name) const {
    if (!name) {
        return -1;
    }
    for (int row = 0; row < count(); ++row) {
        if (m_rows[size_t(row)].name == *name) {
            return row;
        }
    }
    return -1;
}

void ProxyGroupModel::onSelection() {
    const std::optional<QString> selected =
        m_container.read(selectedProxyNameProvider(m_groupName));
    const std::optional<QString> pinned = m_container.read(proxyNameProvider(m_groupName));
    // The old rows have to be looked up before the members are overwritten, and the signals sent
    // after, so that views read the new state. If the selection moves from row 2 to row 5 and the
    // pin from none to row 5, the list is {2, 5, -1, 5}; sorting and removing duplicates leaves
    // {-1, 2, 5}, and rows 2 and 5 are each signalled once.
    QList<int> touched{rowOf(m_selected), rowOf(selected), rowOf(m_pinned), rowOf(pinned)};
    m_selected = selected;
    m_pinned = pinned;
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const int row : touched) {
        if (row >= 0) {
            emit dataChanged(index(row), index(row), {SelectedRole, PinnedRole});
        }
    }
    emit selectionChanged();
}

std::optional<int64_t> ProxyGroupModel::storedDelay(int row) const {
    if (row < 0 || size_t(row) >= m_targets.size()) {
        return std::nullopt;
    }
    const Key& target = m_targets[size_t(row)];
    const DelayMap& delays = m_container.read(delayDataSourceProvider);
    // The map is keyed by URL first and by proxy name second, the reverse of the pair's order. An
    // unknown URL, an unknown name and an entry stored without a value all come out as no delay.
    const auto* byProxy = delays.find(target.second);
    const auto* value = byProxy ? byProxy->find(target.first) : nullptr;
    return value ? *value : std::nullopt;
}

void ProxyGroupModel::choose(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    // Passes the stored choice rather than the proxy in effect, since the two can differ in groups
    // that select for themselves.
    const std::optional<QString> choice =
        choiceOnTap(m_group.type, m_rows[size_t(row)].name, m_pinned);
    // Tests for the absence of a choice, not for an empty name: the empty name is a real choice
    // that unpins and must go on to chooseProxy().
    if (!choice) {
        globalState().showNotifier(AppLocalizations().notSelectedTip());
        return;
    }
    // A failed choice is shown as a notice, so the exception does not travel on into the QML code
    // that made the call.
    try {
        proxiesCommands().chooseProxy(m_groupName, *choice);
    } catch (const std::exception& error) {
        globalState().showNotifier(userFacingErrorMessage(error));
    }
}

void ProxyGroupModel::testDelay(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    startDelayRun(proxyDelayTest(m_rows[size_t(row)], m_group.testUrl));
}

} // namespace app::proxies
