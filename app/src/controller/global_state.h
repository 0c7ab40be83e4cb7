#pragma once

// The one process-wide holder of what the whole client shares outside the provider container:
// the container itself, the package information, the expected core digest, the accent colour
// and a few lifecycle flags; and the members through which every part of the client talks to
// the user outside a particular screen (dialogs, status messages, confirmed links) and runs a
// user command guarded (its failure logged and shown, never passed on).

#include "common/async/single_flight.h"
#include "common/base/constant.h"
#include "common/base/errors.h"
#include "manager/user_feedback.h"
#include "models/config.h"
#include "models/enum/enums.h"
#include "models/runtime.h"
#include "providers/app/flags.h"
#include "providers/app/platform_colors.h"
#include "providers/container.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace app {

// The core could not be connected or made ready.
class CoreStartupUnavailable : public StateError {
public:
    CoreStartupUnavailable()
        : StateError("VPN core startup is unavailable") {}
    QString typeName() const override { return QStringLiteral("CoreStartupUnavailable"); }
};

// A field that is assigned once. Reading it before, or assigning it again, is a programming
// error (StateError).
template <class T>
class SetOnce {
public:
    explicit SetOnce(const char* name)
        : m_name(name) {}
    bool isSet() const { return m_value.has_value(); }
    const T& get() const {
        if (!m_value) {
            throw StateError(QStringLiteral("Field '%1' has not been initialized.").arg(m_name));
        }
        return *m_value;
    }
    void set(T value) {
        if (m_value) {
            throw StateError(
                QStringLiteral("Field '%1' has already been initialized.").arg(m_name));
        }
        m_value.emplace(std::move(value));
    }

private:
    const char* m_name;
    std::optional<T> m_value;
};

struct DialogOptions {
    std::shared_ptr<DialogHost> context; // the application root's host when null
    bool dismissible = true;
    bool filter = true;
};

struct MessageOptions {
    std::optional<QString> title;       // "tip" when absent
    std::optional<QString> confirmText; // "Confirm" when absent
    std::optional<QString> cancelText;  // "Cancel" when absent
    bool cancelable = true;             // false: the confirm button only
    std::shared_ptr<DialogHost> context;
    std::optional<bool> dismissible;
};

struct SafeRunOptions {
    bool silence = true; // a failure as a status message; false: as a message dialog
    std::optional<QString> title;
    std::function<void()> onStart;
    std::function<void()> onEnd;
};

class Preferences;
class Migration;
class Database;
namespace platform {
class SecureValueStorage;
}

// What init reads and where; the process's own stores by default (tests name their own).
struct GlobalStateInitOptions {
    Preferences* preferences = nullptr; // preferences()
    Migration* migration = nullptr;     // migration()
    Database* database = nullptr;       // database()
    // Hosted mode; the site settings' switch when empty.
    std::function<bool()> hostedMode;
    // The platform's accent colour (ARGB), none when it offers none; read outside hosted mode.
    std::function<std::optional<uint32_t>()> platformAccentColor;
    // The platform's package version (QCoreApplication::applicationVersion() by default).
    std::function<QString()> packageVersion;
    // Overrides the container is made with before the start-up ones (the core's controller).
    std::vector<Override> overrides;
    // Where the WebDAV password is kept; davPasswordStorage() when null.
    std::shared_ptr<platform::SecureValueStorage> secrets;
};

struct LoadingRunOptions {
    bool silence = false;
    std::optional<QString> title;
};

// What a guarded run answers: the operation's result, none when it failed; for an operation
// without a result, whether it succeeded.
template <class T>
using GuardedResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;
template <class F>
using TaskValue = typename std::invoke_result_t<F&>::value_type;

class GlobalState {
public:
    // The dialog of the failures of an update of several items.
    static inline const QUrl kUpdatingMessagesDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/App/UpdatingMessagesDialog.qml"));
    static inline const QUrl kDisclaimerDialog =
        QUrl(QStringLiteral("qrc:/qt/qml/Lumeri/App/DisclaimerDialog.qml"));

    GlobalState();
    ~GlobalState();
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;

    // --- fields ---

    // True until start-up has run; the environment manager's "PRE" banner shows only then.
    bool preReleaseBuild() const { return m_preReleaseBuild; }
    void setPreReleaseBuild(bool value) { m_preReleaseBuild = value; }

    // The SHA-256 of the core executable this build ships (64 lower-case hex digits).
    const QString& coreSHA256() const { return m_coreSHA256.get(); }
    void setCoreSHA256(QString digest) { m_coreSHA256.set(std::move(digest)); }

    const PackageInfo& packageInfo() const { return m_packageInfo.get(); }
    void setPackageInfo(PackageInfo info) { m_packageInfo.set(std::move(info)); }

