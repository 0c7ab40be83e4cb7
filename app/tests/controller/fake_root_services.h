/*
 * Puts one object behind the five service interfaces of the application root, so a test can decide
 * what each part answers. A test fills in functions in `on`, hands the result of services() to the
 * code it checks, and the overrides then forward to those functions. `on` is read at the time of
 * each call, so a function set or changed after services() still takes effect. The overrides are
 * plain functions, not coroutines: they return the task of the test's function, or a small
 * finished task as the default.
 */
#pragma once

// The application root's services for tests: each call goes to the function of the same name in
// `on` when the test set one, and otherwise does nothing (answers false, none or an empty list).

#include "controller/root_services.h"

#include <functional>

namespace app::test {

// Deriving from all five interfaces lets a test share state between them through one object and
// lets services() pass *this for each.
class FakeRootServices final : public RootSessionServices,
                               public OrlestServices,
                               public RootActions,
                               public RootScreens,
                               public RootShutdown {
public:
    struct Calls {
        std::function<bool()> hostedMode;
        std::function<bool()> orlestEdition;
        std::function<std::shared_ptr<HostedSessionController>()> session;
        std::function<QCoro::Task<void>()> initLandingProxy;
        std::function<QCoro::Task<std::optional<HostedDiscoveryFailureKind>>()> refreshDiscovery;
        std::function<QCoro::Task<HostedClientUpdateResult>()> checkUpdate;
        std::function<QCoro::Task<void>()> clearBrandNetworkPolicyRevision;

        std::function<QCoro::Task<std::optional<OrlestServiceProfile>>()> initializeIdentifier;
        std::function<QCoro::Task<OrlestActivation>(OrlestServiceProfile)> resolveOrlestService;
        std::function<void(const OrlestActivation&)> applyOrlestService;
        std::function<QCoro::Task<void>()> resetIdentifierSelection;

        std::function<QCoro::Task<void>()> attach;
        std::function<QCoro::Task<void>(QString)> syncHostedProfileFromUrl;
        std::function<QCoro::Task<void>()> reapplyHostedProfile;
        std::function<QCoro::Task<void>()> closeConnections;
        std::function<QCoro::Task<void>()> autoUpdateProfiles;
        std::function<QCoro::Task<void>(QString)> addProfileFromUrl;
        std::function<void()> setRuleRouting;
        std::function<QCoro::Task<void>()> stopProxy;
        std::function<QCoro::Task<std::vector<Group>>(std::vector<Group>, std::function<bool()>)>
            reconcileHiddenSelections;
        std::function<void()> updateLocalIp;

        std::function<bool()> navigatorReady;
        std::function<void(const QString&)> notify;
        std::function<QCoro::Task<void>(HostedClientUpdateResult)> showUpdateDialog;
        std::function<QCoro::Task<void>(HostedServiceAccessStatus)> showAccessPrompt;
        std::function<QCoro::Task<bool>(QString)> confirmInstallConfig;
        std::function<void()> syncSupportChatUser;
        std::function<QCoro::Task<void>()> closeSupportChat;
        std::function<void(std::function<void(QString)>)> listenLinks;
        std::function<void()> stopLinks;

        std::function<QCoro::Task<void>()> closeFallbacks;
        std::function<QCoro::Task<void>()> destroyCore;
        std::function<QCoro::Task<void>()> exit;
    };

    // A coroutine lambda stored here reads its captures from the stored copy, so do not replace a
    // function while a task it started is still suspended.
    Calls on;
    // Not owned. This and nowMillis are handed over by services(), so set them before calling it;
    // until then they are null and empty.
    TimerSource* timers = nullptr;
    std::function<int64_t()> nowMillis;

    // All five services refer to this object, so it must outlive whatever uses the result.
    RootServices services() {
        // Designated initializers must follow the order in which RootServices declares its fields.
        return RootServices{.sessions = *this,
                            .orlest = *this,
                            .actions = *this,
                            .screens = *this,
                            .shutdown = *this,
                            .timers = timers,
                            .nowMillis = nowMillis};
    }

    // The function is tested before it is called, because calling an empty std::function throws
    // std::bad_function_call. An unset one reads as false.
    bool hostedMode() override { return on.hostedMode && on.hostedMode(); }
    bool orlestEdition() override { return on.orlestEdition && on.orlestEdition(); }
    std::shared_ptr<HostedSessionController> session() override {
        // Null stands for no session when the test set none.
        return on.session ? on.session() : nullptr;
    }
    QCoro::Task<void> initLandingProxy() override { return run(on.initLandingProxy); }
    QCoro::Task<std::optional<HostedDiscoveryFailureKind>> refreshDiscovery() override {
        if (on.refreshDiscovery) {
            return on.refreshDiscovery();
        }
        // A co_return in the method itself would turn all of it into a coroutine and forbid the
        // plain return above, so the default comes from a small coroutine lambda called on the
        // spot. It must capture nothing: the lambda object is gone after this statement, while the
        // task may live on.
        return []() -> QCoro::Task<std::optional<HostedDiscoveryFailureKind>> {
            co_return std::nullopt;
        }();
    }
    QCoro::Task<HostedClientUpdateResult> checkUpdate() override {
        if (on.checkUpdate) {
            return on.checkUpdate();
        }
        // The default is a HostedClientUpdateResult with every field at its initial value.
        return []() -> QCoro::Task<HostedClientUpdateResult> { co_return {}; }();
    }
    QCoro::Task<void> clearBrandNetworkPolicyRevision() override {
        return run(on.clearBrandNetworkPolicyRevision);
    }

    QCoro::Task<std::optional<OrlestServiceProfile>> initializeIdentifier() override {
        if (on.initializeIdentifier) {
            return on.initializeIdentifier();
        }
        return
            []() -> QCoro::Task<std::optional<OrlestServiceProfile>> { co_return std::nullopt; }();
    }
    QCoro::Task<OrlestActivation> resolveOrlestService(OrlestServiceProfile profile) override {
        // There is no default activation to fall back on, so a test that gets this far has to set
        // the function first.
        return on.resolveOrlestService(std::move(profile));
    }
    void applyOrlestService(const OrlestActivation& activation) override {
        if (on.applyOrlestService) {
            on.applyOrlestService(activation);
        }
    }
    QCoro::Task<void> resetIdentifierSelection() override {
        return run(on.resetIdentifierSelection);
    }

    QCoro::Task<void> attach() override { return run(on.attach); }
    QCoro::Task<void> syncHostedProfileFromUrl(QString url) override {
        if (on.syncHostedProfileFromUrl) {
            // The url is taken by value and moved on, so the task does not depend on a string of
            // the caller.
            return on.syncHostedProfileFromUrl(std::move(url));
        }
        return nothing();
    }
    QCoro::Task<void> reapplyHostedProfile() override { return run(on.reapplyHostedProfile); }
    QCoro::Task<void> closeConnections() override { return run(on.closeConnections); }
    QCoro::Task<void> autoUpdateProfiles() override { return run(on.autoUpdateProfiles); }
    QCoro::Task<void> addProfileFromUrl(QString url) override {
        if (on.addProfileFromUrl) {
            return on.addProfileFromUrl(std::move(url));
        }
        return nothing();
    }
    void setRuleRouting() override {
        if (on.setRuleRouting) {
            on.setRuleRouting();
        }
    }
    QCoro::Task<void> stopProxy() override { return run(on.stopProxy); }
    QCoro::Task<std::vector<Group>>
    reconcileHiddenSelections(std::vector<Group> groups,
                              std::function<bool()> stillCurrent) override {
        if (on.reconcileHiddenSelections) {
            // Both arguments go to the test's function, which can call stillCurrent at any point
            // to see what the caller reports.
            return on.reconcileHiddenSelections(std::move(groups), std::move(stillCurrent));
        }
        // The groups are passed as a parameter, not captured: a coroutine keeps its parameters in
        // its own frame, where they outlast the temporary lambda. The same list comes back
        // unchanged and stillCurrent is never asked.
        return [](std::vector<Group> same) -> QCoro::Task<std::vector<Group>> {
            co_return same;
        }(std::move(groups));
    }
    void updateLocalIp() override {
        if (on.updateLocalIp) {
            on.updateLocalIp();
        }
    }

    bool navigatorReady() override { return on.navigatorReady && on.navigatorReady(); }
    void notify(const QString& text) override {
        if (on.notify) {
            on.notify(text);
        }
    }
    QCoro::Task<void> showUpdateDialog(HostedClientUpdateResult result) override {
        if (on.showUpdateDialog) {
            return on.showUpdateDialog(std::move(result));
        }
        return nothing();
    }
    QCoro::Task<void> showAccessPrompt(HostedServiceAccessStatus status) override {
        if (on.showAccessPrompt) {
            return on.showAccessPrompt(status);
        }
        return nothing();
    }
    QCoro::Task<bool> confirmInstallConfig(QString url) override {
        if (on.confirmInstallConfig) {
            return on.confirmInstallConfig(std::move(url));
        }
        // Unless the test says otherwise, the question is answered with no.
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    void syncSupportChatUser() override {
        if (on.syncSupportChatUser) {
            on.syncSupportChatUser();
        }
    }
    QCoro::Task<void> closeSupportChat() override { return run(on.closeSupportChat); }
    void listenLinks(std::function<void(QString)> callback) override {
        if (on.listenLinks) {
            // The test's function receives the callback and can keep it, to deliver links later by
            // calling it. With no function set the callback is dropped and no link arrives.
            on.listenLinks(std::move(callback));
        }
    }
    void stopLinks() override {
        if (on.stopLinks) {
            on.stopLinks();
        }
    }

    QCoro::Task<void> closeFallbacks() override { return run(on.closeFallbacks); }
    QCoro::Task<void> destroyCore() override { return run(on.destroyCore); }
    QCoro::Task<void> exit() override { return run(on.exit); }

private:
    // An empty coroutine gives a task that is already finished and can be awaited like a real one.
    static QCoro::Task<void> nothing() { co_return; }
    // Shared by the overrides that take no argument and return no value. The call is made before
    // run returns, so the reference is not kept. If the function throws without being a coroutine,
    // the exception leaves here directly instead of through the task.
    static QCoro::Task<void> run(const std::function<QCoro::Task<void>()>& call) {
        return call ? call() : nothing();
    }
};

} // namespace app::test
