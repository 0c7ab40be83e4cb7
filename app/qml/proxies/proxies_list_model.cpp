/*
 * Turns the groups, the fold set and the card sizes into one flat list of rows and tells the view
 * what differs from the rows it has. Container listeners and the size setters lead to rebuild(),
 * which replaces m_layout (the geometry) and then m_rows (what the view reads). The scroll helpers
 * work on the header offsets of that last layout, so their answers hold until the next rebuild. A
 * fold or unfold takes the long way round: toggle() hands the new set to the commands, and the
 * rows change when the listener delivers the new state.
 */
#include "proxies/proxies_list_model.h"

#include "controller/delay_test/delay_test.h"
#include "kit/row_diff.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "proxies/delay_run.h"
#include "proxies/proxies_commands.h"

#include "common/base/errors.h"
#include "common/log/log.h"

#include <QPointer>

namespace app::proxies {

ProxiesListModel::ProxiesListModel(QObject* parent)
    : ProxiesListModel(qmlContainer(), parent) {}

ProxiesListModel::ProxiesListModel(ProviderContainer& container, QObject* parent)
    : QAbstractListModel(parent)
    , m_container(container) {
    // The state is taken over before the rebuild, which reads m_state and not the container for
    // groups and folds. The second listener leaves m_state as it is, because rebuild() asks the
    // container for the selected names itself.
    m_subscriptions.push_back(m_container.listen(
        proxiesListStateProvider, [this](const ProxiesListState&, const ProxiesListState&) {
            m_state = m_container.read(proxiesListStateProvider);
            rebuild();
        }));
    // A choice shows in its group's header at once, before the groups are reloaded.
    m_subscriptions.push_back(m_container.listen(
        selectedMapProvider, [this](const OrderedMap<QString, QString>&,
                                    const OrderedMap<QString, QString>&) { rebuild(); }));
    // The first fill, so that the model has its rows before any change is reported.
    m_state = m_container.read(proxiesListStateProvider);
    rebuild();
}

int ProxiesListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> ProxiesListModel::roleNames() const {
    return {{KindRole, "kind"},
            {GroupNameRole, "groupName"},
            {GroupTypeRole, "groupType"},
            {TestUrlRole, "testUrl"},
            {FirstProxyRole, "firstProxy"},
            {ItemHeightRole, "itemHeight"},
            {UnfoldedRole, "unfolded"},
            {SelectedNameRole, "selectedName"},
            {GroupIconRole, "groupIcon"}};
}

QVariant ProxiesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) {
        return {};
    }
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case KindRole:
        return row.kind;
    case GroupNameRole:
        return row.groupName;
    case GroupTypeRole:
        return row.groupType;
    case TestUrlRole:
        return row.testUrl;
    case FirstProxyRole:
        return row.firstProxy;
    case ItemHeightRole:
        return row.height;
    case UnfoldedRole:
        return row.unfolded;
    case SelectedNameRole:
        return row.selectedName;
    case GroupIconRole:
        return row.groupIcon;
    default:
        return {};
    }
}

void ProxiesListModel::setColumns(int columns) {
    // A count of zero or less is ignored and the last usable one stays; an equal one stops here,
    // without a rebuild.
    if (columns != m_columns && columns > 0) {
        m_columns = columns;
        rebuild();
    }
}

void ProxiesListModel::setCardHeight(double height) {
    // rebuild() emits layoutChanged, which is also this property's notify signal, so writing the
    // same height again must end here and not start another round.
    if (height != m_cardHeight) {
        m_cardHeight = height;
        rebuild();
    }
}

void ProxiesListModel::setHeaderHeight(double height) {
    if (height != m_headerHeight) {
        m_headerHeight = height;
        rebuild();
    }
}

void ProxiesListModel::rebuild() {
    // The layout is replaced before any row signal goes out, so a view that asks for offsets while
    // it handles those signals gets the new ones.
    m_layout = buildListLayout(m_state.groups, m_state.currentUnfoldSet, m_columns, m_cardHeight,
                               m_headerHeight);
    std::vector<Row> next;
    next.reserve(m_layout.items.size());
    // Gaps have no name of their own, so they borrow the key of the item before them. Group A,
    // unfolded with 3 proxies in 2 columns, gives h/A, g/h/A, r/0/A, g/r/0/A, r/2/A, g/r/2/A;
    // folding it leaves the first two, and the diff sees four rows removed. The keys are unique as
    // long as the group names are.
    QString previousKey;
    for (const ListItem& item : m_layout.items) {
        Row row;
        row.kind = int(item.kind);
        row.firstProxy = item.firstProxy;
        row.height = item.height;
        // Each kind carries only what its delegate shows, so a change reaches only those rows.
        if (item.kind != ListItem::Kind::gap && item.group >= 0 &&
            size_t(item.group) < m_state.groups.size()) {
            const Group& group = m_state.groups[size_t(item.group)];
            row.groupName = group.name;
            if (item.kind == ListItem::Kind::header) {
                row.groupType = enumName(group.type);
                row.testUrl = group.testUrl.value_or(QString());
                row.groupIcon = group.icon;
                row.unfolded = m_state.currentUnfoldSet.contains(group.name);
                row.selectedName =
                    m_container.read(selectedProxyNameProvider(group.name)).value_or(QString());
            }
        }
        // A header and a row are named by their group (and first card); a gap by what it follows.
        switch (item.kind) {
        case ListItem::Kind::header:
            row.key = QStringLiteral("h/") + row.groupName;
            break;
        case ListItem::Kind::row:
            // The name is appended after arg() has run, so a percent sign in it is not taken for a
            // place marker.
            row.key = QStringLiteral("r/%1/").arg(item.firstProxy) + row.groupName;
            break;
        case ListItem::Kind::gap:
            row.key = QStringLiteral("g/") + previousKey;
            break;
        }
        previousKey = row.key;
        next.push_back(std::move(row));
    }
    const QList<int> roles = roleNames().keys();
    // Nothing else fills m_rows after construction: the diff brings it to the content of next,
    // matching rows by key. Qt requires the begin call before the rows change and the end call
    // after it, and both are protected members of the model, hence the lambdas. They hold roles by
    // reference and must not outlive this call.
    kit::diffRows(
        m_rows, next, [](const Row& row) { return row.key; },
        kit::RowSignals{
            .beginRemove = [this](int first, int last) { beginRemoveRows({}, first, last); },
            .endRemove = [this] { endRemoveRows(); },
            .beginInsert = [this](int first, int last) { beginInsertRows({}, first, last); },
            .endInsert = [this] { endInsertRows(); },
            .beginReset = [this] { beginResetModel(); },
            .endReset = [this] { endResetModel(); },
            .changed = [this, &roles](int row) { emit dataChanged(index(row), index(row), roles); },
        });
    // This is the class's own signal without arguments, which hides Qt's layoutChanged of the base
    // class. It comes last, so a binding on the height or the group count reads values that agree
    // with the rows.
    emit layoutChanged();
}

