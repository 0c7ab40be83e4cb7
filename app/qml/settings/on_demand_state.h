#pragma once

// The excluded Wi-Fi names of the on-demand page: the list itself in the settings (every change
// written at once), and the page's selection kept in the multi-select provider under a key the
// page makes once, so each open page has its own.

#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace app::settings {

class OnDemandState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList names READ names NOTIFY namesChanged)
    Q_PROPERTY(QStringList selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectedChanged)

public:
    explicit OnDemandState(QObject* parent = nullptr);
    explicit OnDemandState(ProviderContainer& container, QObject* parent = nullptr);

    QStringList names() const;
    QStringList selected() const;
    bool selecting() const { return !selected().isEmpty(); }
    QString selectionKey() const { return m_key; }

    // The dialog's check of a name (editing: the name being edited, "" when adding).
    Q_INVOKABLE QString error(const QString& text, const QString& editing) const;
    // Adds, or replaces `editing`: repeated names dropped, the edited name removed, the text
    // appended last. Nothing for an invalid text or an unchanged edit.
    Q_INVOKABLE void addOrUpdate(const QString& text, const QString& editing);
    // Moves one name from its index to `to`, the index it has after the removal.
    Q_INVOKABLE void reorder(int from, int to);
    Q_INVOKABLE void toggle(const QString& name);
    // Every name, or none when every name was selected.
    Q_INVOKABLE void selectAll();
    // Removes every selected name at once and clears the selection.
    Q_INVOKABLE void deleteSelected();

signals:
    void namesChanged();
    void selectedChanged();

private:
    void write(const QStringList& names);
    void select(const QSet<QString>& selection);

    ProviderContainer& m_container;
    QString m_key;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::settings
