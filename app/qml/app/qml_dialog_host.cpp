/*
 * Turns a request for a dialog, page or file picker into a numbered signal for QML and matches the
 * answer that comes back under that number. Dialogs and pages wait in m_open on a completer, file
 * pickers in m_openFiles on a callback; one counter numbers both. An entry leaves its list before
 * it is answered, so a late or repeated answer finds nothing and is ignored.
 */
#include "qml_dialog_host.h"

#include "common/base/errors.h"
#include "providers/qml/page_table.h"

#include <QJSValue>

namespace app {

QmlDialogHost::QmlDialogHost(QObject* parent)
    : QObject(parent) {}

QmlDialogHost::~QmlDialogHost() {
    // Whoever still waits hears that the dialog went without an answer.
    const auto open = std::exchange(m_open, {});
    // The members are already empty here, so a waiter that resumes and calls back into the host
    // cannot change the list being walked.
    for (auto completer : open) {
        completer.complete(std::nullopt);
    }
    const auto files = std::exchange(m_openFiles, {});
    for (const Answer& done : files) {
        done(std::nullopt);
    }
}

QCoro::Task<std::optional<QVariant>> QmlDialogHost::showDialog(CommonDialogRequest request) {
    const int id = ++m_nextId;
    Completer<std::optional<QVariant>> answer;
    // Stored before the signal goes out: a directly connected handler may answer or fail inside
    // the emit, and without the entry that answer would be lost and the await below would never
    // end.
    m_open.insert(id, answer);
    emit dialogRequested(id, request.component, request.properties, request.dismissible,
                         request.filter);
    co_return co_await answer;
}

QCoro::Task<std::optional<bool>> QmlDialogHost::showMessage(MessageRequest request) {
    // cancelable tells a request without a cancel text from one whose text is empty, since both
    // pass an empty cancelText.
    const QVariantMap properties{
        {QStringLiteral("title"), request.title},
        {QStringLiteral("message"), request.message},
        {QStringLiteral("confirmText"), request.confirmText},
        {QStringLiteral("cancelText"), request.cancelText.value_or(QString())},
        {QStringLiteral("cancelable"), request.cancelText.has_value()}};
    auto shown = showDialog({kMessageDialog, properties, request.dismissible, true});
    const std::optional<QVariant> answer = co_await shown;
    // A dismissal stays apart from an explicit false.
    if (!answer) {
        co_return std::nullopt;
    }
    co_return answer->toBool();
}

QCoro::Task<std::optional<QVariant>> QmlDialogHost::showPage(PageRequest request) {
    const QUrl page = PageTable::url(request.key);
    // An unknown key fails before a number is taken, so no entry is left waiting; the error
    // reaches whoever awaits the task.
    if (page.isEmpty()) {
        throw StateError(QStringLiteral("This build has no page \"%1\"").arg(request.key));
    }
    const int id = ++m_nextId;
    Completer<std::optional<QVariant>> answer;
    m_open.insert(id, answer);
    emit pageRequested(id, page, request.properties, request.extended);
    co_return co_await answer;
}

std::optional<Completer<std::optional<QVariant>>> QmlDialogHost::take(int id) {
    auto it = m_open.find(id);
    if (it == m_open.end()) {
        return std::nullopt;
    }
    Completer<std::optional<QVariant>> completer = *it;
    m_open.erase(it);
    return completer;
}

void QmlDialogHost::answer(int id, const QVariant& value) {
    auto taken = take(id);
    if (!taken) {
        return;
    }
    Completer<std::optional<QVariant>> completer = *taken;
    QVariant plain = value;
    // A QVariant that wraps a JavaScript undefined is itself valid, so it must be unwrapped before
    // the isValid() check for a dismissal to be seen.
    if (plain.metaType() == QMetaType::fromType<QJSValue>()) {
        plain = plain.value<QJSValue>().toVariant();
    }
    if (!plain.isValid()) {
        completer.complete(std::nullopt);
    } else {
        completer.complete(plain);
    }
}

void QmlDialogHost::pickOpenFile(const QString& folder, const QStringList& nameFilters,
                                 Answer done) {
    const int id = ++m_nextId;
    m_openFiles.insert(id, std::move(done));
    emit fileDialogRequested(id, false, QUrl::fromLocalFile(folder), nameFilters, QString());
}

void QmlDialogHost::pickSavePath(const QString& folder, const QString& name, Answer done) {
    const int id = ++m_nextId;
    m_openFiles.insert(id, std::move(done));
    emit fileDialogRequested(id, true, QUrl::fromLocalFile(folder), {}, name);
}

void QmlDialogHost::answerFile(int id, const QUrl& file) {
    const auto it = m_openFiles.find(id);
    if (it == m_openFiles.end()) {
        return;
    }
    // Copied out because the erase destroys the stored callback, which may itself open another
    // picker.
    const Answer done = *it;
    m_openFiles.erase(it);
    // Only a file on this machine is a path the pickers can use.
    if (file.isEmpty() || !file.isLocalFile()) {
        done(std::nullopt);
    } else {
        done(file.toLocalFile());
    }
}

void QmlDialogHost::fail(int id, const QString& reason) {
    auto taken = take(id);
    if (!taken) {
        return;
    }
    taken->completeError(std::make_exception_ptr(
        StateError(QStringLiteral("The dialog could not be shown: ") + reason)));
}

} // namespace app
