/*
 * Carries a profile from the provider state into the running core. Every apply ends in
 * applyProfileUnlocked, either through applyProfile, which first settles the TUN request and takes
 * the lock, or from the network recovery, which takes the lock itself. setupConfig then refreshes
 * the profile, builds its text with getProfile, stops early if the MD5 is the last applied one,
 * and otherwise starts the hand-over. The steps share that MD5, the id of the profile last taken
 * and a one-time skip for fullSetup. Unawaited applies check a shared flag before they use the
 * applier.
 */
#include "controller/profile_applier.h"

#include "common/async/debouncer.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/script/javascript.h"
#include "common/storage/app_path.h"
#include "config/config_manager.h"
#include "controller/global_state.h"
#include "controller/setup_environment.h"
#include "controller/tun_authorization.h"
#include "core/config_hand_over.h"
#include "core/core_controller.h"
#include "core/runtime_config/runtime_config.h"
#include "core/user_error_message.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/connectivity_recovery.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/profiles.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"

namespace app {

namespace {

// Scheduling and cancelling must use the same tag, or a cancel would miss the pending apply.
const QString kApplyProfileTag = QStringLiteral("applyProfile");
// A full setup starts the logs and requests over, bounded lower than at launch.
constexpr int kFullSetupListLimit = 500;

class ProfileApplication final : public ProfileApplier {
public:
    ProfileApplication(ProviderContainer& container, SetupEnvironment& environment,
                       SetupCoreOps& ops, SetupLocks& locks, TunAuthorization& tun)
        : m_container(container)
        , m_environment(environment)
        , m_ops(ops)
        , m_locks(locks)
        , m_tun(tun)
        , m_debouncer(environment.timers()) {}
    // Callbacks holding their own copy of the pointer can still read the flag after this object is
    // gone.
    ~ProfileApplication() override { *m_alive = false; }

    QCoro::Task<void> applyProfile(ApplyProfileOptions options = {},
                                   ExecutionMarks marks = {}) override;
    QCoro::Task<void> applyProfileUnlocked(ApplyProfileOptions options,
                                           ExecutionMarks marks) override;
    QCoro::Task<BuiltProfile> getProfile(PatchClashConfig patch, SetupState setupState) override;
    QCoro::Task<QString> getProfileWithId(int64_t id) override;
    void applyProfileDebounce() override;
    void cancelApplyProfileDebounce() override { m_debouncer.cancel(kApplyProfileTag); }
    void autoApplyProfile() override;
    void applyUnawaited(ApplyProfileOptions options) override;
    QCoro::Task<void> reapplyHostedProfileAfterNetworkRecovery(ExecutionMarks marks) override;
    void fullSetup() override;
    void skipFullSetupOnce(int64_t profileId) override { m_skipFullSetupProfileId = profileId; }
    std::optional<int64_t> skippedFullSetupProfileId() const override {
        return m_skipFullSetupProfileId;
    }

private:
    QCoro::Task<void> setupConfig(ApplyProfileOptions options, ExecutionMarks marks);
    QCoro::Task<void> handOver(ConfigHandOver input, Profile profile, ExecutionMarks marks);
    // The user's profile handed over; when the core cannot list its proxies in time, the
    // profile the core runs again is made current again and the user told why.
    QCoro::Task<void> handOverChosen(ConfigHandOver input, Profile profile, ExecutionMarks marks);
    SetupParams setupParams(const std::optional<Profile>& profile) const;

