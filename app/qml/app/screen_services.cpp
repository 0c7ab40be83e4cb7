/*
 * Implements the interfaces through which the account, shell, settings, kit, proxies and profiles
 * modules act on the running client. installScreenServices checks the parts, builds a small object
 * for each interface and puts it in that module's slot; uninstallScreenServices empties the slots
 * again. A call typically reads an action from the shared ProviderContainer, or reaches the global
 * state, the picker or the window, and then hands back the task or lets it run unawaited. The
 * objects keep bare references and pointers to the parts, so the parts must live until the slots
 * are emptied and no task is still using them.
 */
#include "screen_services.h"

#include "account/account_services.h"
#include "account/support_chat.h"
#include "app_host.h"
#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/file_cache.h"
#include "controller/action_commands.h"
#include "controller/application_root.h"
#include "controller/backup_action.h"
#include "controller/common_action.h"
#include "controller/core_action.h"
#include "controller/delay_test/delay_test.h"
#include "controller/geo_resource_action.h"
#include "controller/global_state.h"
#include "controller/node_commands.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "controller/store_action.h"
#include "controller/system_action.h"
#include "database/database.h"
#include "desktop/diagnostics_export.h"
#include "desktop/picker.h"
#include "hosted/discovery/api_discovery.h"
#include "hosted/orlest/orlest_identifier.h"
#include "hosted/session/hosted_session_controller.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/transport/request.h"
#include "kit/editor_services.h"
#include "kit/file_dialogs.h"
#include "kit/scheme_colors.h"
#include "kit/system_back_block.h"
#include "kit/target_icon.h"
#include "profiles/profiles_commands.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/state/proxies_state.h"
#include "providers/state/theme_tray.h"
#include "proxies/logs_page_state.h"
#include "proxies/proxies_commands.h"
#include "settings/settings_commands.h"
#include "shell/shell_commands.h"

#include <QDesktopServices>

namespace app {

namespace {

// Account calls leave by three ways: the static gate functions of AppHost, the global state for
// pages, and free functions or actions that work on the container.
class ClientAccountServices final : public account::AccountServices {
public:
    explicit ClientAccountServices(ProviderContainer& container)
        : m_container(container) {}

    void signedInAtGate() override { AppHost::gateAuthenticated(); }
    void activateSelectedService() override { AppHost::gateActivateService(); }

    // The plan store as a page of its own, as the account menu opens it.
    QCoro::Task<void> openStorePage() override {
        // Named first: GCC 12 destroys a braced temporary argument of a coroutine twice.
        PageRequest store{.key = QStringLiteral("store"),
                          .properties = {{QStringLiteral("embedded"), false}}};
        auto showing = globalState().showPage(std::move(store));
        co_await std::move(showing);
    }
    QCoro::Task<void> syncHostedProfile(QString subscriptionUrl) override {
        return syncHostedProfileFromUrl(m_container, std::move(subscriptionUrl));
    }
    QCoro::Task<void> refreshDiscovery() override { return refreshHostedDiscovery(); }
    QCoro::Task<void> stopProxy() override {
        // A client that is not started completes at once and leaves the lifecycle alone.
        if (m_container.read(isStartProvider)) {
            // The arguments are start and isInit, as ClientShellCommands::updateStatus names them:
            // false, false is a plain stop, not part of initialisation.
            auto stopping =
                m_container.read(setupActionProvider)->lifecycle().updateStatus(false, false);
            co_await std::move(stopping);
        }
    }
    QCoro::Task<void> switchOffTunAndSystemProxy() override { return disableCapture(m_container); }
    QCoro::Task<void> openOfficialWebsite(std::optional<QString> appUrl) override {
        // The app:: prefix is needed: this method hides the free function of the same name and
        // takes the same argument, so a bare call would call itself without end.
        return app::openOfficialWebsite(std::move(appUrl));
    }

private:
    ProviderContainer& m_container;
};

// Most of these commands fetch their action at the moment of the call, so nothing of the
// container's state is kept here between calls.
class ClientShellCommands final : public shell::ShellCommands {
public:
    ClientShellCommands(ProviderContainer& container, DiagnosticsExport* diagnostics)
        : m_container(container)
        , m_diagnostics(diagnostics) {}

