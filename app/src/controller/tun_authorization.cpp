#include "controller/tun_authorization.h"

#include "common/async/single_flight.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/core_authorizer.h"
#include "controller/setup_environment.h"
#include "controller/setup_text.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"

namespace app {

namespace {

class TunAuthorizer final : public TunAuthorization {
public:
    TunAuthorizer(ProviderContainer& container, SetupEnvironment& environment, SetupCoreOps& ops,
                  SetupLocks& locks)
        : m_container(container)
        , m_environment(environment)
        , m_ops(ops)
        , m_locks(locks) {}

    QCoro::Task<Result<bool>> requestAdmin(bool tun, ExecutionMarks marks) override;
    QCoro::Task<AuthorizeCode> authorizeCoreOnce() override;
    bool authorizationFailed() const override { return m_failed; }

private:
    void switchTunOff() {
        m_container.notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
            config.tun.enable = false;
            return config;
        });
    }
    void setEffectiveTun(bool tun) { m_container.notifier(realTunEnableProvider)->setState(tun); }

    ProviderContainer& m_container;
    SetupEnvironment& m_environment;
    SetupCoreOps& m_ops;
    SetupLocks& m_locks;
    SingleFlight<AuthorizeCode> m_authorization;
    bool m_failed = false;
};

QCoro::Task<Result<bool>> TunAuthorizer::requestAdmin(bool tun, ExecutionMarks marks) {
    bool effective = false;
    for (;;) {
        effective = m_container.read(realTunEnableProvider);
        logInfo(QStringLiteral("[NETWORK] authorization requested: tun=%1 effective=%2")
                    .arg(setupBoolText(tun), setupBoolText(effective)));
        if (m_locks.applyingCount == 0 || tun == effective) {
            break;
        }
        // The new state is decided only after the application that is building or handing
        // over a configuration.
        logInfo(QStringLiteral("[NETWORK] authorization waiting for profile setup to finish"));
        auto nothing = []() -> QCoro::Task<void> { co_return; };
        auto drained = m_locks.profileApply.synchronized(nothing);
        co_await drained;
    }
    if (tun && !effective) {
        AuthorizeCode code = AuthorizeCode::error;
        try {
            code = co_await authorizeCoreOnce();
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("[NETWORK] core authorization threw: ") + errorText(e));
        }
        if (m_container.read(realTunEnableProvider)) {
            // Another request finished the same work meanwhile.
            co_return Result<bool>::success(true);
        }
        m_failed = code == AuthorizeCode::error;
        if (code == AuthorizeCode::error) {
            logError(QStringLiteral("[NETWORK] core authorization failed; disabling TUN fallback"));
            switchTunOff();
            setEffectiveTun(false);
            co_return Result<bool>::error(QStringLiteral("Core authorization failed"));
        }
        if (code == AuthorizeCode::success) {
            logInfo(QStringLiteral("[NETWORK] core authorization succeeded"));
            setEffectiveTun(true);
            std::exception_ptr failure;
            try {
                co_await m_ops.restartCore(marks, false);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                logError(QStringLiteral("Unable to restart the authorized core: ") +
                         setupErrorMessage(failure));
                setEffectiveTun(false);
                switchTunOff();
                co_return Result<bool>::error(setupErrorMessage(failure));
            }
            if (m_container.read(coreStatusProvider) == CoreStatus::connected) {
                co_return Result<bool>::success(true);
            }
            setEffectiveTun(false);
            switchTunOff();
            co_return Result<bool>::error(
                QStringLiteral("Core restart failed after authorization"));
        }
        logInfo(QStringLiteral("[NETWORK] core authorization not required"));
    }
    setEffectiveTun(tun);
    logInfo(QStringLiteral("[NETWORK] effective capture state: tun=%1 systemProxy=%2")
                .arg(setupBoolText(tun),
                     setupBoolText(m_container.read(networkSettingProvider).systemProxy)));
    co_return Result<bool>::success(tun);
}

QCoro::Task<AuthorizeCode> TunAuthorizer::authorizeCoreOnce() {
    CoreAuthorizer* authorizer = m_environment.authorizer();
    auto authorize = [authorizer]() -> QCoro::Task<AuthorizeCode> {
        if (!authorizer) {
            logWarning(QStringLiteral("[NETWORK] no service install is available on this system"));
            co_return AuthorizeCode::error;
        }
        co_return co_await authorizer->authorizeCore();
    };
    auto shared = m_authorization.run(authorize);
    co_return co_await shared;
}

} // namespace

std::unique_ptr<TunAuthorization> makeTunAuthorization(ProviderContainer& container,
                                                       SetupEnvironment& environment,
                                                       SetupCoreOps& ops, SetupLocks& locks) {
    return std::make_unique<TunAuthorizer>(container, environment, ops, locks);
}

} // namespace app