    ProviderContainer& m_container;
    SetupEnvironment& m_environment;
    SetupCoreOps& m_ops;
    SetupLocks& m_locks;
    TunAuthorization& m_tun;
    Debouncer m_debouncer;
    // The profile whose configuration the core last took.
    std::optional<int64_t> m_appliedProfileId;
    // Set by skipFullSetupOnce or by handOverChosen when it goes back to the running profile. It
    // holds one id, so a later call replaces an earlier one, and the next fullSetup clears it
    // whether or not it matches.
    std::optional<int64_t> m_skipFullSetupProfileId;
    // Timers and coroutines that outlive the applier check this.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

QCoro::Task<void> ProfileApplication::applyProfile(ApplyProfileOptions options,
                                                   ExecutionMarks marks) {
    const bool wish = m_container.read(patchClashConfigProvider).tun.enable;
    // Awaited before the lock is taken, so a pending authorisation does not hold up other applies.
    // Only a failed result ends the call; the value inside is not used here, because setupConfig
    // reads the TUN state from its provider.
    const Result<bool> admitted = co_await m_tun.requestAdmin(wish, marks);
    if (!admitted.isSuccess()) {
        co_return;
    }
    // Keeps the options in the closure while the call waits for the lock. They are moved out when
    // it runs, so this closure is good for one run.
    auto apply = [this, options = std::move(options), marks]() mutable -> QCoro::Task<void> {
        co_await applyProfileUnlocked(std::move(options), marks);
    };
    auto locked = m_locks.profileApply.synchronized(apply);
    co_await locked;
}

QCoro::Task<void> ProfileApplication::applyProfileUnlocked(ApplyProfileOptions options,
                                                           ExecutionMarks marks) {
    // Counts the applies in progress. Both the normal and the throwing path must take the one off
    // again, or the count would show an apply that has ended.
    m_locks.applyingCount += 1;
    try {
        co_await setupConfig(std::move(options), marks);
    } catch (...) {
        m_locks.applyingCount -= 1;
        throw;
    }
    m_locks.applyingCount -= 1;
}

// Selections come from the given profile, else from the current one, else they are empty. Passing
// the profile matters for an override or a refreshed copy, whose selections can differ from the
// current profile's.
SetupParams ProfileApplication::setupParams(const std::optional<Profile>& profile) const {
    SetupParams params;
    if (profile) {
        params.selectedMap = profile->selectedMap;
    } else {
        const std::optional<Profile> current = m_container.read(currentProfileProvider);
        params.selectedMap = current ? current->selectedMap : OrderedMap<QString, QString>();
    }
    params.testUrl = m_container.read(appSettingProvider).testUrl;
    return params;
}

QCoro::Task<void> ProfileApplication::setupConfig(ApplyProfileOptions options,
                                                  ExecutionMarks marks) {
    // Taken before the first suspension and without a profile, so a rollback uses the selections
    // of the profile that was current when the apply began, even if an override is being applied.
    const SetupParams rollbackParams = setupParams(std::nullopt);
    std::optional<Profile> profile = options.profileOverride
                                         ? options.profileOverride
                                         : m_container.read(currentProfileProvider);
    // A profile without a URL has nothing to download again.
    if (profile && !profile->url.isEmpty()) {
        const std::optional<Profile> downloaded = co_await profile->checkAndUpdateAndCopy();
        // An empty result keeps the profile as it was. A refreshed one replaces both the local
        // copy and the stored entry, so the selections handed over below match the profile list.
        if (downloaded) {
            profile = downloaded;
            m_container.notifier(profilesProvider)->put(*downloaded);
        }
    }
    logInfo(QStringLiteral("setup ===> ") +
            (profile ? QString::number(profile->id) : QStringLiteral("null")));
    if (!profile) {
        logInfo(QStringLiteral("skip setup because no active profile is available"));
        co_return;
    }
    PatchClashConfig patch = m_container.read(patchClashConfigProvider);
    // The stored setting is only the wish; the configuration takes the state from
    // realTunEnableProvider, which may differ from it.
    patch.tun.enable = m_container.read(realTunEnableProvider);
    const SetupState setupState = co_await m_container.future(setupStateProvider(profile->id));
    const BuiltProfile built = co_await getProfile(std::move(patch), setupState);
    // With an unchanged MD5 there is no hand-over and preloadInvoke does not run; only the id
    // moves on. If profiles 3 and 5 built the same text, applying 5 after 3 would just record 5 as
    // the applied one. force skips this comparison.
    if (!options.force && globalState().lastAppliedConfigMd5() == built.md5) {
        m_appliedProfileId = profile->id;
        co_return;
    }
    if (!built.legacyKeys.isEmpty()) {
        // The core reads none of these: the user should know why nodes or rules are missing.
        globalState().showNotifier(
            AppLocalizations().profileLegacyKeys(built.legacyKeys.join(QStringLiteral(", "))));
    }
    ConfigHandOver input;
    input.text = built.text;
    input.md5 = built.md5;
    input.params = setupParams(profile);
    input.rollbackParams = rollbackParams;
    input.requireProxyGroups = options.requireProxyGroups;
    input.preloadInvoke = options.preloadInvoke;
    const Profile applied = *profile;
    // Calls handOver directly, so ProxiesNotListedError reaches the caller as well and the current
    // profile is not switched back here. Errors from the download or the build have already left
    // this coroutine by now, whatever rethrowErrors says.
    if (options.rethrowErrors) {
        co_await handOver(std::move(input), applied, marks);
        co_return;
    }
    auto guarded = [this, input = std::move(input), applied, marks,
                    chosen = !options.profileOverride]() -> QCoro::Task<void> {
        // Only a profile read from the provider was chosen by the user. An override may differ
        // from the current profile, so its failure must not change which one is current.
        if (chosen) {
            co_await handOverChosen(input, applied, marks);
        } else {
            co_await handOver(input, applied, marks);
        }
    };
    // silence decides only whether the run carries the proxies loading tag; the run's own silent
    // option is set in both cases.
    const std::optional<LoadingTag> tag =
        options.silence ? std::nullopt : std::optional(LoadingTag::proxies);
    auto run = globalState().loadingRun(guarded, tag, LoadingRunOptions{.silence = true});
    co_await run;
}

QCoro::Task<void> ProfileApplication::handOver(ConfigHandOver input, Profile profile,
                                               ExecutionMarks marks) {
    // The hooks give the hand-over its access to the providers and core operations. They capture
    // this, so the applier has to exist for as long as the hand-over may call them.
    ConfigHandOverHooks hooks;
    // Uses the selections of the profile being handed over, even if another one becomes current in
    // the meantime.
    hooks.loadGroups = [this, marks, selected = profile.selectedMap]() {
        return m_ops.loadGroups(marks, selected);
    };
    hooks.reconcile = [this, marks, profile](std::vector<Group> groups) {
        return m_ops.reconcileHiddenSelectionsUnlocked(marks, std::move(groups), profile);
    };
    hooks.publishedGroups = [this] { return m_container.read(groupsProvider); };
    hooks.publishedProviders = [this] { return m_container.read(providersProvider); };
    hooks.publishGroups = [this](std::vector<Group> groups) {
        m_container.notifier(groupsProvider)->setState(std::move(groups));
    };
    hooks.publishProviders = [this](std::vector<ExternalProvider> providers) {
        m_container.notifier(providersProvider)->setState(std::move(providers));
    };
    // The hooks express "nothing applied" as an empty string, while the global state uses an empty
    // optional. Setting "" therefore clears the stored MD5, which then equals no built one, so the
    // next unforced apply is not skipped.
    hooks.lastAppliedMd5 = [] { return globalState().lastAppliedConfigMd5().value_or(QString()); };
    hooks.setLastAppliedMd5 = [](QString md5) {
        globalState().setLastAppliedConfigMd5(
            md5.isEmpty() ? std::nullopt : std::optional<QString>(std::move(md5)));
    };
    hooks.requestIpCheck = [this] { m_container.notifier(checkIpNumProvider)->add(); };
    const AppPath& paths = m_environment.paths();
    SecureFileStore& files = m_environment.files();
    co_await performConfigHandOver(m_environment.core(), files, paths, std::move(input),
                                   std::move(hooks));
    // Recorded only after the hand-over returned. If it throws, the id still names the previous
    // profile, which handOverChosen relies on to find the way back.
    m_appliedProfileId = profile.id;
}

QCoro::Task<void> ProfileApplication::handOverChosen(ConfigHandOver input, Profile profile,
                                                     ExecutionMarks marks) {
    // Only the failure to list proxies is handled here; other exceptions pass through to the
    // caller. Success returns inside the try, so everything after the catch belongs to the
    // failure.
    try {
        co_await handOver(std::move(input), profile, marks);
        co_return;
    } catch (const ProxiesNotListedError& e) {
        logWarning(QStringLiteral("profile ") + QString::number(profile.id) +
                   QStringLiteral(" not applied: ") + errorText(e));
    }
    // The hand-over put the previous configuration back, and the proxies page keeps its
    // proxies: that profile becomes the current one again, so that the page never shows the
    // proxies of another (its configuration runs already: the change sets nothing up). Without
    // one, the page shows none.
    const std::optional<int64_t> running = m_appliedProfileId;
    // If 7 was chosen while the core runs 4, the current id goes back to 4. If the user has moved
    // on to 9 meanwhile, the first test fails and 9 stays. If 7 itself was the profile last
    // applied, there is nothing to switch back.
    if (m_container.read(currentProfileIdProvider) == profile.id && running != profile.id) {
        if (running) {
            // The skip has to be in place before the id changes, since that change can lead to
            // fullSetup, which would otherwise apply the running profile again.
            m_skipFullSetupProfileId = running;
            m_container.notifier(currentProfileIdProvider)->setState(running);
        } else {
            m_container.notifier(groupsProvider)->setState({});
        }
    }
    globalState().showNotifier(
        currentAppLocalizations().profileTooLargeToList(profile.realLabel()));
}

QCoro::Task<BuiltProfile> ProfileApplication::getProfile(PatchClashConfig patch,
                                                         SetupState setupState) {
    // Without a profile id the result is empty and the core is not asked.
    if (!setupState.profileId) {
        co_return BuiltProfile{};
    }
    const int64_t profileId = *setupState.profileId;
    // These settings are read together before the first suspension, so a change made while the
    // core answers does not get mixed into this build.
    const QString ua = globalState().ua();
    const NetworkProps network = m_container.read(networkSettingProvider);
    const bool overrideDns = m_container.read(overrideDnsProvider);
    Json rawConfig;
    try {
        rawConfig = co_await m_environment.core().getConfig(profileId);
    } catch (const ProfileUnreadableError& e) {
        // The card says so where the profile is shown; the file stays as it is.
        m_container.notifier(unreadableProfilesProvider)->mark(profileId, e.message());
        throw;
    }
    // A successful read removes the mark that an earlier failure may have left on the profile.
    m_container.notifier(unreadableProfilesProvider)->mark(profileId, std::nullopt);
    std::optional<QString> script;
    std::vector<Rule> addedRules;
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> rules;
    // One overwrite type feeds the build and the inputs of the others stay empty. With standard,
    // for example, only addedRules is filled, so a script or custom groups also present in
    // setupState have no effect.
    switch (setupState.overwriteType) {
    case OverwriteType::script:
        if (setupState.script) {
            script = co_await setupState.script->content();
        }
        break;
    case OverwriteType::standard:
        addedRules = setupState.addedRules;
        break;
    case OverwriteType::custom:
        proxyGroups = setupState.proxyGroups;
        rules = setupState.rules;
        break;
    }
    const bool hosted = m_environment.hostedMode();
    std::optional<Json> landing;
    if (hosted) {
        landing = m_environment.landingProxy();
    }
    PatchClashConfig realPatch = patch;
    realPatch.tun = patch.tun.getRealTun(network.routeMode);
    if (landing) {
        // The landing proxy only works with rules.
        realPatch.mode = Mode::rule;
    }
    // Runs on the raw configuration before the settings join it in state, so the build starts from
    // whatever the script returned. A missing or empty script leaves the configuration as the core
    // gave it.
    if (script && !script->isEmpty()) {
        rawConfig = co_await handleEvaluate(*script, rawConfig);
    }
    MakeRealProfileState state;
    const AppPath& paths = m_environment.paths();
    state.profilesPath = co_await paths.profilesPath();
    state.profileId = profileId;
    state.rawConfig = std::move(rawConfig);
    state.realPatchConfig = std::move(realPatch);
    state.overrideDns = overrideDns;
    state.appendSystemDns = network.appendSystemDns;
    state.proxyGroups = std::move(proxyGroups);
    state.rules = std::move(rules);
    state.addedRules = std::move(addedRules);
    state.defaultUA = ua;
    // Nodes are removed only if the mode is hosted, the brand has the feature and the visibility
    // is off. Outside hosted mode the first test already gives false, whatever the runtime's
    // visibility says.
    state.removeSsNodes = hosted && m_environment.brand().features.remoteSsNodeVisibilityEnabled &&
                          !hostedConfig().nodeVisibility().showSsNodes;
    state.hostedManualHealthChecks = hosted;
    if (landing) {
        state.landingProxy = std::move(*landing);
    }
    state.externalControllerSecret = m_environment.externalControllerSecret();
    const RuntimeConfig config = co_await makeRealProfileTask(std::move(state));
    co_return BuiltProfile{QString::fromUtf8(config.yaml), config.md5, config.legacyKeys};
}

QCoro::Task<QString> ProfileApplication::getProfileWithId(int64_t id) {
    try {
        const SetupState setupState = co_await m_container.future(setupStateProvider(id));
        // Takes the stored settings as they are, with the TUN wish, where setupConfig puts in the
        // value of realTunEnableProvider. The preview can therefore differ from the applied text
        // in its TUN part.
        const BuiltProfile built =
            co_await getProfile(m_container.read(patchClashConfigProvider), setupState);
        co_return built.text;
    } catch (const std::exception& e) {
        globalState().showNotifier(userFacingErrorMessage(e));
    }
    co_return QString();
}

void ProfileApplication::applyUnawaited(ApplyProfileOptions options) {
    // The flag is tested when safeRun calls this, so an apply that gets its turn after the applier
    // is gone does nothing. No marks are passed, so applyProfile uses its default ones.
    auto apply = [this, alive = m_alive, options]() -> QCoro::Task<void> {
        if (*alive) {
            co_await applyProfile(options);
        }
    };
    auto guarded = [apply]() -> QCoro::Task<void> { co_await globalState().safeRun(apply); };
    runUnawaited(guarded());
}

void ProfileApplication::applyProfileDebounce() {
    // The options are made and the settings read when the call fires, so a burst of changes leads
    // to one apply with their final state. If that state builds the last applied MD5, setupConfig
    // stops before the hand-over.
    m_debouncer.call(kApplyProfileTag, [this] {
        ApplyProfileOptions options;
        options.silence = true;
        applyUnawaited(std::move(options));
    });
}

void ProfileApplication::autoApplyProfile() {
    // The timer does not keep the flag alive. lock() fails once its owners are gone, and testing
    // *live covers the case where an unfinished apply still holds the flag of a destroyed applier.
    std::weak_ptr<bool> alive = m_alive;
    m_environment.timers().start(std::chrono::milliseconds(0), [this, alive] {
        if (const auto live = alive.lock(); live && *live) {
            applyUnawaited({});
        }
    });
}

QCoro::Task<void>
ProfileApplication::reapplyHostedProfileAfterNetworkRecovery(ExecutionMarks marks) {
    auto reapply = [this, marks]() -> QCoro::Task<void> {
        // Checked under the lock and before the apply: setupConfig returns normally without a
        // profile, and the generation below would then be marked with nothing applied.
        if (!m_container.read(currentProfileProvider)) {
            throw StateError(QStringLiteral("No active profile is available for recovery"));
        }
        ApplyProfileOptions options;
        // After an outage the configuration is often unchanged, and without force its equal MD5
        // would end the apply before the core gets it again.
        options.force = true;
        options.requireProxyGroups = true;
        options.rethrowErrors = true;
        options.silence = true;
        // The lock is held already, so this calls the unlocked variant; going through applyProfile
        // would ask for the same lock again and also repeat the TUN request.
        co_await applyProfileUnlocked(std::move(options), marks);
        // rethrowErrors turns a failed hand-over into an exception, so this line is reached only
        // after an apply that did not fail.
        hostedProfileApplyGeneration().markApplied();
    };
    auto locked = m_locks.profileApply.synchronized(reapply);
    co_await locked;
}

void ProfileApplication::fullSetup() {
    if (m_skipFullSetupProfileId) {
        const int64_t skipped = *m_skipFullSetupProfileId;
        // Cleared before the comparison, so a skip lasts for one call only. With 4 stored and 9
        // current, the skip is used up and the setup of 9 goes on.
        m_skipFullSetupProfileId.reset();
        if (m_container.read(currentProfileIdProvider) == skipped) {
            logInfo(QStringLiteral("skip duplicate full setup for ") + QString::number(skipped));
            return;
        }
    }
    // Before initialisation nothing is cleared or applied, though a stored skip has been used up
    // by then.
    if (!m_container.read(initProvider)) {
        return;
    }
    m_container.notifier(delayDataSourceProvider)->setState({});
    ApplyProfileOptions options;
    // Forced, so a profile that builds the same text as the one before is still handed over.
    options.force = true;
    applyUnawaited(std::move(options));
    m_container.notifier(logsProvider)->setState(FixedList<Log>(kFullSetupListLimit));
    m_container.notifier(requestsProvider)->setState(FixedList<TrackerInfo>(kFullSetupListLimit));
}

} // namespace

std::unique_ptr<ProfileApplier> makeProfileApplier(ProviderContainer& container,
                                                   SetupEnvironment& environment, SetupCoreOps& ops,
                                                   SetupLocks& locks, TunAuthorization& tun) {
    return std::make_unique<ProfileApplication>(container, environment, ops, locks, tun);
}

} // namespace app
