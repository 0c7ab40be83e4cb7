#pragma once

// What the start-up error screen shows of a fatal-error report, and its copy for the support
// team. Needs no provider, catalogue or theme manager: it runs in the bare frame.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace app::shell {

class InitErrorReport : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString error MEMBER m_error NOTIFY changed)
    Q_PROPERTY(QString stackTrace MEMBER m_stackTrace NOTIFY changed)
    // Empty when no diagnostics folder could be written.
    Q_PROPERTY(QString logPath MEMBER m_logPath NOTIFY changed)
    Q_PROPERTY(QString errorId MEMBER m_errorId NOTIFY changed)
    Q_PROPERTY(QString userMessage READ userMessage NOTIFY changed)
    Q_PROPERTY(QString copyText READ copyText NOTIFY changed)

public:
    using QObject::QObject;

    QString userMessage() const;
    QString copyText() const;
    // Puts copyText on the clipboard as plain text.
    Q_INVOKABLE void copy() const;

signals:
    // One signal: the fields are set once as the screen is built, and both texts read them all.
    void changed();

private:
    QString m_error;
    QString m_stackTrace;
    QString m_logPath;
    QString m_errorId;
};

} // namespace app::shell
