#pragma once

// The one presentation of a client-update check in hosted mode: a dialog that offers the
// download of a newer client, which a mandatory update keeps on screen for good. The update
// coordinator makes sure only one prompt is open and that an automatic check shows a version
// once per run. The client opens the download page; it downloads and runs nothing itself.

#include "hosted/session/hosted_client_update.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace app {

// What the dialog shows, or none when a result offers nothing to show: only an available update
// with version information and an https download address with a host.
struct HostedUpdatePresentation {
    QString version;
    QUrl download;
    QString heading; // "Latest version: 2.0"
    QString details; // the current version, then the changelog under "What's new:"
    bool mandatory = false;
    bool operator==(const HostedUpdatePresentation&) const = default;
};
std::optional<HostedUpdatePresentation>
hostedUpdatePresentation(const QString& currentVersion, const HostedClientUpdateResult& result);

// Shows the dialog for result unless there is nothing to show or the coordinator refuses
// (another prompt open, the version already shown this run and the check was automatic).
// allowPreviouslyPresented: the user asked for the check. Completes when the prompt is over.
QCoro::Task<void> showHostedClientUpdateDialog(QString currentVersion,
                                               HostedClientUpdateResult result,
                                               bool allowPreviouslyPresented = false);

// Opens the download page; a failure is told as the network-exception notice.
void launchHostedClientDownload(const QUrl& download);

// The dialog's handle on the download, for its "Go to download" button.
class HostedUpdateDownload : public QObject {
    Q_OBJECT
public:
    explicit HostedUpdateDownload(QUrl url, QObject* parent = nullptr)
        : QObject(parent)
        , m_url(std::move(url)) {}
    Q_INVOKABLE void launch() const { launchHostedClientDownload(m_url); }

private:
    QUrl m_url;
};

} // namespace app