    // The seed of generated colour schemes when the user picked none (ARGB).
    uint32_t accentColor() const { return m_accentColor.get(); }
    void setAccentColor(uint32_t argb) { m_accentColor.set(argb); }

    ProviderContainer& container() const { return *m_container.get(); }
    void setContainer(std::unique_ptr<ProviderContainer> container);
    bool hasContainer() const { return m_container.isSet(); }

    // True until the first start of the proxy is asked for; while true, the core's first
    // status step applies the current profile.
    bool initialStartPending() const { return m_initialStartPending; }
    void setInitialStartPending(bool value) { m_initialStartPending = value; }

    // The MD5 of the last runtime configuration the core accepted.
    const std::optional<QString>& lastAppliedConfigMd5() const { return m_lastAppliedConfigMd5; }
    void setLastAppliedConfigMd5(std::optional<QString> md5) {
        m_lastAppliedConfigMd5 = std::move(md5);
    }

    bool isAttached() const { return m_isAttached; }

    // --- start-up ---

    // Once, at start-up: the core digest, the package information, the stored settings (migrated,
    // and in hosted mode with unified delay on), the provider container seeded from them, the
    // profiles, the message catalogue and the window's start geometry. A damaged database is
    // moved aside first (takeDamagedDataKept) and the client starts on a new one. Fails with the
    // migration's error when the stored settings cannot be read, or when a damaged database
    // cannot be moved; a second call fails too.
    QCoro::Task<void> init(int64_t osMajorVersion, GlobalStateInitOptions options = {});
    // The window's size and place at start: the stored ones, in hosted mode at least 950 x 700
    // when smaller than 900 x 640.
    const WindowProps& startWindowProps() const { return m_startWindowProps; }
    // Where start-up kept a damaged database it moved aside to start on a new one; none when the
    // database read whole. Taken once, by the attach that tells the user.
    std::optional<QString> takeDamagedDataKept() { return std::exchange(m_damagedDataKept, {}); }
    void setDamagedDataKept(std::optional<QString> path) { m_damagedDataKept = std::move(path); }

    // --- attach ---

    // The steps that bring the running client to life (tray, updates, prompts, the core); the
    // composition root sets them (checked by missingServices at the end of start-up).
    void setInitApp(std::function<QCoro::Task<void>()> initApp) { m_initApp = std::move(initApp); }
    // Runs the steps at most once per process with success: concurrent calls share one attempt,
    // a failed attempt is forgotten and the next call starts over. Fails with the error of the
    // failed step.
    QCoro::Task<void> attach();

    // The User-Agent of profile and file downloads: the core's global user agent, trimmed, when
    // not blank; else the client's own for the package version.
    QString ua() const;

    // --- dialogs and messages ---

    // The root's dialog host and the status-message manager; null while the root is not shown.
    void setDialogHost(std::shared_ptr<DialogHost> host) { m_dialogHost = std::move(host); }
    void setStatusNotifier(std::shared_ptr<StatusNotifier> notifier) {
        m_statusNotifier = std::move(notifier);
    }
    // How an accepted link reaches the default browser (QDesktopServices by default).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_urlOpener = std::move(opener); }
    // What the running client has not handed over yet of the attach steps, the dialog host and
    // the status-message manager, by name: the end of start-up requires none.
    QStringList missingServices() const;

    // The dialog's answer, none when dismissed. Every dialog fails with StateError while there
    // is no host (the root is not shown) and no context was given.
    QCoro::Task<std::optional<QVariant>>
    showCommonDialog(QUrl component, QVariantMap properties = {}, DialogOptions options = {});
    // A page of the page table pushed on the application's page stack; the value it closed with.
    QCoro::Task<std::optional<QVariant>> showPage(PageRequest request);
    // Closes every dialog, sheet and page above the application's first page; nothing while the
    // root is not shown.
    void showFirstPage();
    // True for confirm, false for cancel, none when dismissed.
    QCoro::Task<std::optional<bool>> showMessage(QString message, MessageOptions options = {});
    // Drops an empty text, and every text while no status-message manager is there.
    void showNotifier(const QString& text, std::optional<MessageAction> action = std::nullopt);
    QCoro::Task<std::optional<bool>>
    showAllUpdatingMessagesDialog(std::vector<UpdatingMessage> messages);
    // The disclaimer, which the barrier cannot dismiss: true when the user agreed.
    QCoro::Task<bool> showDisclaimer();
    // Asks before opening a link in the browser. Only http and https links with a host are
    // offered; anything else is logged and ignored.
    QCoro::Task<void> openUrl(QString url);
    // Opens an address the user has already chosen (a dialog's confirm, a download, a payment
    // page) in its application without asking again; false when the platform could not.
    bool openExternal(const QUrl& url) const { return m_urlOpener && m_urlOpener(url); }

