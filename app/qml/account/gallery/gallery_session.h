#pragma once

// The account gallery's fixture: a hosted session over an in-process panel with canned answers,
// in one of a few situations (signed out, a failed sign-in, an active or expired plan, an
// account that could not load), which the account screens of a gallery page then show.

#include "hosted/session/hosted_session_controller.h"

#include <QTemporaryDir>
#include <QUrl>

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>
#include <memory>

namespace app::account::gallery {

class GallerySession : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // "signedOut", "loginFailed", "active", "expired", "noPlan", "noTickets", "restoring", "chat",
    // "chatUnsupported", "orlest" (consent and recent codes) or "orlestNew".
    Q_PROPERTY(QString scenario MEMBER m_scenario NOTIFY readyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The support chat's prepared address (the "chat" and "chatUnsupported" situations).
    Q_PROPERTY(QUrl chatUri READ chatUri NOTIFY readyChanged)

public:
    explicit GallerySession(QObject* parent = nullptr);
    ~GallerySession() override;

    bool ready() const { return m_ready; }
    QUrl chatUri() const { return m_chatUri; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void readyChanged();

private:
    QCoro::Task<void> prepare();

    QString m_scenario = QStringLiteral("active");
    bool m_ready = false;
    std::shared_ptr<HostedSessionController> m_session;
    // The chat's controller on a view that opens nothing, and the site identifier over a
    // scratch preference file.
    std::unique_ptr<QObject> m_chat;
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::shared_ptr<void> m_identifier;
    QUrl m_chatUri;
};

} // namespace app::account::gallery
