/*
 * Brings a hosted subscription into the profile list so that it either succeeds or is undone.
 * syncHostedProfileWith joins callers by key; startHostedSync registers a run and launches
 * runHostedSync, which readies the core and then runs syncHostedProfileUnlocked under the profile
 * apply mutex. Results travel back through Completers, whose copies share one outcome, and the
 * maps of running and forced runs use the same key. updateProfileForNodeRefresh stays outside
 * those maps but takes the same mutex, so it doesn't overlap with a sync.
 */
#include "common/async/future.h"
#include "common/base/constant.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/secure_file.h"
#include "config/config_manager.h"
#include "controller/action_support.h"
#include "controller/core_action.h"
#include "controller/global_state.h"
#include "controller/profiles_action.h"
#include "hosted/subscription/connectivity_recovery.h"
#include "hosted/subscription/ip_pool.h"
#include "hosted/subscription/ip_pool_rewrite.h"
#include "hosted/subscription/node_visibility.h"
#include "hosted/subscription/subscription_download.h"
#include "hosted/transport/request.h"
#include "l10n/l10n.h"
#include "models/services.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace app {

namespace {

// A profile file as it was before a sync: its decrypted bytes, or that it did not exist.
struct ProfileFileSnapshot {
    int64_t id = 0;
    // Tells a missing file from an empty one, since bytes is empty for both. The rollback deletes
    // the first and rewrites the second.
    bool existed = false;
    QByteArray bytes;
};

// A file that exists but can't be read fails the whole call, which ends the sync before anything
// has been changed.
QCoro::Task<ProfileFileSnapshot> snapshotProfileFile(Profile profile) {
    const QString path = co_await profile.getFile(false);
    ProfileFileSnapshot snapshot{profile.id, false, {}};
    if (QFile::exists(path)) {
        snapshot.bytes = co_await modelServices().secureFileStore().readPath(path);
        snapshot.existed = true;
    }
    co_return snapshot;
}

// A file that is already gone counts as removed, so the rollback can call this without checking
// and even twice for one profile.
QCoro::Task<void> removeProfileFile(Profile profile) {
    const QString path = co_await profile.getFile(false);
    if (QFile::exists(path) && !QFile::remove(path)) {
        throw StateError(QStringLiteral("Unable to remove the profile file ") + path);
    }
}

bool hasProfileId(const std::vector<Profile>& profiles, int64_t id) {
    return getProfile(profiles, id) != nullptr;
}

// The stored profile that a sync of url under displayName updates.
const Profile* syncedProfileOf(const std::vector<Profile>& profiles, const QString& displayName,
                               const QUrl& url) {
    // The first profile in list order that meets any of the three tests wins, so an earlier match
    // on host and path beats a later one on the label. The result points into profiles, which must
    // outlive it.
    for (const Profile& profile : profiles) {
        // A finished sync leaves the profile with an empty URL and auto-update off, so this is the
        // test that finds it the next time. A profile of the same label that updates itself isn't
        // taken over by its name.
        if (profile.label == displayName && !profile.autoUpdate) {
            return &profile;
        }
        if (profile.url == url.toString()) {
            return &profile;
        }
        // The query is left out, so a link whose path is /sub matches with t=1 stored and t=2
        // asked for. An empty stored URL isn't valid and can't match here.
        const QUrl stored(profile.url);
        if (stored.isValid() && !stored.host().isEmpty() && stored.host() == url.host() &&
            stored.path() == url.path()) {
            return &profile;
        }
    }
    return nullptr;
}

// With hosted mode and the visibility switch on, showSsNodes decides alone; with either of them
// off the result is false.
bool excludesShadowsocks() {
    const HostedVisibilitySwitches switches = currentHostedVisibilitySwitches();
    return switches.hostedEnabled && switches.remoteSsNodeVisibilityEnabled &&
           !switches.showSsNodes;
}

} // namespace

