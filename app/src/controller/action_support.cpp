/*
 * Connects the other actions to the setup action and supplies the helpers they share. An adapter
 * forwards each lifecycle call to the setup action's lifecycle, profile or TUN part, and a
 * provider hands it out as the abstract interface, so callers need not know the setup action. The
 * rest builds the debouncer, turns hosted HTTP responses into file responses and words errors for
 * the log.
 */
#include "controller/action_support.h"

#include "common/base/errors.h"
#include "controller/setup_action.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/transport/request.h"
#include "providers/app/clock.h"
#include "providers/config/settings.h"

namespace app {

namespace {

// The setup action as the lifecycle of the other actions.
class SetupActionLifecycle final : public RuntimeLifecycle {
public:
    explicit SetupActionLifecycle(std::shared_ptr<SetupAction> setup)
        : m_setup(std::move(setup)) {}

    QCoro::Task<void> updateStatus(bool isStart, bool isInit, ExecutionMarks marks) override {
        return m_setup->lifecycle().updateStatus(isStart, isInit, marks);
    }
    std::optional<int64_t> startedAt() const override { return m_setup->lifecycle().startedAt(); }
    bool runtimeActive() const override { return m_setup->lifecycle().runtimeActive(); }
    AsyncMutex& profileApplyMutex() override { return m_setup->profileApplyMutex(); }
    int64_t runtimeRequestGeneration() const override {
        return m_setup->lifecycle().runtimeRequestGeneration();
    }
    std::optional<bool> lastRuntimeRequest() const override {
        return m_setup->lifecycle().lastRuntimeRequest();
    }
    int pendingStartRequests() const override {
        return int(m_setup->lifecycle().pendingStartRequests());
    }
    QCoro::Task<void> applyProfile(bool force, bool rethrowErrors, ExecutionMarks marks) override {
        ApplyProfileOptions options;
        options.force = force;
        options.rethrowErrors = rethrowErrors;
        return m_setup->profiles().applyProfile(std::move(options), marks);
    }
    void applyProfileDebounce() override { m_setup->profiles().applyProfileDebounce(); }
    void cancelApplyProfileDebounce() override { m_setup->profiles().cancelApplyProfileDebounce(); }
    // Goes to the unlocked variant because the caller already holds the mutex that
    // profileApplyMutex() returns. The given profile travels as an override, so the one applied
    // does not depend on which is current.
    QCoro::Task<void> applyProfileUnlocked(Profile profile, ExecutionMarks marks) override {
        ApplyProfileOptions options;
        options.force = true;
        options.requireProxyGroups = true;
        options.rethrowErrors = true;
        options.silence = true;
        options.profileOverride = std::move(profile);
        return m_setup->profiles().applyProfileUnlocked(std::move(options), marks);
    }
    void skipFullSetupOnce(int64_t profileId) override {
        m_setup->profiles().skipFullSetupOnce(profileId);
    }
    void changeMode(Mode mode) override { m_setup->changeMode(mode); }
    QCoro::Task<bool> requestAdmin(ExecutionMarks marks) override {
        // The TUN wish is read at the moment of the call, so a change made while the request is
        // pending is not seen by it.
        const bool tun = m_setup->container().read(patchClashConfigProvider).tun.enable;
        auto asking = m_setup->tun().requestAdmin(tun, marks);
        const Result<bool> result = co_await std::move(asking);
        // Only whether the Result succeeded counts; the bool it carries is not consulted.
        co_return result.isSuccess();
    }

private:
    // Shared ownership keeps the setup action alive for as long as someone holds this lifecycle.
    std::shared_ptr<SetupAction> m_setup;
};

} // namespace

const Provider<std::shared_ptr<RuntimeLifecycle>>
    runtimeLifecycleProvider("runtimeLifecycleProvider", [](Ref& ref) {
        return std::shared_ptr<RuntimeLifecycle>(
            std::make_shared<SetupActionLifecycle>(ref.read(setupActionProvider)));
    });

const Provider<std::shared_ptr<Debouncer>>
    actionDebouncerProvider("actionDebouncerProvider", [](Ref& ref) {
        // A clock without a timer source falls back to the system's timers; one that brings its
        // own decides when the debounced actions run.
        TimerSource* timers = ref.read(clockProvider).timers;
        return std::make_shared<Debouncer>(timers ? *timers : systemTimerSource());
    });

FileResponse fileResponseOf(const HostedHttpResponse& response) {
    FileResponse file;
    // Text is encoded as UTF-8; data that is neither bytes nor text leaves the body empty.
    if (const auto* bytes = std::get_if<QByteArray>(&response.data)) {
        file.body = *bytes;
    } else if (const auto* text = std::get_if<QString>(&response.data)) {
        file.body = text->toUtf8();
    }
    for (const auto& header : response.headers) {
        file.headers.push_back(header);
    }
    return file;
}

ProfileDownloader requestProfileDownloader() {
    // Both parameters are taken by value, so they live in the coroutine's frame while the request
    // is under way.
    return [](QString url, std::optional<QString> userAgent) -> QCoro::Task<FileResponse> {
        auto fetching = request().getFileResponseForUrl(std::move(url), std::move(userAgent));
        co_return fileResponseOf(co_await std::move(fetching));
    };
}

bool hostedModeEnabled() {
    return hostedConfig().site().enabled;
}

// The pointer must not be null, since rethrowing a null exception_ptr is undefined. Anything not
// derived from std::exception gets the fixed text.
QString errorLogText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorLogLines(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // The type name goes on a second line; the fixed text below has none, as the type is
        // unknown there.
        return errorText(e) + QLatin1Char('\n') + errorTypeName(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace app