    QCoro::Task<void> attach() override { return globalState().attach(); }
    QCoro::Task<void> connectAndVerify() override {
        auto connecting = m_container.read(setupActionProvider)->lifecycle().connectAndVerify();
        co_await std::move(connecting);
    }
    QCoro::Task<void> updateStatus(bool start, bool isInit) override {
        auto updating =
            m_container.read(setupActionProvider)->lifecycle().updateStatus(start, isInit);
        co_await std::move(updating);
    }
    QCoro::Task<void> restartCoreAndStart() override {
        // Passes true, where ClientProxiesCommands::restartCore leaves the argument at its
        // default; keep the two apart when changing either.
        auto restarting = m_container.read(coreActionProvider)->restartCore(true);
        co_await std::move(restarting);
    }
    QCoro::Task<void> changeMode(Mode mode) override {
        m_container.read(setupActionProvider)->changeMode(mode);
        // Nothing is awaited: co_return alone makes this a coroutine, so the task handed back has
        // already finished when the call returns, and an exception from the action arrives through
        // that task.
        co_return;
    }
    QCoro::Task<void> changeDesktopRoutingMode(Mode mode) override {
        auto changing = m_container.read(setupActionProvider)->changeDesktopRoutingMode(mode);
        co_await std::move(changing);
    }
    QCoro::Task<std::optional<QString>> updateMixedPort(int port) override {
        return m_container.read(setupActionProvider)->updateMixedPort(port);
    }
    void toggleBrightness() override { app::toggleBrightness(m_container); }
    // Qualified because the method hides the free function of the same name, as in
    // toggleBrightness and showDelays.
    QCoro::Task<void> disableCapture() override { return app::disableCapture(m_container); }
    QCoro::Task<void> logout() override {
        // The shared pointer stays in the coroutine's frame, so the session controller lives until
        // logout has ended even if its other holders let go meanwhile. Without a session there is
        // nothing to leave and the task completes.
        if (std::shared_ptr<HostedSessionController> session = hostedSession()) {
            auto leaving = session->logout();
            co_await std::move(leaving);
        }
    }
    QCoro::Task<void> handleClose() override {
        auto closing = m_container.read(systemActionProvider)->handleClose();
        co_await std::move(closing);
    }
    QCoro::Task<bool> openSupportChat() override {
        return account::SupportChat::instance()->openFlow(false);
    }
    QCoro::Task<void> openWebsite() override {
        // Stays empty when there is no session or the session has no guest configuration; the
        // website is then resolved without an address from the client.
        std::optional<QString> appUrl;
        if (std::shared_ptr<HostedSessionController> session = hostedSession()) {
            if (session->guestConfig()) {
                appUrl = session->guestConfig()->appUrl;
            }
        }
        auto opening = openOfficialWebsite(std::move(appUrl));
        co_await std::move(opening);
    }
    QCoro::Task<bool> exportDiagnostics() override {
        // The pointer is null where no save dialog exists. Thrown inside a coroutine, the error
        // reaches the caller when it awaits the task, not at the call itself.
        if (!m_diagnostics) {
            throw StateError(QStringLiteral("No save dialog is available"));
        }
        auto exporting = m_diagnostics->exportLogs();
        co_return co_await std::move(exporting);
    }
    QCoro::Task<void> testDelays(std::vector<Proxy> proxies, QString url) override {
        // An empty address means that none was chosen: "" becomes nullopt, while any other text is
        // passed on unchanged. proxyDelayTest below is given its address by the same rule.
        return delayTest(std::move(proxies), url.isEmpty() ? std::nullopt : std::optional(url));
    }
    QCoro::Task<void> testProxyDelay(Proxy proxy, QString url) override {
        return proxyDelayTest(std::move(proxy), url.isEmpty() ? std::nullopt : std::optional(url));
    }
    QCoro::Task<void> selectProxy(QString group, QString proxy) override {
        return selectProxyNow(m_container, std::move(group), std::move(proxy));
    }
    void showGroup(QString group) override {
        m_container.read(proxiesActionProvider)->updateCurrentGroupName(group);
    }
    QCoro::Task<void> reloadNodes() override { return reloadNodesFromServer(m_container); }
    void showDelays(const DashboardDelayMap& delays) override {
        app::showDelays(m_container, delays);
    }
    void applySnapshotVisibility(const DashboardGroupSnapshot& snapshot) override {
        app::applySnapshotVisibility(snapshot);
    }
    void notify(const QString& text) override { globalState().showNotifier(text); }
    void showPage(PageLabel label) override {
        // Changes the page by writing the provider's state; no navigator is called from here.
        m_container.notifier(currentPageLabelProvider)->setState(label);
    }

private:
    ProviderContainer& m_container;
    // May be null, unlike the container; exportDiagnostics checks it before use.
    DiagnosticsExport* m_diagnostics;
};

// Each task holds the action it runs until it ends.
class ClientSettingsCommands final : public settings::SettingsCommands {
public:
    ClientSettingsCommands(ProviderContainer& container, ClientWindow& window)
        : m_container(container)
        , m_window(window) {}

