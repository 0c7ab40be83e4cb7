#include "proxies/proxies_list_model.h"

#include "controller/delay_test/delay_test.h"
#include "controller/proxies_action.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "proxies/delay_run.h"

#include <QPointer>

namespace app::proxies {

ProxiesListModel::ProxiesListModel(QObject* parent)
    : ProxiesListModel(qmlContainer(), parent) {}

ProxiesListModel::ProxiesListModel(ProviderContainer& container, QObject* parent)
    : QAbstractListModel(parent)
    , m_container(container) {
    m_subscriptions.push_back(m_container.listen(
        proxiesListStateProvider, [this](const ProxiesListState&, const ProxiesListState&) {
            m_state = m_container.read(proxiesListStateProvider);
            rebuild();
        }));
    m_state = m_container.read(proxiesListStateProvider);
    rebuild();
}

int ProxiesListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_layout.items.size());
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
    if (!index.isValid() || size_t(index.row()) >= m_layout.items.size()) {
        return {};
    }
    const ListItem& item = m_layout.items[size_t(index.row())];
    const Group* group = item.group >= 0 && size_t(item.group) < m_state.groups.size()
                             ? &m_state.groups[size_t(item.group)]
                             : nullptr;
    switch (role) {
    case KindRole:
        return int(item.kind);
    case GroupNameRole:
        return group ? group->name : QString();
    case GroupTypeRole:
        return group ? enumName(group->type) : QString();
    case TestUrlRole:
        return group ? group->testUrl.value_or(QString()) : QString();
    case FirstProxyRole:
        return item.firstProxy;
    case ItemHeightRole:
        return item.height;
    case UnfoldedRole:
        return group && m_state.currentUnfoldSet.contains(group->name);
    case SelectedNameRole:
        return group ? m_container.read(selectedProxyNameProvider(group->name)).value_or(QString())
                     : QString();
    case GroupIconRole:
        return group ? group->icon : QString();
    default:
        return {};
    }
}

void ProxiesListModel::setColumns(int columns) {
    if (columns != m_columns && columns > 0) {
        m_columns = columns;
        rebuild();
    }
}

void ProxiesListModel::setCardHeight(double height) {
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
    beginResetModel();
    m_layout = buildListLayout(m_state.groups, m_state.currentUnfoldSet, m_columns, m_cardHeight,
                               m_headerHeight);
    endResetModel();
    emit layoutChanged();
}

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
    const double start = groupOffset(name, maxExtent);
    const std::optional<double> jump =
        scrollToMakeVisible(viewportHeight, start + m_headerHeight, position, start, 0, maxExtent);
    OrderedSet<QString> unfolded = m_state.currentUnfoldSet;
    if (unfolded.contains(name)) {
        unfolded.remove(name);
    } else {
        unfolded.insert(name);
    }
    if (m_container.read(currentProfileIdProvider)) {
        m_container.read(proxiesActionProvider)->updateCurrentUnfoldSet(unfolded);
    }
    return jump ? QVariant(*jump) : QVariant();
}

double ProxiesListModel::locateOffset(const QString& name, double maxExtent) const {
    const Group* group = groupNamed(name);
    const std::vector<Proxy> proxies = group ? group->all : std::vector<Proxy>{};
    const std::optional<QString> selected = m_container.read(selectedProxyNameProvider(name));
    return groupOffset(name, maxExtent) + kGap +
           scrollToSelectedOffset(selectedIndex(proxies, selected), m_columns, m_cardHeight);
}

void ProxiesListModel::testGroup(const QString& name) {
    const Group* group = groupNamed(name);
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
