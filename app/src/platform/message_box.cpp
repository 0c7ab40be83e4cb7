/*
 * Sends an error text either to a non-modal dialog or to standard error, as messageBoxRoute
 * decides anew for each call. Both ways hand copies of the strings to a later task, so the
 * caller's own need not outlive the call.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThreadPool>
#include <cstdio>

namespace app::platform {

MessageBoxRoute messageBoxRoute() {
    // The cast also gives null when no application object exists.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return MessageBoxRoute::standardError;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal") {
        return MessageBoxRoute::standardError;
    }
    return MessageBoxRoute::dialog;
}

void showErrorMessageBox(const QString& title, const QString& message) {
    if (messageBoxRoute() == MessageBoxRoute::standardError) {
        // A worker writes it, so that a stalled stream never holds up the caller.
        QThreadPool::globalInstance()->start([title, message] {
            const QByteArray bytes = (title + u'\n' + message + u'\n').toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
            std::fflush(stderr);
        });
        return;
    }
    // Widgets may be created only in the application's thread, so the box is built there,
    // whichever thread calls.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [title, message] {
            auto* box = new QMessageBox(QMessageBox::Critical, title, message, QMessageBox::Ok);
            // The box has no owner to delete it, so it deletes itself on closing.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setModal(false);
            box->setWindowFlag(Qt::WindowStaysOnTopHint);
            box->show();
            box->raise();
            box->activateWindow();
        },
        Qt::QueuedConnection);
}

} // namespace app::platform