    bool supportChatOffered() const override { return true; }
    void openSupportChat() override {
        // The caller expects no task, so the flow runs unawaited. The lambda must stay free of
        // captures: they would live in the temporary closure, which is gone at the end of this
        // statement while the coroutine may still be suspended.
        runUnawaited([]() -> QCoro::Task<void> {
            auto opening = account::SupportChat::instance()->openFlow(false);
            co_await std::move(opening);
        }());
    }
    void openWebsite(const QString& siteAddress) override {
        // The address is copied into the optional before the call returns, so the unawaited task
        // does not depend on the caller's string. An empty address becomes nullopt, which leaves
        // the choice to the website lookup.
        runUnawaited(openOfficialWebsite(
            siteAddress.isEmpty() ? std::nullopt : std::optional<QString>(siteAddress)));
    }
    void exitApplication() override { m_window.quit(); }
    QCoro::Task<void> clearData() override {
        const auto action = m_container.read(storeActionProvider);
        auto clearing = action->handleClear();
        co_await std::move(clearing);
    }
    QCoro::Task<void> pruneCache() override {
        const auto action = m_container.read(storeActionProvider);
        auto pruning = action->shakingStore();
        co_await std::move(pruning);
    }
    QCoro::Task<void> checkUpdate() override {
        const auto action = m_container.read(commonActionProvider);
        auto checking = action->checkUpdate();
        co_await std::move(checking);
    }
    QCoro::Task<QString> backup() override {
        const auto action = m_container.read(backupActionProvider);
        auto writing = action->backup();
        co_return co_await std::move(writing);
    }
    QCoro::Task<void> restore(RestoreOption option) override {
        const auto action = m_container.read(backupActionProvider);
        auto restoring = action->restore(option);
        co_await std::move(restoring);
    }
    QCoro::Task<void> updateGeoResource(GeoResource resource) override {
        // The local keeps the action in the coroutine's frame across the await; reading it inside
        // the call expression would hold it only until that statement ends.
        const auto action = m_container.read(geoResourceActionProvider);
        auto updating = action->updateGeoResource(resource);
        co_await std::move(updating);
    }
    void setGeoResourceUrl(GeoResource resource, const QString& url) override {
        m_container.read(geoResourceActionProvider)->updateGeoResourceUrl(resource, url);
    }
    QCoro::Task<void> checkProfileBuilds(int64_t profileId) override {
        // Not a coroutine itself: the action is passed into the free function, whose task is
        // returned as it is. An exception from reading the provider therefore leaves this call
        // directly instead of through the task.
        return checkSetupProfileBuilds(m_container, m_container.read(setupActionProvider),
                                       profileId);
    }
    QCoro::Task<void> applyCurrentProfile() override {
        return applySetupProfileNow(m_container.read(setupActionProvider));
    }

private:
    ProviderContainer& m_container;
    // Used for quitting alone; everything else in this class goes through the container or a free
    // function.
    ClientWindow& m_window;
};

// Passes the kit's file dialogs on to the desktop picker. Each method returns the picker's own
// task, so its result and its errors reach the screen unchanged.
class PickerFileDialogs final : public kit::FileDialogs {
public:
    explicit PickerFileDialogs(Picker& picker)
        : m_picker(picker) {}

    QCoro::Task<std::optional<QString>> pickFile() override { return m_picker.pickerFile(); }
    QCoro::Task<std::optional<QString>> saveFile(QString name, QByteArray bytes) override {
        // Name and bytes are taken by value and moved on, so the dialog can stay open after the
        // caller's own copies have gone.
        return m_picker.saveFile(std::move(name), std::move(bytes));
    }
    QCoro::Task<std::optional<QString>> saveFileWithPath(QString name,
                                                         QString sourcePath) override {
        return m_picker.saveFileWithPath(std::move(name), std::move(sourcePath));
    }

private:
    Picker& m_picker;
};

// Needs none of the parts: the request client and the global state are reached through their own
// functions.
class ClientEditorServices final : public kit::EditorServices {
public:
    QCoro::Task<QString> fetchText(QString url) override {
        auto fetching = request().getTextResponseForUrl(std::move(url));
        // Kept as a named local because text points into it until the return below.
        const HostedHttpResponse response = co_await std::move(fetching);
        // The data holds one of several types; get_if gives null for anything but a string, and
        // the editor then receives an empty text rather than an error.
        const QString* text = std::get_if<QString>(&response.data);
        co_return text ? *text : QString();
    }
    void notify(QString text) override { globalState().showNotifier(text); }
};

// The icons' file cache, made at the first address shown, and the records of the database.
class ClientTargetIcons final : public kit::TargetIconServices {
public:
    ClientTargetIcons(ProviderContainer& container, QString directory)
        : m_container(container)
        , m_directory(std::move(directory)) {}

