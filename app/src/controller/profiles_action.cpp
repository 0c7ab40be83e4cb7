/*
 * Changes the profile list and the current profile id, both held in providers and read from the
 * container at each use. The URL, file and QR commands end in addThroughLoadingRun, which runs a
 * step that makes the Profile and hands the result to putProfile; they need setProfilesWindow to
 * have been called before. deleteProfile settles the list and the current id itself and leaves the
 * files to an unawaited clearEffect. updateProfile stores a profile before and after its download,
 * and autoUpdateProfiles calls it for the profiles that are due.
 */
#include "controller/profiles_action.h"

#include "common/async/future.h"
#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "config/config_manager.h"
#include "controller/action_support.h"
#include "controller/global_state.h"
#include "core/core_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/ip_pool.h"
#include "hosted/subscription/ip_pool_rewrite.h"
#include "hosted/subscription/node_visibility.h"
#include "l10n/l10n.h"
#include "providers/app/clock.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace app {

// The action keeps a reference to this container, not a copy, so the container has to outlive it.
// deleteProfile reads this provider to get an owning pointer to the action.
const Provider<std::shared_ptr<ProfilesAction>>
    profilesActionProvider("profilesActionProvider", [](Ref& ref) {
        return std::make_shared<ProfilesAction>(ref.container());
    });

// Strict parsing refuses malformed text that Qt's tolerant mode would repair. A link with the ftp
// scheme fails on the scheme, and one with https but no host fails on the host.
bool isProfileDownloadUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

namespace {
// Shared by every ProfilesAction, since it belongs to the process and not to a container.
ServiceSlot<std::shared_ptr<ProfilesWindow>> profilesWindowSlot("profiles window");
} // namespace

void setProfilesWindow(std::shared_ptr<ProfilesWindow> window) {
    profilesWindowSlot.install(std::move(window));
}

ProfilesAction::ProfilesAction(ProviderContainer& container)
    : m_container(container) {}

// Hosted sync coroutines may still be suspended here. They hold a weak pointer to this flag and
// test it before they touch the members again.
ProfilesAction::~ProfilesAction() {
    *m_alive = false;
}

RuntimeLifecycle& ProfilesAction::lifecycle() const {
    return *m_container.read(runtimeLifecycleProvider);
}

// The navigation comes first, so the loading run starts with the profiles page in front and no
// dialog left over it.
QCoro::Task<void> ProfilesAction::addThroughLoadingRun(std::function<QCoro::Task<Profile>()> step) {
    profilesWindowSlot.require()->popToRoot();
    m_container.notifier(currentPageLabelProvider)->toProfiles();
    LoadingRunOptions options;
    options.title = currentAppLocalizations().addProfile();
    auto running = globalState().loadingRun(std::move(step), LoadingTag::profiles, options);
    const std::optional<Profile> added = co_await std::move(running);
    // An empty result means the run produced no profile, so the list and the current id stay as
    // they are.
    if (added) {
        putProfile(*added);
    }
}

QCoro::Task<void> ProfilesAction::addProfileFormURL(QString url) {
    // The link is checked inside the step and not before it, so a refused link fails within the
    // loading run like a failed download.
    std::function<QCoro::Task<Profile>()> step = [url]() -> QCoro::Task<Profile> {
        if (!isProfileDownloadUrl(url)) {
            throw FormatError(currentAppLocalizations().profileUrlInvalidValidationDesc());
        }
        auto updating = Profile::normal(QString(), url).update();
        co_return co_await std::move(updating);
    };
    auto adding = addThroughLoadingRun(std::move(step));
    co_await std::move(adding);
}

