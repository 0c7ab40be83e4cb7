#pragma once

// The application root's dialog host: GlobalState's dialogs and pages, opened on the root page
// stack by Main.qml (the kit's one dialog presentation, the page table's pages) and answered back
// here; and the open and save
// dialogs of the desktop's pickers where the desktop offers none, which Main.qml opens as the
// kit's file dialog.

#include "common/async/completer.h"
#include "manager/user_feedback.h"
#include "platform/file_picker.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

namespace app {

class QmlDialogHost final : public QObject, public DialogHost, public platform::FilePicker {
    Q_OBJECT

public:
    static inline const QUrl kMessageDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/App/MessageDialog.qml"));

    explicit QmlDialogHost(QObject* parent = nullptr);
    ~QmlDialogHost() override;

    QCoro::Task<std::optional<QVariant>> showDialog(CommonDialogRequest request) override;
    QCoro::Task<std::optional<bool>> showMessage(MessageRequest request) override;
    QCoro::Task<std::optional<QVariant>> showPage(PageRequest request) override;
    void showFirstPage() override { emit firstPageRequested(); }

    // The dialog closed with value (undefined: dismissed, no answer).
    Q_INVOKABLE void answer(int id, const QVariant& value);
    // The dialog could not be shown.
    Q_INVOKABLE void fail(int id, const QString& reason);
    // How many dialogs wait for their answer.
    int openCount() const { return int(m_open.size()); }

    void pickOpenFile(const QString& folder, const QStringList& nameFilters, Answer done) override;
    void pickSavePath(const QString& folder, const QString& name, Answer done) override;
    // The file dialog closed on file; an empty URL: cancelled.
    Q_INVOKABLE void answerFile(int id, const QUrl& file);

signals:
    void dialogRequested(int id, const QUrl& component, const QVariantMap& properties,
                         bool dismissible, bool filter);
    // A page of the page table for the root's page stack; answered like a dialog.
    void pageRequested(int id, const QUrl& page, const QVariantMap& properties, bool extended);
    // Every dialog, sheet and page above the root page stack's first page is to close.
    void firstPageRequested();
    // save: a save dialog proposing name in folder; else an open dialog for one existing file.
    void fileDialogRequested(int id, bool save, const QUrl& folder, const QStringList& nameFilters,
                             const QString& name);

private:
    // The open dialog's answer, taken out of the list; none for an id already answered.
    std::optional<Completer<std::optional<QVariant>>> take(int id);

    int m_nextId = 0;
    QHash<int, Completer<std::optional<QVariant>>> m_open;
    QHash<int, Answer> m_openFiles;
};

} // namespace app