    FileCache& cache() override {
        if (!m_cache) {
            // Made once and not replaced, so the reference handed out stays valid for as long as
            // this object lives.
            m_cache = std::make_unique<FileCache>(m_directory);
        }
        return *m_cache;
    }
    void record(const QString& url) override {
        Database* database = m_container.read(databaseProvider);
        // The caller gets no word of when the write ends or whether it failed, so showing an icon
        // does not wait for the database.
        runUnawaited(database->iconRecordsDao().putIfAbsent(url));
    }

private:
    ProviderContainer& m_container;
    QString m_directory;
    std::unique_ptr<FileCache> m_cache;
};

// The colour tiles' schemes: the ones the client generates for a seed, with the configured
// variant; a new variant changes them all.
class ClientSchemeSource final : public kit::SchemeSource {
public:
    explicit ClientSchemeSource(ProviderContainer& container)
        : m_container(container) {
        // The callback captures this, so the subscription must not outlive the object; it is held
        // as a member for that reason.
        m_watch = container.listen(themeSettingProvider,
                                   [this](const ThemeProps& before, const ThemeProps& now) {
                                       // The listener hears every change of the theme settings;
                                       // comparing the old and new values lets only a change of
                                       // variant through, so the tiles are not recoloured for an
                                       // unrelated setting.
                                       if (before.schemeVariant != now.schemeVariant) {
                                           emit schemesChanged();
                                       }
                                   });
    }

    ColorScheme scheme(Brightness brightness, std::optional<uint32_t> seed) override {
        // A one-time read, not a subscription: a tile that keeps the result has to ask again after
        // schemesChanged.
        return m_container.read(genColorSchemeProvider({brightness, seed, true}));
    }

private:
    ProviderContainer& m_container;
    ProviderSubscription m_watch;
};

// The back-block flag of the application's state.
class ClientBackBlockFlag final : public kit::BackBlockFlag {
public:
    explicit ClientBackBlockFlag(ProviderContainer& container)
        : m_container(container) {}

    void setBlocked(bool blocked) override {
        // One notifier serves both directions; the caller's boolean picks the method.
        auto flag = m_container.notifier(backBlockProvider);
        if (blocked) {
            flag->backBlock();
        } else {
            flag->unBackBlock();
        }
    }

private:
    ProviderContainer& m_container;
};

// The proxies page's view of actions that the shell also uses. Both classes go to the same
// providers, so a group or mode changed from one is changed for the other.
class ClientProxiesCommands final : public proxies::ProxiesCommands {
public:
    explicit ClientProxiesCommands(ProviderContainer& container)
        : m_container(container) {}

    void chooseProxy(const QString& group, const QString& proxy) override {
        // The selection is recorded before the debounced change is requested, so the recorded
        // choice is already the new one when the delayed change runs.
        m_container.read(profilesActionProvider)->updateCurrentSelectedMap(group, proxy);
        m_container.read(proxiesActionProvider)->changeProxyDebounce(group, proxy);
    }
    void showGroup(const QString& group) override {
        m_container.read(proxiesActionProvider)->updateCurrentGroupName(group);
    }
    void setUnfoldedGroups(const OrderedSet<QString>& groups) override {
        m_container.read(proxiesActionProvider)->updateCurrentUnfoldSet(groups);
    }
    void changeMode(Mode mode) override { m_container.read(setupActionProvider)->changeMode(mode); }
    QCoro::Task<void> restartCore() override {
        auto restarting = m_container.read(coreActionProvider)->restartCore();
        co_await std::move(restarting);
    }
    QCoro::Task<void> connectAndVerify() override {
        auto connecting = m_container.read(setupActionProvider)->lifecycle().connectAndVerify();
        co_await std::move(connecting);
    }
    QCoro::Task<void> stop() override {
        // Unlike ClientAccountServices::stopProxy, this does not look at isStartProvider first:
        // updateStatus is called even when the client is not running. The second argument is left
        // at its default.
        auto stopping = m_container.read(setupActionProvider)->lifecycle().updateStatus(false);
        co_await std::move(stopping);
    }
    QCoro::Task<QString> updateProvider(ExternalProvider provider) override {
        return m_container.read(proxiesActionProvider)->updateProvider(std::move(provider));
    }
    void updateGroupsSoon() override {
        m_container.read(proxiesActionProvider)->updateGroupsDebounce();
    }

private:
    ProviderContainer& m_container;
};

// Each task holds the action it runs until it ends.
class ClientProfilesCommands final : public profiles::ProfilesCommands {
public:
    explicit ClientProfilesCommands(ProviderContainer& container)
        : m_container(container) {}

