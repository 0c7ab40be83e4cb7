#pragma once

// The added rules page's state: the global added rules in stored order, the selected ones, and
// the page's commands (put, reorder, select, delete after asking).

#include "kit/item_rows_model.h"
#include "models/rule.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace app::settings {

class AddedRulesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The rows: each rule as the rule row and dialog take it (key: the id as decimal text),
    // and whether it is selected.
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY rulesChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectedChanged)

public:
    explicit AddedRulesState(QObject* parent = nullptr);
    explicit AddedRulesState(ProviderContainer& container, QObject* parent = nullptr);

    kit::ItemRowsModel* model() const { return m_rows; }
    int count() const { return m_rows->count(); }
    // Every rule as its row has it (tests).
    QVariantList rules() const;
    QStringList selected() const;
    bool selecting() const { return !m_selected.isEmpty(); }

    // The dialog's rule: a new one goes first, a known id keeps its place.
    Q_INVOKABLE void put(const QVariantMap& rule);
    Q_INVOKABLE void order(int from, int to);
    Q_INVOKABLE void toggle(const QString& id);
    // Every rule, or none when every rule was selected.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // Asks, then deletes the selected rules and empties the selection.
    Q_INVOKABLE void deleteSelected();
    QCoro::Task<void> deleteSelectedAwaited();

signals:
    void rulesChanged();
    void selectedChanged();

private:
    std::vector<int64_t> ids() const;
    void select(QSet<QString> next);

    ProviderContainer& m_container;
    kit::ItemRows<Rule>* m_rows;
    QSet<QString> m_selected;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::settings
