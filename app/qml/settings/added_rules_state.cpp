/*
 * Mirrors the global rules into a row model and keeps the set of selected ids beside it. Edits do
 * not touch the rows: they go to the notifier of globalRulesProvider, and the subscription refills
 * the rows when the provider changes. Ids are int64_t in the rules and decimal text in the
 * selection, converted where the two meet. Selection changes all pass through select(), which
 * marks the rows and signals.
 */
#include "settings/added_rules_state.h"

#include "common/async/future.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "profiles/rule_rules.h"
#include "providers/database/overwrite_lists.h"
#include "providers/qml/qml_container.h"

#include <QPointer>
#include <algorithm>

namespace app::settings {

namespace {

const std::vector<Rule>& globalRulesOf(ProviderContainer& container) {
    // While the provider has no data the rules count as none; the static vector gives the returned
    // reference something lasting to refer to.
    static const std::vector<Rule> none;
    const auto& value = container.read(globalRulesProvider);
    return value.data ? *value.data : none;
}

} // namespace

AddedRulesState::AddedRulesState(QObject* parent)
    : AddedRulesState(qmlContainer(), parent) {}

AddedRulesState::AddedRulesState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_rows(new kit::ItemRows<Rule>(
          [](const Rule& rule) { return QString::number(rule.id); },
          [](const Rule& rule) { return QVariant(profiles::ruleToVariant(rule)); }, this)) {
    m_rows->setRows(globalRulesOf(m_container));
    m_subscriptions.push_back(
        m_container.listen(globalRulesProvider, [this](const AsyncValue<std::vector<Rule>>&,
                                                       const AsyncValue<std::vector<Rule>>&) {
            // Reads the provider again instead of using the arguments, so the fallback for missing
            // data applies here as well.
            m_rows->setRows(globalRulesOf(m_container));
            emit rulesChanged();
        }));
}

QVariantList AddedRulesState::rules() const {
    QVariantList out;
    for (int row = 0; row < m_rows->count(); ++row) {
        out.push_back(m_rows->get(row));
    }
    return out;
}

QStringList AddedRulesState::selected() const {
    QStringList out(m_selected.begin(), m_selected.end());
    // A QSet has no fixed order. The sort is by text, so "10" comes before "9".
    out.sort();
    return out;
}

std::vector<int64_t> AddedRulesState::ids() const {
    std::vector<int64_t> out;
    for (const Rule& rule : globalRulesOf(m_container)) {
        out.push_back(rule.id);
    }
    return out;
}

void AddedRulesState::put(const QVariantMap& rule) {
    m_container.notifier(globalRulesProvider)->put(profiles::ruleFromVariant(rule));
}

void AddedRulesState::order(int from, int to) {
    // A row dropped where it was writes nothing.
    if (from != to) {
        m_container.notifier(globalRulesProvider)->order(from, to);
    }
}

void AddedRulesState::select(QSet<QString> next) {
    // An equal set stops here, so clearing an empty selection sends no signal.
    if (next != m_selected) {
        m_selected = std::move(next);
        m_rows->setSelected(m_selected);
        emit selectedChanged();
    }
}

void AddedRulesState::toggle(const QString& id) {
    QSet<QString> next = m_selected;
    // remove() tells whether the id was there; if not, it is added.
    if (!next.remove(id)) {
        next.insert(id);
    }
    select(std::move(next));
}

void AddedRulesState::selectAll() {
    QSet<QString> all;
    for (const int64_t id : ids()) {
        all.insert(QString::number(id));
    }
    // With rules 1, 2 and 3, a selection of 1 and 2 grows to all three, and the next call empties
    // it.
    select(m_selected == all ? QSet<QString>{} : all);
}

void AddedRulesState::clearSelection() {
    select({});
}

void AddedRulesState::deleteSelected() {
    runUnawaited(deleteSelectedAwaited());
}

QCoro::Task<void> AddedRulesState::deleteSelectedAwaited() {
    QPointer<AddedRulesState> self(this);
    if (m_selected.isEmpty()) {
        co_return;
    }
    const AppLocalizations& l = currentAppLocalizations();
    auto asking = globalState().showMessage(l.deleteMultipTip(l.rule()));
    const std::optional<bool> answer = co_await std::move(asking);
    // Both "no" and a question closed without an answer leave the rules alone; the page may also
    // have gone while it was open.
    if (answer != true || !self) {
        co_return;
    }
    std::set<int64_t> doomed;
    // Read after the answer, so a selection changed in the meantime counts as it is now.
    for (const QString& id : std::as_const(m_selected)) {
        doomed.insert(id.toLongLong());
    }
    m_container.notifier(globalRulesProvider)->delAll(doomed);
    // Ids of deleted rules left in the set would keep the page in selecting mode.
    clearSelection();
}

} // namespace app::settings
