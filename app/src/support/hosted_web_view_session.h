#pragma once

// The cross-platform web session of the hosted screens. The desktop shows every hosted page
// through HostedWindowsWebViewSession; this one is made and listened to by the support chat but
// never gets a view here, so a preparation ends in its error state and it never becomes ready.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace app {

// The type of a picked image by its name's last extension, "application/octet-stream" when it is
// none of the known image kinds.
QString hostedImageMimeType(const QString& fileName);

class HostedWebViewSession final : public QObject {
    Q_OBJECT

public:
    using Rule = std::function<bool(const QUrl&)>;
    explicit HostedWebViewSession(bool enableImageUploads = false, Rule isAllowedUri = {},
                                  QObject* parent = nullptr);

    // Never fails; a closed session ignores it.
    void prepare(const QUrl& uri, Rule isAllowedUri = {});
    bool isReady() const { return false; }
    const std::optional<QString>& error() const { return m_error; }
    bool enableImageUploads() const { return m_enableImageUploads; }
    bool closed() const { return m_closed; }
    void dispose();

signals:
    void changed();

private:
    bool allows(const QUrl& uri) const;
    void notify();

    bool m_enableImageUploads;
    Rule m_isAllowedUri;
    std::optional<QUrl> m_requestedUri;
    std::optional<QString> m_error;
    int m_generation = 0;
    bool m_closed = false;
};

} // namespace app
