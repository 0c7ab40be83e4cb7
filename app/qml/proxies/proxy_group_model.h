#pragma once

#include "models/core.h"
#include "models/runtime.h"
#include "providers/container.h"

#include <QAbstractListModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

namespace app::proxies {

// The shown proxies of one group as rows (name, type, description, delay, selected, pinned). A
// delay result reaches only the rows whose target it is, through a target → rows index, as a
// change of those rows: a test of five thousand proxies never resets the list or walks it per
// result. A change of the group's members resets it.
class ProxyGroupModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString groupName READ groupName WRITE setGroupName NOTIFY groupNameChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString groupType READ groupType NOTIFY groupChanged)
    Q_PROPERTY(QString testUrl READ testUrl NOTIFY groupChanged)
    Q_PROPERTY(bool computedSelected READ computedSelected NOTIFY groupChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    // A slice of the group (a row of the list layout): its first member and how many; -1 all.
    Q_PROPERTY(int first READ first WRITE setFirst NOTIFY sliceChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY sliceChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TypeRole,
        DescriptionRole,
        DelayRole,     // the stored value; undefined while untested
        DelayKindRole, // 0 untested, 1 testing, 2 time-out, 3 measured
        DelayTextRole,
        DelayColorRole,
        SelectedRole,
        PinnedRole,
    };

    explicit ProxyGroupModel(QObject* parent = nullptr);
    // For tests: a container of their own.
    ProxyGroupModel(ProviderContainer& container, QObject* parent = nullptr);
    ~ProxyGroupModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString groupName() const { return m_groupName; }
    void setGroupName(const QString& name);
    int count() const { return int(m_rows.size()); }
    int first() const { return m_first; }
    void setFirst(int first);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    QString groupType() const;
    QString testUrl() const { return m_group.testUrl.value_or(QString()); }
    bool computedSelected() const;
    // Position of the proxy in effect; 0 when none.
    int selectedIndex() const;

    // Tap on a card: stores the choice at once, tells the core 600 ms after the last tap; a
    // group that cannot be chosen shows a notice instead.
    Q_INVOKABLE void choose(int row);
    // Tests the row's proxy (the delay of its target).
    Q_INVOKABLE void testDelay(int row);

    // How many times the rows were reset; tests read it.
    int resets() const { return m_resets; }

signals:
    void groupNameChanged();
    void countChanged();
    void groupChanged();
    void selectionChanged();
    void sliceChanged();

private:
    using Key = std::pair<QString, QString>;

    void subscribe();
    void reload(const std::vector<Group>& shown);
    std::vector<Proxy> slice() const;
    void reindex();
    void onDelays(const std::vector<Delay>& delays);
    void onSelection();
    std::optional<int64_t> storedDelay(int row) const;
    int rowOf(const std::optional<QString>& name) const;

    ProviderContainer& m_container;
    QString m_groupName;
    Group m_group;
    std::vector<Proxy> m_rows; // the slice shown
    int m_first = 0;
    int m_limit = -1;
    std::vector<Key> m_targets; // per row
    // Target → its first row; each row → the next row of the same target, or -1. Most targets
    // have one row, so a long group costs no list per row.
    QHash<Key, int> m_firstRowOf;
    std::vector<int> m_nextRowOf;
    std::optional<QString> m_selected; // in effect
    std::optional<QString> m_pinned;   // the user's stored choice
    std::vector<ProviderSubscription> m_subscriptions;
    int m_writerListener = -1;
    int m_resets = 0;
};

} // namespace app::proxies
