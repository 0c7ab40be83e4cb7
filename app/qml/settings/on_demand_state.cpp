/*
 * Edits the excluded Wi-Fi names and the page's selection, both held in the provider container and
 * neither cached here. An edit reads the current list or set, builds a changed copy and passes it
 * whole to the notifier through write() or select(). The listeners set up in the constructor turn
 * the resulting changes into signals, so the edits emit nothing themselves.
 */
#include "settings/on_demand_state.h"

#include "common/base/utils.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "settings/setting_rules.h"

namespace app::settings {

OnDemandState::OnDemandState(QObject* parent)
    : OnDemandState(qmlContainer(), parent) {}

OnDemandState::OnDemandState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_key(QStringLiteral("onDemand-") + Utils::id()) {
    m_subscriptions.push_back(
        m_container.listen(excludeSSIDsProvider, [this](const QStringList&, const QStringList&) {
            emit namesChanged();
        }));
    m_subscriptions.push_back(m_container.listen(
        itemsProvider(m_key),
        [this](const QSet<QString>&, const QSet<QString>&) { emit selectedChanged(); }));
}

QStringList OnDemandState::names() const {
    return m_container.read(excludeSSIDsProvider);
}

QStringList OnDemandState::selected() const {
    const QSet<QString>& selection = m_container.read(itemsProvider(m_key));
    QStringList shown;
    // A selected name that has left the list is skipped, and the result follows the list's order,
    // since a QSet has none.
    for (const QString& name : names()) {
        if (selection.contains(name)) {
            shown.append(name);
        }
    }
    return shown;
}

QString OnDemandState::error(const QString& text, const QString& editing) const {
    return ssidError(text, names(), editing);
}

void OnDemandState::addOrUpdate(const QString& text, const QString& editing) {
    if (!error(text, editing).isEmpty() || text.size() > kSsidMaxLength || text == editing) {
        return;
    }
    QStringList next;
    for (const QString& name : names()) {
        // Editing b to d in the list a, b, c keeps a and c here, then d is appended.
        if (name != editing && !next.contains(name)) {
            next.append(name);
        }
    }
    next.append(text);
    write(next);
}

void OnDemandState::reorder(int from, int to) {
    QStringList next = names();
    if (from < 0 || from >= next.size() || to < 0 || to >= next.size() || from == to) {
        return;
    }
    // Moving index 0 to 2 in a, b, c: takeAt leaves b, c and the insert at 2 gives b, c, a. Both
    // indexes are checked first because takeAt needs a valid one.
    const QString name = next.takeAt(from);
    next.insert(to, name);
    write(next);
}

void OnDemandState::toggle(const QString& name) {
    QSet<QString> selection = m_container.read(itemsProvider(m_key));
    // remove() returns false when the name was not in the set, which is the case where it has to
    // be added.
    if (!selection.remove(name)) {
        selection.insert(name);
    }
    select(selection);
}

void OnDemandState::selectAll() {
    const QStringList all = names();
    if (selected().size() == all.size()) {
        select({});
    } else {
        select(QSet<QString>(all.begin(), all.end()));
    }
}

void OnDemandState::deleteSelected() {
    const QSet<QString> selection = m_container.read(itemsProvider(m_key));
    QStringList next = names();
    next.removeIf([&](const QString& name) { return selection.contains(name); });
    write(next);
    select({});
}

void OnDemandState::write(const QStringList& names) {
    m_container.notifier(excludeSSIDsProvider)->setState(names);
}

void OnDemandState::select(const QSet<QString>& selection) {
    m_container.notifier(itemsProvider(m_key))->setState(selection);
}

} // namespace app::settings