QCoro::Task<void> ProfilesAction::addProfileFormFile() {
    std::function<QCoro::Task<std::optional<QString>>()> pick = [] {
        return profilesWindowSlot.require()->pickFile();
    };
    auto picking = globalState().safeRun(std::move(pick));
    const std::optional<std::optional<QString>> picked = co_await std::move(picking);
    // The outer optional is empty when safeRun gave no result, the inner one when the user
    // cancelled. Both end the command without a message from here.
    if (!picked || !*picked) {
        co_return;
    }
    const QString path = **picked;
    // Read inside the run, so that an unreadable file is reported like a refused one.
    std::function<QCoro::Task<Profile>()> step = [path]() -> QCoro::Task<Profile> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw StateError(QStringLiteral("The file cannot be read: ") + file.errorString());
        }
        const QByteArray bytes = file.readAll();
        // The profile is named after the file without its folder but with its extension:
        // /tmp/home.yaml gives home.yaml.
        auto saving = Profile::normal(QFileInfo(path).fileName()).saveFile(bytes);
        co_return co_await std::move(saving);
    };
    auto adding = addThroughLoadingRun(std::move(step));
    co_await std::move(adding);
}

QCoro::Task<void> ProfilesAction::addProfileFormQrCode() {
    std::function<QCoro::Task<std::optional<QString>>()> pick = [] {
        return profilesWindowSlot.require()->pickQrCode();
    };
    auto picking = globalState().safeRun(std::move(pick));
    const std::optional<std::optional<QString>> url = co_await std::move(picking);
    // The scanned text takes the same road as a typed link, so it passes isProfileDownloadUrl
    // again there.
    if (url && *url) {
        auto adding = addProfileFormURL(**url);
        co_await std::move(adding);
    }
}

// The profile is stored before its id becomes current, so the current id doesn't point at a
// missing entry. With 5 already current, putting profile 9 leaves 5 current.
void ProfilesAction::putProfile(const Profile& profile) {
    m_container.notifier(profilesProvider)->put(profile);
    if (!m_container.read(currentProfileIdProvider)) {
        m_container.notifier(currentProfileIdProvider)->setState(profile.id);
    }
}

QCoro::Task<void> ProfilesAction::deleteProfile(int64_t id) {
    m_container.notifier(profilesProvider)->del(id);
    // Left files are only disk space: a failure is a warning, never a dialog.
    runUnawaited([](std::shared_ptr<ProfilesAction> self, int64_t id) -> QCoro::Task<void> {
        try {
            auto clearing = self->clearEffect(id);
            co_await std::move(clearing);
        } catch (...) {
            logWarning(QStringLiteral("Unable to delete the files of a deleted profile: ") +
                       errorLogText(std::current_exception()));
        }
    }(m_container.read(profilesActionProvider), id));
    // An empty current id also differs from id, so this returns when nothing was current.
    if (m_container.read(currentProfileIdProvider) != id) {
        co_return;
    }
    // Read after the deletion, so the deleted profile can't be chosen again. With 3, 7 and 9
    // stored and 7 current, deleting 7 makes 3 current.
    const std::vector<Profile> remaining = m_container.read(profilesProvider);
    if (!remaining.empty()) {
        m_container.notifier(currentProfileIdProvider)->setState(remaining.front().id);
        co_return;
    }
    // The last profile is gone: the current id is emptied before the status is switched off, and
    // the caller doesn't wait for that switch.
    m_container.notifier(currentProfileIdProvider)->setState(std::nullopt);
    runUnawaited(lifecycle().updateStatus(false));
}

// A missing profile file is no error, but one that can't be removed throws before the providers'
// folder is reached.
QCoro::Task<void> ProfilesAction::clearEffect(int64_t id) {
    const AppPath& paths = modelServices().appPaths();
    auto locating = paths.getProfilePath(QString::number(id));
    const QString path = co_await std::move(locating);
    if (QFile::exists(path) && !QFile::remove(path)) {
        throw StateError(QStringLiteral("The profile file cannot be deleted"));
    }
    auto locatingProviders = paths.getProvidersDirPath(QString::number(id));
    const QString providers = co_await std::move(locatingProviders);
    auto deleting = m_container.read(coreControllerProvider)->deleteFile(providers);
    co_await std::move(deleting);
}

