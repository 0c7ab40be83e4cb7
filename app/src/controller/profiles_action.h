#pragma once

// The profile commands: adding a profile from a URL, a picked file or a QR code, storing and
// deleting profiles with their files, updating them from their URLs (one, or all that are due),
// and the current profile's proxy selections.

#include "common/async/completer.h"
#include "controller/execution_marks.h"
#include "models/profile.h"
#include "models/services.h"
#include "providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class RuntimeLifecycle;

// The window the profile commands work in: the desktop's pickers and the root navigator. The
// composition root installs it (setProfilesWindow); tests install recording ones.
class ProfilesWindow {
public:
    virtual ~ProfilesWindow() = default;
    // The path of a picked file; none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile() = 0;
    // The text of a QR code in a picked image when it is a URL; none when nothing was picked;
    // fails with "Please upload a valid QR code" otherwise.
    virtual QCoro::Task<std::optional<QString>> pickQrCode() = 0;
    // Returns the root navigator to its first page, closing the dialogs and sheets on the way.
    virtual void popToRoot() = 0;
};
void setProfilesWindow(std::shared_ptr<ProfilesWindow> window);

class ProfilesAction {
public:
    explicit ProfilesAction(ProviderContainer& container);
    ~ProfilesAction();

    // The hosted subscription's downloader; hostedSubscriptionDownloader() until set.
    void setSubscriptionDownloader(ProfileDownloader downloader) {
        m_subscriptionDownloader = std::move(downloader);
    }

    // Only http and https links with a host are downloaded; anything else is refused with
    // "Please input a valid profile URL" before a request is made.
    QCoro::Task<void> addProfileFormURL(QString url);
    QCoro::Task<void> addProfileFormFile();
    QCoro::Task<void> addProfileFormQrCode();
    // Stores the profile; the first one becomes current.
    void putProfile(const Profile& profile);
    QCoro::Task<void> deleteProfile(int64_t id);
    // Deletes the profile's file and asks the core to delete its providers' folder.
    QCoro::Task<void> clearEffect(int64_t id);
    // Downloads the profile again from its URL and stores it; the current one is applied after
    // a quiet time, unless the node refresh it runs for applies by itself. Fails with the
    // download's or the validation's error.
    QCoro::Task<void> updateProfile(Profile profile, bool showLoading = false,
                                    ExecutionMarks marks = {});
    // Updates every due profile with a URL, one after another, outside hosted mode. Never fails.
    QCoro::Task<void> autoUpdateProfiles();

    // The current profile's selection of group; nothing is written when it is already so.
    void updateCurrentSelectedMap(const QString& group, const QString& proxy);

    // --- hosted subscription ---

    // Turns the account's subscription (an https link) into the one hosted profile: found again
    // by its label, its link, or the link's host and path; downloaded, rewritten with the IP
    // pool, stored with an empty URL and auto-update off, applied when it is or becomes current.
    // Any failure puts the profile list, every profile file and the current id back as they
    // were. Callers of the same link and name share one run; a node refresh asked for during a
    // plain run gets one forced run after it.
    QCoro::Task<Profile> syncHostedProfile(QString displayName, QString url,
                                           ExecutionMarks marks = {});
    QCoro::Task<Profile> syncHostedProfileForNodeRefresh(QString displayName, QString url);
    QCoro::Task<Profile> syncHostedProfileWith(QString displayName, QString url,
                                               bool forceIpPoolRefresh);
    // The plain update of a hosted profile with a fresh IP pool, applied at once when current.
    QCoro::Task<void> updateProfileForNodeRefresh(Profile profile);

private:
    QCoro::Task<Profile> startHostedSync(bool force, QString displayName, QString key, QString url);
    QCoro::Task<void> runHostedSync(bool force, QString displayName, QString url,
                                    Completer<Profile> done);
    QCoro::Task<void> runForcedHostedSync(Completer<Profile> running, QString displayName,
                                          QString key, QString url, Completer<Profile> done);
    QCoro::Task<Profile> syncHostedProfileUnlocked(bool force, QString displayName, QString url);
    ProfileDownloader subscriptionDownloader() const;
    RuntimeLifecycle& lifecycle() const;
    // The add page's road to a new profile: the profiles page, then a loading run of step.
    QCoro::Task<void> addThroughLoadingRun(std::function<QCoro::Task<Profile>()> step);

    ProviderContainer& m_container;
    ProfileDownloader m_subscriptionDownloader;
    // Runs in flight per sync key (link, NUL, name), whether each forces an IP-pool refresh,
    // and the forced run queued behind a plain one.
    QMap<QString, Completer<Profile>> m_hostedSyncTasks;
    QMap<QString, bool> m_hostedSyncForcesRefresh;
    QMap<QString, Completer<Profile>> m_forcedHostedSyncTasks;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<ProfilesAction>> profilesActionProvider;

// Whether a profile link may be downloaded: http or https with a host.
bool isProfileDownloadUrl(const QString& url);

} // namespace app
