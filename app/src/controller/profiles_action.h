#pragma once

// The profile commands: adding a profile from a URL, a picked file or a QR code, storing and
// deleting profiles with their files, updating them from their URLs (one, or all that are due),
// and the current profile's proxy selections.

#include "controller/execution_marks.h"
#include "models/profile.h"
#include "providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class RuntimeLifecycle;

// The desktop's pickers; null members pick nothing.
struct ProfilePickers {
    // The path of a picked file; none when the user cancelled.
    std::function<QCoro::Task<std::optional<QString>>()> pickFile;
    // The text of a QR code in a picked image when it is a URL; none when nothing was picked;
    // fails with "Please upload a valid QR code" otherwise.
    std::function<QCoro::Task<std::optional<QString>>()> pickQrCode;
    // Returns the root navigator to its first page (closing dialogs on the way).
    std::function<void()> popToRoot;
};

class ProfilesAction {
public:
    explicit ProfilesAction(ProviderContainer& container);

    void setPickers(ProfilePickers pickers) { m_pickers = std::move(pickers); }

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

private:
    RuntimeLifecycle& lifecycle() const;
    // The add page's road to a new profile: the profiles page, then a loading run of step.
    QCoro::Task<void> addThroughLoadingRun(std::function<QCoro::Task<Profile>()> step);

    ProviderContainer& m_container;
    ProfilePickers m_pickers;
};

extern const Provider<std::shared_ptr<ProfilesAction>> profilesActionProvider;

// Whether a profile link may be downloaded: http or https with a host.
bool isProfileDownloadUrl(const QString& url);

} // namespace app