ProfileDownloader ProfilesAction::subscriptionDownloader() const {
    if (m_subscriptionDownloader) {
        return m_subscriptionDownloader;
    }
    // Captures nothing, so the returned downloader doesn't depend on this action staying alive.
    return [](QString url, std::optional<QString> userAgent) -> QCoro::Task<FileResponse> {
        auto downloading = hostedSubscriptionDownloader().getFileResponseForUrl(url, userAgent);
        co_return fileResponseOf(co_await std::move(downloading));
    };
}

// Of the marks only hostedNodeRefresh counts here; the one that suppresses the apply is not passed
// on.
QCoro::Task<Profile> ProfilesAction::syncHostedProfile(QString displayName, QString url,
                                                       ExecutionMarks marks) {
    return syncHostedProfileWith(std::move(displayName), std::move(url), marks.hostedNodeRefresh);
}

QCoro::Task<Profile> ProfilesAction::syncHostedProfileForNodeRefresh(QString displayName,
                                                                     QString url) {
    return syncHostedProfileWith(std::move(displayName), std::move(url), true);
}

// A queued forced run is looked up before a running one. While plain run A is going, a plain
// request joins A, a forced one queues rerun R, and whatever comes after that for the same key
// joins R, which gives the fresher result.
QCoro::Task<Profile> ProfilesAction::syncHostedProfileWith(QString displayName, QString url,
                                                           bool forceIpPoolRefresh) {
    // The separator keeps pairs apart that would otherwise join to the same text, such as ab with
    // c and a with bc.
    const QString key = url + QChar(u'\0') + displayName;
    if (const auto forced = m_forcedHostedSyncTasks.constFind(key);
        forced != m_forcedHostedSyncTasks.constEnd()) {
        // Copied out of the map before the wait, because the entry may be removed while this call
        // is suspended.
        const Completer<Profile> queued = *forced;
        co_return co_await queued;
    }
    const auto running = m_hostedSyncTasks.constFind(key);
    if (running == m_hostedSyncTasks.constEnd()) {
        auto starting = startHostedSync(forceIpPoolRefresh, displayName, key, url);
        co_return co_await std::move(starting);
    }
    const Completer<Profile> current = *running;
    // A forced request may join a run that already forces the refresh, and a plain one may join
    // either kind. Only a forced request that meets a plain run needs another run.
    if (forceIpPoolRefresh && !m_hostedSyncForcesRefresh.value(key)) {
        Completer<Profile> rerun;
        // Registered before the rerun starts, so requests arriving in the meantime find it and
        // don't queue a second one.
        m_forcedHostedSyncTasks.insert(key, rerun);
        runUnawaited(runForcedHostedSync(current, displayName, key, url, rerun));
        co_return co_await rerun;
    }
    co_return co_await current;
}

QCoro::Task<void> ProfilesAction::runForcedHostedSync(Completer<Profile> running,
                                                      QString displayName, QString key, QString url,
                                                      Completer<Profile> done) {
    // The action may be destroyed while this waits, so the flag is watched through a weak pointer
    // and tested before the members are used.
    std::weak_ptr<bool> alive = m_alive;
    // The plain run's error goes to its own callers. The forced run starts whether that one
    // succeeded or not.
    try {
        co_await running;
    } catch (...) {
    }
    std::optional<Profile> result;
    std::exception_ptr failure;
    if (const auto live = alive.lock(); live && *live) {
        try {
            auto starting = startHostedSync(true, displayName, key, url);
            result = co_await std::move(starting);
        } catch (...) {
            failure = std::current_exception();
        }
        // Later callers join this rerun while it is registered, so the one registered is it.
        m_forcedHostedSyncTasks.remove(key);
    } else {
        failure = std::make_exception_ptr(StateError(QStringLiteral("The profiles have gone")));
    }
    // Completed after the key has been removed, so a caller that asks again as soon as it wakes up
    // doesn't find this finished run.
    if (failure) {
        done.completeError(failure);
    } else {
        done.complete(*result);
    }
}