    QCoro::Task<void> addFromUrl(QString url) override {
        const auto action = m_container.read(profilesActionProvider);
        auto adding = action->addProfileFormURL(std::move(url));
        co_await std::move(adding);
    }
    QCoro::Task<void> addFromFile() override {
        const auto action = m_container.read(profilesActionProvider);
        auto adding = action->addProfileFormFile();
        co_await std::move(adding);
    }
    QCoro::Task<void> addFromQrCode() override {
        const auto action = m_container.read(profilesActionProvider);
        auto adding = action->addProfileFormQrCode();
        co_await std::move(adding);
    }
    QCoro::Task<void> updateProfile(Profile profile, bool showLoading) override {
        const auto action = m_container.read(profilesActionProvider);
        // The profile is this task's own copy and is moved on; do not read it after this line.
        auto updating = action->updateProfile(std::move(profile), showLoading);
        co_await std::move(updating);
    }
    void putProfile(const Profile& profile) override {
        m_container.read(profilesActionProvider)->putProfile(profile);
    }
    QCoro::Task<void> deleteProfile(int64_t id) override {
        const auto action = m_container.read(profilesActionProvider);
        auto deleting = action->deleteProfile(id);
        co_await std::move(deleting);
    }
    void applyCurrentProfile() override {
        // Gives the caller nothing to wait for, whereas the settings class's method of the same
        // name returns the task of applySetupProfileNow. Use that one where later steps depend on
        // the profile being applied.
        m_container.read(setupActionProvider)->profiles().autoApplyProfile();
    }
    QCoro::Task<QString> generatedConfig(int64_t id) override {
        // Held until the text is ready, because profiles() is reached through this action and its
        // task is still running during the await.
        const auto setup = m_container.read(setupActionProvider);
        auto generating = setup->profiles().getProfileWithId(id);
        co_return co_await std::move(generating);
    }

private:
    ProviderContainer& m_container;
};

// Takes a reference where ClientShellCommands takes a pointer: installScreenServices builds it
// only when there is a diagnostics part, so no null check is needed here.
class DiagnosticsLogsExporter final : public proxies::LogsExporter {
public:
    explicit DiagnosticsLogsExporter(DiagnosticsExport& diagnostics)
        : m_diagnostics(diagnostics) {}
    QCoro::Task<bool> exportLogs() override { return m_diagnostics.exportLogs(); }

private:
    DiagnosticsExport& m_diagnostics;
};

// Gives the profile actions their window: files and QR codes come from the same Picker that
// PickerFileDialogs uses, and the return to the first page goes through the global state.
class ClientProfilesWindow final : public ProfilesWindow {
public:
    explicit ClientProfilesWindow(Picker& picker)
        : m_picker(picker) {}

    QCoro::Task<std::optional<QString>> pickFile() override { return m_picker.pickerFile(); }
    QCoro::Task<std::optional<QString>> pickQrCode() override {
        return m_picker.pickerConfigQRCode();
    }
    void popToRoot() override { globalState().showFirstPage(); }

private:
    Picker& m_picker;
};

// The one service here that works on ApplicationRoot instead of the container. It is not put in a
// slot but handed out by makeSignInGate, and the tasks it starts run unawaited, so the gate sees
// their effects through the root and not through a result.
class RootSignInGate final : public SignInGate {
public:
    explicit RootSignInGate(ApplicationRoot& root)
        : m_root(root) {}

