/*
 * Turns the result of an update check into dialog text and runs the prompt up to its answer. The
 * result is first reduced to a presentation, then the coordinator admits the version, and only
 * then is the dialog opened and awaited. Mandatory and optional prompts open the page through the
 * same launch function, which also tells the user of a failure.
 */
#include "controller/hosted_update_dialog.h"

#include "controller/global_state.h"
#include "l10n/l10n.h"

namespace app {

namespace {
const QUrl kUpdateDialog(QStringLiteral("qrc:/qt/qml/Lumeri/Account/ClientUpdateDialog.qml"));
} // namespace

std::optional<HostedUpdatePresentation>
hostedUpdatePresentation(const QString& currentVersion, const HostedClientUpdateResult& result) {
    if (result.status != HostedClientUpdateStatus::updateAvailable || !result.version) {
        return std::nullopt;
    }
    const QUrl download(result.version->downloadUrl.trimmed(), QUrl::StrictMode);
    if (!download.isValid() || download.scheme() != u"https" || download.host().isEmpty()) {
        return std::nullopt;
    }
    const auto& t = currentAppLocalizations();
    HostedUpdatePresentation p;
    p.version = result.version->version.trimmed();
    p.download = download;
    p.mandatory = result.mandatory;
    p.heading = t.hostedLatestVersion() + QStringLiteral(": ") + result.version->version;
    p.details = t.hostedCurrentVersion() + QStringLiteral(": ") + currentVersion;
    const QString changelog = result.version->changelog.trimmed();
    // A changelog of blanks only is empty after trimming, so no heading appears without text under
    // it.
    if (!changelog.isEmpty()) {
        p.details += QStringLiteral("\n\n") + currentAppLocalizations().hostedUpdateChangelog() +
                     QStringLiteral("\n") + changelog;
    }
    return p;
}

void launchHostedClientDownload(const QUrl& download) {
    // A refused open and an exception both end as false and give the same notice; nothing thrown
    // by openExternal reaches the dialog's button.
    bool opened = false;
    try {
        opened = globalState().openExternal(download);
    } catch (...) {
        opened = false;
    }
    if (!opened) {
        globalState().showNotifier(currentAppLocalizations().networkException());
    }
}

QCoro::Task<void> showHostedClientUpdateDialog(QString currentVersion,
                                               HostedClientUpdateResult result,
                                               bool allowPreviouslyPresented) {
    const auto presentation = hostedUpdatePresentation(currentVersion, result);
    if (!presentation) {
        co_return;
    }
    auto& coordinator = hostedClientUpdateCoordinator();
    const QString version = result.version->version;
    // A mandatory update passes like a check the user asked for, so having been shown before does
    // not hold it back.
    if (!coordinator.beginPresentation(version,
                                       allowPreviouslyPresented || presentation->mandatory)) {
        co_return;
    }
    // However the prompt ends, the version is no longer being presented.
    struct EndPresentation {
        HostedClientUpdateCoordinator& coordinator;
        QString version;
        ~EndPresentation() { coordinator.endPresentation(version); }
    } end{coordinator, version};
    // The dialog receives a plain pointer to this object, so it has to stay in the frame until the
    // answer is in.
    HostedUpdateDownload download(presentation->download);
    DialogOptions options;
    options.dismissible = !presentation->mandatory;
    auto dialog = globalState().showCommonDialog(
        kUpdateDialog,
        {{QStringLiteral("heading"), presentation->heading},
         {QStringLiteral("details"), presentation->details},
         {QStringLiteral("mandatory"), presentation->mandatory},
         {QStringLiteral("download"), QVariant::fromValue<QObject*>(&download)}},
        options);
    const auto answer = co_await std::move(dialog);
    // The optional dialog closes with true on "Go to download"; the mandatory one downloads
    // through its handle and stays.
    if (!presentation->mandatory && answer && answer->toBool()) {
        download.launch();
    }
}

} // namespace app