QCoro::Task<void> ProfilesAction::updateProfile(Profile profile, bool showLoading,
                                                ExecutionMarks marks) {
    const bool nodeRefresh = marks.hostedNodeRefresh;
    const bool suppressApply = marks.hostedNodeRefreshSuppressApply;
    auto updating = m_container.notifier(updatingKeysProvider);
    const QString key = profile.updatingKey();
    // The busy key is set only on request but cleared on both ways out, so a quiet update also
    // clears a key that was set before.
    if (showLoading) {
        updating->set(key, true);
    }
    try {
        // Stored before the download, so the caller's changes to the profile stay in the list even
        // when the download fails.
        m_container.notifier(profilesProvider)->put(profile);
        ProfileUpdateOptions options;
        options.fallbackToOriginalOnTransformFailure = !nodeRefresh;
        if (nodeRefresh) {
            const HostedVisibilitySwitches switches = currentHostedVisibilitySwitches();
            // Nodes are excluded only with both switches on and showSsNodes off. This and strict
            // are read now and copied into the transform, so a switch changed during the download
            // has no effect on it.
            const bool exclude = switches.hostedEnabled && switches.remoteSsNodeVisibilityEnabled &&
                                 !switches.showSsNodes;
            const bool strict = isHostedIpPoolEnabled();
            options.transform = [exclude, strict](QByteArray bytes) {
                return applyHostedIpPoolToSubscription(std::move(bytes), exclude, strict, true);
            };
        }
        auto downloading = profile.update(std::move(options));
        const Profile updated = co_await std::move(downloading);
        m_container.notifier(profilesProvider)->put(updated);
        // The current id is read after the download. If the user moved from profile 4 to 6 while 4
        // was loading, 4 is stored but not applied.
        if (!suppressApply && m_container.read(currentProfileIdProvider) == updated.id) {
            lifecycle().applyProfileDebounce();
        }
    } catch (...) {
        updating->set(key, false);
        throw;
    }
    updating->set(key, false);
}

QCoro::Task<void> ProfilesAction::autoUpdateProfiles() {
    if (hostedModeEnabled()) {
        co_return;
    }
    // A copy, because updateProfile changes the stored list while this loop is suspended.
    const std::vector<Profile> profiles = m_container.read(profilesProvider);
    // Microseconds become milliseconds, the unit of the dates below.
    const int64_t nowMs = m_container.read(clockProvider).nowMicros() / 1000;
    for (const Profile& profile : profiles) {
        if (!profile.autoUpdate || profile.url.isEmpty()) {
            continue;
        }
        // A missing or invalid date counts as due. Otherwise the interval must have fully passed:
        // last updated at 1,000,000 ms with one hour (3,600,000 ms), a profile is skipped at
        // 4,600,000 and updated at 4,600,001.
        if (profile.lastUpdateDate && profile.lastUpdateDate->isValid() &&
            !(profile.lastUpdateDate->toMSecsSinceEpoch() +
                  std::chrono::duration_cast<std::chrono::milliseconds>(profile.autoUpdateDuration)
                      .count() <
              nowMs)) {
            continue;
        }
        try {
            auto updating = updateProfile(profile);
            co_await std::move(updating);
        } catch (...) {
            // Swallowed here so that one failing profile doesn't keep the later ones from their
            // update.
            logWarning(QStringLiteral("profile auto update failed"));
        }
    }
}

void ProfilesAction::updateCurrentSelectedMap(const QString& group, const QString& proxy) {
    const std::optional<Profile> current = m_container.read(currentProfileProvider);
    if (!current) {
        return;
    }
    // The pointer leads into the local copy held by current, so it stays valid for the comparison.
    if (const QString* stored = current->selectedMap.find(group); stored && *stored == proxy) {
        return;
    }
    // The whole profile is written back, so the change is made on a copy that keeps the other
    // groups' selections.
    Profile next = *current;
    next.selectedMap.insert(group, proxy);
    m_container.notifier(profilesProvider)->put(next);
}

} // namespace app