    // The screen crosses as a plain number, so whoever reads it must agree with the values that
    // gateScreen gives; changing those values changes what the reader shows.
    int screen() override { return int(m_root.gateScreen()); }
    void authenticated() override { runUnawaited(m_root.handleHostedAuthenticated()); }
    void checkUpdate() override { runUnawaited(m_root.checkHostedUpdate()); }
    void activateService() override {
        // Without a profile the request is dropped silently; nothing is queued for a profile that
        // arrives later.
        if (const auto& profile = orlestIdentifierController().profile()) {
            runUnawaited(m_root.activateOrlestService(*profile));
        }
    }

private:
    ApplicationRoot& m_root;
};

} // namespace

void installScreenServices(const ScreenServiceParts& parts) {
    // Checked before the first slot is touched, so a call that throws here leaves the slots as
    // they were. The diagnostics part is left out of the check because it may be null.
    if (!parts.container || !parts.window || !parts.picker) {
        throw StateError(QStringLiteral("The screens' services lack a part"));
    }
    ProviderContainer& container = *parts.container;
    ClientWindow& window = *parts.window;
    account::setAccountServices(std::make_shared<ClientAccountServices>(container));
    shell::setShellCommands(std::make_shared<ClientShellCommands>(container, parts.diagnostics));
    settings::setSettingsCommands(std::make_shared<ClientSettingsCommands>(container, window));
    kit::setFileDialogs(std::make_shared<PickerFileDialogs>(*parts.picker));
    kit::setEditorServices(std::make_shared<ClientEditorServices>());
    kit::setTargetIconServices(std::make_shared<ClientTargetIcons>(container, parts.iconCacheDir));
    kit::setSchemeSource(std::make_shared<ClientSchemeSource>(container));
    kit::setBackBlockFlag(std::make_shared<ClientBackBlockFlag>(container));
    proxies::setProxiesCommands(std::make_shared<ClientProxiesCommands>(container));
    profiles::setProfilesCommands(std::make_shared<ClientProfilesCommands>(container));
    // The logs page offers its export only where the save dialog exists.
    if (parts.diagnostics) {
        proxies::setLogsExporter(std::make_shared<DiagnosticsLogsExporter>(*parts.diagnostics));
    }
    setProfilesWindow(std::make_shared<ClientProfilesWindow>(*parts.picker));
}

// Call this while the container, window and picker still exist, since the services refer to them
// without owning them. Clearing a slot drops only the slot's share: a caller still holding a
// service's shared pointer keeps that object alive.
void uninstallScreenServices() {
    account::setAccountServices(nullptr);
    shell::setShellCommands(nullptr);
    settings::setSettingsCommands(nullptr);
    kit::setFileDialogs(nullptr);
    kit::setEditorServices(nullptr);
    kit::setTargetIconServices(nullptr);
    kit::setSchemeSource(nullptr);
    kit::setBackBlockFlag(nullptr);
    // Cleared whether or not an exporter was installed, so the caller need not remember if there
    // was a diagnostics part.
    proxies::setLogsExporter(nullptr);
    proxies::setProxiesCommands(nullptr);
    profiles::setProfilesCommands(nullptr);
    setProfilesWindow(nullptr);
}

// The caller shares ownership of the gate but not of the root, which must outlive it.
std::shared_ptr<SignInGate> makeSignInGate(ApplicationRoot& root) {
    return std::make_shared<RootSignInGate>(root);
}

QCoro::Task<void> refreshHostedDiscovery() {
    // Lives in the coroutine's frame until the refresh ends. Returning refreshRuntime's task
    // directly would destroy this object while the task could still be using it.
    HostedApiDiscovery discovery;
    auto refreshing = discovery.refreshRuntime();
    co_await std::move(refreshing);
}

QCoro::Task<void> openOfficialWebsite(std::optional<QString> appUrl) {
    // Supplies the two effects the website lookup needs: a refresh of the discovery and a way to
    // open an address. It is named before the call for the reason given in openStorePage.
    HostedWebsiteOpener opener{
        .refreshDiscovery = refreshHostedDiscovery, .openUrl = [](const QUrl& url) {
            // Only web addresses go to the desktop: one with the scheme "file" or "mailto" yields
            // false and opens nothing, the same answer as when the desktop fails to open a web
            // address. QUrl stores the scheme in lower case, so "HTTPS" passes too.
            const bool web = url.scheme() == u"https" || url.scheme() == u"http";
            return web && QDesktopServices::openUrl(url);
        }};
    auto opening = openHostedOfficialWebsite(std::move(appUrl), std::move(opener));
    co_await std::move(opening);
}

} // namespace app
