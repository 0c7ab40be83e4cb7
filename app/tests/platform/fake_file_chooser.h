/*
 * Stands in for the portal's file dialog on a test bus. A call to either slot records its
 * arguments, returns the path of a request object at once, and shortly afterwards sends the
 * Response signal from that path. A test sets the answer beforehand and reads the recorded call
 * afterwards.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

namespace app::test {

// The desktop portal's file chooser: it answers each question on the request object the caller
// named by its token, as the portal does, with the code and file it is given.
class FakeFileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    explicit FakeFileChooser(QDBusConnection bus)
        : m_bus(std::move(bus)) {}

    // The answer to give: code goes out unchanged, and an empty uri leaves "uris" out of the
    // results. The fields after these two hold the latest call only.
    uint code = 0;
    QString uri;
    QString method;
    QString parentWindow;
    QString title;
    QVariantMap options;

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& parent, const QString& caption,
                             const QVariantMap& given, const QDBusMessage& message) {
        return answer(QStringLiteral("OpenFile"), parent, caption, given, message);
    }
    QDBusObjectPath SaveFile(const QString& parent, const QString& caption,
                             const QVariantMap& given, const QDBusMessage& message) {
        return answer(QStringLiteral("SaveFile"), parent, caption, given, message);
    }

private:
    QDBusObjectPath answer(const QString& name, const QString& parent, const QString& caption,
                           const QVariantMap& given, const QDBusMessage& message) {
        method = name;
        parentWindow = parent;
        title = caption;
        options = given;
        // The caller's unique bus name loses its colon and its dots become underscores: ":1.42"
        // with token "t1" ends in "request/1_42/t1".
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") +
                             message.service().mid(1).replace('.', '_') + '/' +
                             given.value(QStringLiteral("handle_token")).toString();
        // The delay lets the method's reply leave before the signal. code and uri are read when
        // the timer fires, not when the call came in, and destroying this object cancels the
        // answer.
        QTimer::singleShot(20, this, [this, path] {
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (!uri.isEmpty()) {
                results.insert(QStringLiteral("uris"), QStringList{uri});
            }
            response << code << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

} // namespace app::test