// The pointer leads into m_state.groups and is good only until the state is replaced; null when
// the group is not shown.
const Group* ProxiesListModel::groupNamed(const QString& name) const {
    for (const Group& group : m_state.groups) {
        if (group.name == name) {
            return &group;
        }
    }
    return nullptr;
}

QVariantMap ProxiesListModel::group(int index) const {
    if (index < 0 || size_t(index) >= m_state.groups.size()) {
        return {};
    }
    const Group& group = m_state.groups[size_t(index)];
    return {{QStringLiteral("groupName"), group.name},
            {QStringLiteral("groupType"), enumName(group.type)},
            {QStringLiteral("testUrl"), group.testUrl.value_or(QString())},
            {QStringLiteral("unfolded"), m_state.currentUnfoldSet.contains(group.name)},
            {QStringLiteral("groupIcon"), group.icon},
            {QStringLiteral("selectedName"),
             m_container.read(selectedProxyNameProvider(group.name)).value_or(QString())}};
}

QVariant ProxiesListModel::pinnedHeaderAt(double x) const {
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    const auto state = proxies::pinnedHeaderAt(m_layout.headerOffsets, m_headerHeight, x);
    if (!state || m_state.groups.empty()) {
        return {};
    }
    const int index =
        size_t(state->currentIndex) < m_state.groups.size() ? int(state->currentIndex) : 0;
    return QVariantMap{{QStringLiteral("offset"), state->offset}, {QStringLiteral("index"), index}};
}

double ProxiesListModel::groupOffset(const QString& name, double maxExtent) const {
    return proxies::groupOffset(m_state.groups, m_layout.headerOffsets, name, maxExtent);
}

QVariant ProxiesListModel::toggle(const QString& name, double viewportHeight, double position,
                                  double maxExtent) {
    // A header lies above its own cards, so folding its group does not move it, and the offset
    // measured before the change still holds after it.
    const double start = groupOffset(name, maxExtent);
    const std::optional<double> jump =
        scrollToMakeVisible(viewportHeight, start + m_headerHeight, position, start, 0, maxExtent);
    // The set is changed in a copy. m_state keeps the old one until the listener brings the new
    // state, so the rows do not move inside this call.
    OrderedSet<QString> unfolded = m_state.currentUnfoldSet;
    if (unfolded.contains(name)) {
        unfolded.remove(name);
    } else {
        unfolded.insert(name);
    }
    // Without a current profile nothing is sent, yet the jump is still returned. Looking up the
    // commands can throw as well, so it stands inside the try; a failure is logged and does not
    // reach QML.
    if (m_container.read(currentProfileIdProvider)) {
        try {
            proxiesCommands().setUnfoldedGroups(unfolded);
        } catch (const std::exception& error) {
            logWarning(QStringLiteral("The unfolded groups could not be kept: ") +
                       errorText(error));
        }
    }
    return jump ? QVariant(*jump) : QVariant();
}

double ProxiesListModel::locateOffset(const QString& name, double maxExtent) const {
    const Group* group = groupNamed(name);
    const std::vector<Proxy> proxies = group ? group->all : std::vector<Proxy>{};
    const std::optional<QString> selected = m_container.read(selectedProxyNameProvider(name));
    // The sum stops one header and one gap short of the card row, which leaves room for the pinned
    // header. With card 5 in 2 columns at height 60 the row is 2, and the result is the header's
    // offset + 120 + 2 gaps, while the row itself starts at that offset + the header + 120 + 3
    // gaps. For row 0 the gaps cancel out and the result is the header's own offset.
    return groupOffset(name, maxExtent) + kGap +
           scrollToSelectedOffset(selectedIndex(proxies, selected), m_columns, m_cardHeight);
}

void ProxiesListModel::testGroup(const QString& name) {
    const Group* group = groupNamed(name);
    // The proxies and the URL are copied, since a state change during the run may replace the
    // group they come from. An unknown name gives an empty list.
    std::vector<Proxy> proxies = group ? group->all : std::vector<Proxy>{};
    std::optional<QString> testUrl = group ? group->testUrl : std::nullopt;
    startDelayRun(delayTest(std::move(proxies), std::move(testUrl)),
                  [model = QPointer<ProxiesListModel>(this), name] {
                      if (model) {
                          emit model->testFinished(name);
                      }
                  });
}

} // namespace app::proxies
