#pragma once

// The scripts page's state: the scripts by name, the one selected, and the editor's road. The
// editor opens with the script's text (or the template) and its leave and save come back here:
// a changed text asks before it is dropped; a save checks the name (asking for one when empty,
// refusing one another script has) before anything is written, so a refused name or a declined
// save leaves the file and the record as they were.

#include "kit/item_rows_model.h"
#include "models/script.h"
#include "providers/container.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace app::settings {

class ScriptsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The rows in stored order: each item {id (decimal text), label}, keyed by the id, the
    // selected one marked.
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY scriptsChanged)
    // The selected script's id, "" when none.
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)

public:
    static QString templateText();

    explicit ScriptsState(QObject* parent = nullptr);
    explicit ScriptsState(ProviderContainer& container, QObject* parent = nullptr);

    kit::ItemRowsModel* model() const { return m_rows; }
    int count() const { return m_rows->count(); }
    // Every row's item (tests).
    QVariantList scripts() const;
    QString selected() const { return m_selected ? QString::number(*m_selected) : QString(); }

    // Selects the script, or clears the selection when it is the selected one.
    Q_INVOKABLE void select(const QString& id);
    Q_INVOKABLE void clearSelection();
    // The name dialog's message for the text, "" when it may be taken.
    Q_INVOKABLE QString nameError(const QString& text) const;

    // Reads the script's text (the template for none or a missing file), then editorReady.
    Q_INVOKABLE void openEditor(const QString& id);
    // The editor asks to close with its title and text: closeEditor when it may.
    Q_INVOKABLE void leave(const QString& title, const QString& text);
    // The editor's save: closeEditor once stored.
    Q_INVOKABLE void save(const QString& title, const QString& text);
    // Asks, then deletes the selected script and its file.
    Q_INVOKABLE void deleteSelected();

    // The same roads, awaited (tests): whether the editor closes.
    QCoro::Task<bool> leaveAwaited(QString title, QString text);
    QCoro::Task<bool> saveAwaited(QString title, QString text);
    QCoro::Task<void> openEditorAwaited(std::optional<int64_t> id);
    QCoro::Task<void> deleteSelectedAwaited();

signals:
    void scriptsChanged();
    void selectedChanged();
    void editorReady(const QString& title, const QString& content);
    void closeEditor();

private:
    std::vector<Script> list() const;
    const Script* find(int64_t id) const;

    ProviderContainer& m_container;
    kit::ItemRows<Script>* m_rows;
    std::optional<int64_t> m_selected;
    // The open editor's script (none for a new one) and the text it opened with.
    std::optional<Script> m_editing;
    QString m_openedText;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app::settings