    // --- guarded runs ---

    // Runs operation (a callable giving a QCoro::Task). A failure never reaches the caller: it
    // is logged as a warning with the title and shown in its user-facing form, as a status
    // message (silence) or in a message dialog that is not awaited. onEnd runs in every case;
    // when showing the failure fails (no dialog host), that error is passed on after onEnd.
    template <class F>
    QCoro::Task<GuardedResult<TaskValue<F>>> safeRun(F operation, SafeRunOptions options = {});
    // safeRun with the loading indicator of tag on while it runs (and for at least a second),
    // and a failure shown in a message dialog unless silence is set.
    template <class F>
    QCoro::Task<GuardedResult<TaskValue<F>>>
    loadingRun(F operation, std::optional<LoadingTag> tag = std::nullopt,
               LoadingRunOptions options = {});

private:
    QCoro::Task<std::unique_ptr<ProviderContainer>>
    initData(int64_t osMajorVersion, GlobalStateInitOptions options, bool hosted);
    QCoro::Task<bool> runGuarded(std::function<QCoro::Task<void>()> body, SafeRunOptions options);
    void showFailure(std::exception_ptr error, const SafeRunOptions& options);
    std::shared_ptr<DialogHost> requireDialogHost(const std::shared_ptr<DialogHost>& context) const;
    static MessageRequest messageRequest(QString message, const MessageOptions& options);

    bool m_preReleaseBuild = true;
    SetOnce<QString> m_coreSHA256{"coreSHA256"};
    SetOnce<PackageInfo> m_packageInfo{"packageInfo"};
    SetOnce<uint32_t> m_accentColor{"accentColor"};
    SetOnce<std::unique_ptr<ProviderContainer>> m_container{"container"};
    bool m_initialStartPending = true;
    std::optional<QString> m_lastAppliedConfigMd5;
    bool m_isAttached = false;
    WindowProps m_startWindowProps;
    std::optional<QString> m_damagedDataKept;
    // The attach step once at a time: callers that arrive while it runs share its outcome, error
    // included; nothing is kept afterwards, so a failed attach can be tried again.
    SingleFlight<void> m_attachFlight;
    std::function<QCoro::Task<void>()> m_initApp;

    std::shared_ptr<DialogHost> m_dialogHost;
    std::shared_ptr<StatusNotifier> m_statusNotifier;
    // Cleared when this state goes: a guarded run still waiting then (a download at quit)
    // resumes to find it gone and leaves it alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<bool(const QUrl&)> m_urlOpener;
};

// The process's one GlobalState, created on first use.
GlobalState& globalState();
// Puts state in the process's place and gives back the one it replaces (tests start each case
// from a fresh one).
std::unique_ptr<GlobalState> replaceGlobalStateForTesting(std::unique_ptr<GlobalState> state);

// Connects the core (CoreStartupUnavailable unless it answers true), then initialises it and
// its first status, in that order.
QCoro::Task<void> initializeCoreRuntime(std::function<QCoro::Task<bool>()> connectCore,
                                        std::function<QCoro::Task<void>()> initCore,
                                        std::function<QCoro::Task<void>()> initStatus);
// When required and the core is not ready, attaches; CoreStartupUnavailable when it is still
// not ready. Does nothing when not required.
QCoro::Task<void> ensureHostedCoreReadyForProfile(std::function<QCoro::Task<void>()> attach,
                                                  bool required, std::function<bool()> isReady);

// --- templates ---

template <class F>
QCoro::Task<GuardedResult<TaskValue<F>>> GlobalState::safeRun(F operation, SafeRunOptions options) {
    using T = TaskValue<F>;
    if constexpr (std::is_void_v<T>) {
        std::function<QCoro::Task<void>()> body = std::move(operation);
        auto guarded = runGuarded(std::move(body), std::move(options));
        co_return co_await guarded;
    } else {
        std::optional<T> result;
        std::function<QCoro::Task<void>()> body = [&result, &operation]() -> QCoro::Task<void> {
            result.emplace(co_await operation());
        };
        auto guarded = runGuarded(std::move(body), std::move(options));
        co_await guarded;
        co_return result;
    }
}

template <class F>
QCoro::Task<GuardedResult<TaskValue<F>>>
GlobalState::loadingRun(F operation, std::optional<LoadingTag> tag, LoadingRunOptions options) {
    SafeRunOptions guard{.silence = options.silence, .title = std::move(options.title)};
    if (tag) {
        guard.onStart = [this, tag] { container().notifier(loadingProvider(*tag))->start(); };
        guard.onEnd = [this, tag] { container().notifier(loadingProvider(*tag))->stop(); };
    }
    auto guarded = safeRun(std::move(operation), std::move(guard));
    co_return co_await guarded;
}

} // namespace app