QCoro::Task<Profile> ProfilesAction::startHostedSync(bool force, QString displayName, QString key,
                                                     QString url) {
    Completer<Profile> done;
    // Both entries are in place before the run is launched, so a second caller joins it. The run
    // is a task of its own and reports through done.
    m_hostedSyncTasks.insert(key, done);
    m_hostedSyncForcesRefresh.insert(key, force);
    std::weak_ptr<bool> alive = m_alive;
    runUnawaited(runHostedSync(force, displayName, url, done));
    // The error is held back until the entries are removed. Left registered, a failed run would
    // give its old error to every later request for the key.
    std::exception_ptr failure;
    std::optional<Profile> result;
    try {
        result = co_await done;
    } catch (...) {
        failure = std::current_exception();
    }
    if (const auto live = alive.lock(); live && *live) {
        const auto registered = m_hostedSyncTasks.constFind(key);
        // A forced rerun that wakes first may already have put its own run under this key. That
        // one isn't completed yet, so it is left in place.
        if (registered != m_hostedSyncTasks.constEnd() && registered->isCompleted()) {
            m_hostedSyncTasks.remove(key);
            m_hostedSyncForcesRefresh.remove(key);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return *result;
}

QCoro::Task<void> ProfilesAction::runHostedSync(bool force, QString displayName, QString url,
                                                Completer<Profile> done) {
    // The body starts after the caller's current step, as a task of its own.
    auto yielding = sleepFor(std::chrono::milliseconds(0));
    co_await std::move(yielding);
    // Everything from here on ends in done, with a profile or an error, so the callers waiting on
    // it are released either way.
    try {
        std::shared_ptr<CoreAction> core = m_container.read(coreActionProvider);
        // Without a current profile there is nothing to set the core up with, so only its
        // transport has to be ready. With one, the core must be ready for operation in full.
        if (!m_container.read(currentProfileProvider)) {
            logInfo(QStringLiteral("[NETWORK] hosted initial profile provisioning waiting for "
                                   "core readiness (activeProfile=false)"));
            if (!globalState().isAttached()) {
                auto attaching = globalState().attach();
                co_await std::move(attaching);
            }
            // Tested again because attach can return without the state being attached.
            if (!globalState().isAttached()) {
                throw CoreStartupUnavailable();
            }
            auto readying = core->ensureTransportReadyForOperation();
            if (!co_await std::move(readying)) {
                throw CoreStartupUnavailable();
            }
        } else {
            auto readying = core->ensureReadyForOperation();
            if (!co_await std::move(readying)) {
                throw CoreStartupUnavailable();
            }
            auto ensuring = ensureHostedCoreReadyForProfile(
                [] { return globalState().attach(); }, hostedModeEnabled(),
                [this] { return m_container.read(initProvider); });
            co_await std::move(ensuring);
        }
        std::function<QCoro::Task<Profile>()> body = [this, force, displayName,
                                                      url]() -> QCoro::Task<Profile> {
            // Done once the mutex is held, so a delayed apply left from earlier is dropped before
            // the files and the list change.
            lifecycle().cancelApplyProfileDebounce();
            co_return co_await syncHostedProfileUnlocked(force, displayName, url);
        };
        auto syncing = lifecycle().profileApplyMutex().synchronized(std::move(body));
        done.complete(co_await std::move(syncing));
    } catch (...) {
        done.completeError(std::current_exception());
    }
}

// The caller must hold the profile apply mutex, as runHostedSync does; this method doesn't take
// it, and it applies through applyProfileUnlocked for that reason. Files, list and current id are
// recorded before the try block, and the code after that block restores them on failure.
QCoro::Task<Profile> ProfilesAction::syncHostedProfileUnlocked(bool force, QString displayName,
                                                               QString url) {
    const QUrl parsed(url, QUrl::StrictMode);
    // Stricter than isProfileDownloadUrl: plain http is refused here.
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty()) {
        throw FormatError(currentAppLocalizations().profileUrlInvalidValidationDesc());
    }
    const std::vector<Profile> originals = m_container.read(profilesProvider);
    const std::optional<int64_t> originalCurrentId = m_container.read(currentProfileIdProvider);
    // Also true when the current id names no stored profile, for example 8 while only 3 and 5 are
    // stored.
    const bool noActive = !originalCurrentId || !hasProfileId(originals, *originalCurrentId);
    // Filled in the order of originals; the rollback pairs the two by index.
    std::vector<ProfileFileSnapshot> snapshots;
    for (const Profile& profile : originals) {
        auto reading = snapshotProfileFile(profile);
        snapshots.push_back(co_await std::move(reading));
    }
    // Points into originals, which lives until the end of the call. The match uses the link as
    // given, the download the one returned by withHostedClashMetaFormat.
    const Profile* match = syncedProfileOf(originals, displayName, parsed);
    const QString downloadUrl = withHostedClashMetaFormat(parsed).toString();
    // A copy of the match keeps its id, so the sync updates that profile and doesn't add a second
    // one.
    Profile target = match ? *match : Profile::normal(displayName, downloadUrl);
    target.label = displayName;
    target.url = downloadUrl;
    target.autoUpdate = false;
    // Stays false when there is no match or when the matched profile had no file.
    bool existed = false;
    for (const ProfileFileSnapshot& snapshot : snapshots) {
        if (match && snapshot.id == match->id) {
            existed = snapshot.existed;
        }
    }

    std::exception_ptr failure;
    try {
        ProfileUpdateOptions options;
        options.userAgent = clientUserAgentForOperatingSystem();
        options.downloader = subscriptionDownloader();
        // Falling back to the unrewritten download is allowed only when there was no earlier file.
        // Otherwise a failed rewrite fails the sync, and the earlier file is restored.
        options.fallbackToOriginalOnTransformFailure = !existed;
        const bool exclude = excludesShadowsocks();
        options.transform = [force, exclude, existed](QByteArray bytes) -> QCoro::Task<QByteArray> {
            HostedIpPoolManifestPtr manifest;
            std::optional<std::function<QCoro::Task<HostedIpPoolManifestPtr>()>> loaded;
            // A forced run loads the manifest once and passes it both directly and through a
            // loader that returns the same one, null when the pool is disabled. A plain run passes
            // a null manifest and no loader.
            if (force) {
                if (isHostedIpPoolEnabled()) {
                    auto loading = hostedIpPoolService().loadManifest(true);
                    manifest = co_await std::move(loading);
                }
                loaded = [manifest]() -> QCoro::Task<HostedIpPoolManifestPtr> {
                    co_return manifest;
                };
            }
            co_return co_await applyHostedIpPoolToSubscription(std::move(bytes), exclude, existed,
                                                               force, manifest, loaded);
        };
        auto downloading = target.update(std::move(options));
        Profile downloaded = co_await std::move(downloading);
        // With no URL and auto-update off, autoUpdateProfiles passes over this profile, and the
        // next sync finds it by its label.
        downloaded.url = QString();
        downloaded.autoUpdate = false;
        // The write is awaited before the apply, so a profile that couldn't be stored goes to the
        // rollback without having been applied.
        auto storing = m_container.notifier(profilesProvider)->putAwaited(downloaded);
        const Profile stored = co_await std::move(storing);
        // With 3 current, a sync that stores 3 applies it, and one that stores 5 doesn't. Without
        // a usable current profile the stored one is applied and becomes current below.
        if (noActive || (originalCurrentId && stored.id == *originalCurrentId)) {
            auto applying = lifecycle().applyProfileUnlocked(stored);
            co_await std::move(applying);
            hostedProfileApplyGeneration().markApplied();
        }
        if (noActive) {
            // Comes before the id changes, since the profile has just been applied above.
            lifecycle().skipFullSetupOnce(stored.id);
            m_container.notifier(currentProfileIdProvider)->setState(stored.id);
            if (originalCurrentId) {
                logInfo(QStringLiteral("hosted profile recovered a missing active profile "
                                       "reference"));
            }
        }
        const bool active = m_container.read(currentProfileIdProvider) == stored.id;
        logInfo(QStringLiteral("hosted profile sync completed (active: %1, groups: %2)")
                    .arg(active ? QStringLiteral("true") : QStringLiteral("false"))
                    .arg(m_container.read(groupsProvider).size()));
        co_return stored;
    } catch (...) {
        // Only kept here: co_await isn't allowed inside a catch handler, and the rollback below
        // has to wait for file and database work.
        failure = std::current_exception();
    }

    // Everything goes back to the snapshot; a failure here ends the rollback and is passed on.
    const std::vector<Profile> now = m_container.read(profilesProvider);
    // Removes the files of profiles that were not in the list at the start; their entries go when
    // the list is replaced below.
    for (const Profile& profile : now) {
        if (!hasProfileId(originals, profile.id)) {
            auto removing = removeProfileFile(profile);
            co_await std::move(removing);
        }
    }
    // A new target can have a file without being in the list, when the download was saved but
    // storing the profile failed.
    if (!hasProfileId(originals, target.id)) {
        auto removing = removeProfileFile(target);
        co_await std::move(removing);
    }
    // A file that existed is written back from its snapshot, and one that didn't is removed, so a
    // matched profile without a file ends up without one again.
    for (size_t i = 0; i < originals.size(); ++i) {
        if (snapshots[i].existed) {
            const QString path = co_await originals[i].getFile(true);
            auto writing = modelServices().secureFileStore().writePath(path, snapshots[i].bytes);
            co_await std::move(writing);
        } else {
            auto removing = removeProfileFile(originals[i]);
            co_await std::move(removing);
        }
    }
    // The list is restored before the current id, so the id is set when the entry it names is
    // back.
    auto restoring = m_container.notifier(profilesProvider)->replaceAllAwaited(originals);
    co_await std::move(restoring);
    m_container.notifier(currentProfileIdProvider)->setState(originalCurrentId);
    std::rethrow_exception(failure);
}

QCoro::Task<void> ProfilesAction::updateProfileForNodeRefresh(Profile profile) {
    std::shared_ptr<CoreAction> core = m_container.read(coreActionProvider);
    auto readying = core->ensureReadyForOperation();
    if (!co_await std::move(readying)) {
        throw CoreStartupUnavailable();
    }
    auto authorising = lifecycle().requestAdmin();
    // A refused authorisation ends the refresh without an error, unlike a core that isn't ready.
    // Both are settled before the mutex is taken, so waiting for them doesn't block a sync.
    if (!co_await std::move(authorising)) {
        co_return;
    }
    std::function<QCoro::Task<void>()> body = [this, profile]() -> QCoro::Task<void> {
        lifecycle().cancelApplyProfileDebounce();
        ExecutionMarks marks;
        marks.hostedNodeRefresh = true;
        // This method applies the profile itself while it holds the mutex, so updateProfile must
        // not schedule a delayed apply as well.
        marks.hostedNodeRefreshSuppressApply = true;
        auto updating = updateProfile(profile, true, marks);
        co_await std::move(updating);
        // Drops an apply that was scheduled while the download was waiting.
        lifecycle().cancelApplyProfileDebounce();
        // Read after the download, so a profile the user has left in the meantime is stored but
        // not applied.
        if (m_container.read(currentProfileIdProvider) == profile.id) {
            const Profile* stored = getProfile(m_container.read(profilesProvider), profile.id);
            // The stored entry carries the result of the download, while profile is still the
            // state from before it and serves only when the entry has gone.
            auto applying = lifecycle().applyProfileUnlocked(stored ? *stored : profile);
            co_await std::move(applying);
            hostedProfileApplyGeneration().markApplied();
        }
    };
    auto running = lifecycle().profileApplyMutex().synchronized(std::move(body));
    co_await std::move(running);
}

} // namespace app
