#pragma once

#include "models/runtime.h"
#include "providers/container.h"
#include "proxies/proxies_rules.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace app::proxies {

// The list layout of the proxies page as one flat sequence for one ListView: per shown group a
// header and a gap, and while the group is unfolded its rows of cards each followed by a gap,
// every item with its exact height. The pinned header, the jumps on fold and the locate target
// are computed here from the same header offsets. A change of the state (a choice, the groups'
// reload after it, a fold, the columns) reaches the view as row insertions, removals and
// changes, never as a reset, so the list keeps its place.
class ProxiesListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY layoutChanged)
    Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY layoutChanged)
    Q_PROPERTY(double headerHeight READ headerHeight WRITE setHeaderHeight NOTIFY layoutChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY layoutChanged)
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // 0 header, 1 gap, 2 row
        GroupNameRole,
        GroupTypeRole,
        TestUrlRole,
        FirstProxyRole,
        ItemHeightRole,
        UnfoldedRole,
        SelectedNameRole,
        GroupIconRole,
    };

    explicit ProxiesListModel(QObject* parent = nullptr);
    ProxiesListModel(ProviderContainer& container, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int columns() const { return m_columns; }
    void setColumns(int columns);
    double cardHeight() const { return m_cardHeight; }
    void setCardHeight(double height);
    double headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(double height);
    int groupCount() const { return int(m_state.groups.size()); }
    double contentHeight() const { return m_layout.contentHeight; }

    // The group header's data by group position (the pinned copy).
    Q_INVOKABLE QVariantMap group(int index) const;
    // {offset, index} of the pinned copy at scroll position x, or null.
    Q_INVOKABLE QVariant pinnedHeaderAt(double x) const;
    Q_INVOKABLE double groupOffset(const QString& name, double maxExtent) const;
    // Folds or unfolds; the scroll position to jump to first (to keep the header in view), or
    // null to stay.
    Q_INVOKABLE QVariant toggle(const QString& name, double viewportHeight, double position,
                                double maxExtent);
    // The offset that brings the group's selected card row under the pinned header.
    Q_INVOKABLE double locateOffset(const QString& name, double maxExtent) const;
    // Tests the group's shown proxies; testFinished(name) follows when the run has ended.
    Q_INVOKABLE void testGroup(const QString& name);

signals:
    void layoutChanged();
    void testFinished(const QString& name);

private:
    // One item as the view sees it; its key names it across rebuilds.
    struct Row {
        QString key;
        int kind = 0;
        QString groupName;
        QString groupType;
        QString testUrl;
        QString groupIcon;
        int firstProxy = 0;
        double height = 0;
        bool unfolded = false;
        QString selectedName;
        bool operator==(const Row&) const = default;
    };

    void rebuild();
    const Group* groupNamed(const QString& name) const;

    ProviderContainer& m_container;
    ProxiesListState m_state;
    int m_columns = 2;
    double m_cardHeight = 0;
    double m_headerHeight = 0;
    ListLayout m_layout;
    std::vector<Row> m_rows;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::proxies
