/*
 * Holds the state shared by the whole process behind globalState(): the provider container, the
 * one-time attach, the dialog host and the status notifier. Dialogs that need an answer go through
 * requireDialogHost, which throws when there is no host, while short notices are dropped when
 * there is no notifier. runGuarded awaits a body and passes a failure to showFailure, which logs
 * it and shows it as a notice or a dialog. The free functions at the end put the core's start-up
 * steps in order and check that the core is really ready.
 */
#include "controller/global_state.h"

#include "common/async/future.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "core/user_error_message.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"

#include <QDesktopServices>

namespace app {

GlobalState::GlobalState()
    : m_urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

// runGuarded copies the m_alive pointer before it awaits, so a body that ends after this object is
// gone reads false there and touches no member.
GlobalState::~GlobalState() {
    *m_alive = false;
}

void GlobalState::setContainer(std::unique_ptr<ProviderContainer> container) {
    m_container.set(std::move(container));
}

QCoro::Task<void> GlobalState::attach() {
    if (m_isAttached) {
        co_return;
    }
    std::function<QCoro::Task<void>()> attempt = [this]() -> QCoro::Task<void> {
        // A caller that joins just after a successful attempt has nothing to do.
        if (m_isAttached) {
            co_return;
        }
        if (!m_initApp) {
            throw StateError("The start-up steps of attach are not set");
        }
        // The copy lives in the coroutine's frame, so the steps and whatever they capture survive
        // the await even if m_initApp is replaced meanwhile.
        const auto initApp = m_initApp;
        co_await initApp();
        // Set only once the steps have finished without throwing, so a later attach after a
        // failure runs them again.
        m_isAttached = true;
    };
    auto flight = m_attachFlight.run(std::move(attempt));
    co_await flight;
}

QStringList GlobalState::missingServices() const {
    // An empty result means that everything checked here is set.
    QStringList missing;
    if (!m_initApp) {
        missing << QStringLiteral("attach steps");
    }
    if (!m_dialogHost) {
        missing << QStringLiteral("dialog host");
    }
    if (!m_statusNotifier) {
        missing << QStringLiteral("status notifier");
    }
    return missing;
}

QString GlobalState::ua() const {
    const std::optional<QString>& globalUa = container().read(patchClashConfigProvider).globalUa;
    // A blank override counts as none: "  " falls through to the package's own value, while " abc
    // " gives "abc".
    if (globalUa && !globalUa->trimmed().isEmpty()) {
        return globalUa->trimmed();
    }
    return packageInfo().ua();
}

// --- dialogs and messages ---

std::shared_ptr<DialogHost>
GlobalState::requireDialogHost(const std::shared_ptr<DialogHost>& context) const {
    // A host named by the caller wins, and works even before the application-wide one is set.
    if (context) {
        return context;
    }
    if (!m_dialogHost) {
        throw StateError("No dialog can be shown before the application root is built");
    }
    return m_dialogHost;
}

MessageRequest GlobalState::messageRequest(QString message, const MessageOptions& options) {
    const AppLocalizations& l10n = currentAppLocalizations();
    MessageRequest request;
    request.title = options.title.value_or(l10n.tip());
    request.message = std::move(message);
    request.confirmText = options.confirmText.value_or(l10n.confirm());
    // A request that is not cancelable gets no cancel text, even if the options carry one.
    if (options.cancelable) {
        request.cancelText = options.cancelText.value_or(l10n.cancel());
    }
    request.dismissible = options.dismissible.value_or(true);
    return request;
}

QCoro::Task<std::optional<QVariant>>
GlobalState::showCommonDialog(QUrl component, QVariantMap properties, DialogOptions options) {
    // Holding the shared pointer in the coroutine keeps the host alive until the dialog ends. A
    // missing host throws inside the coroutine, so the caller sees it on awaiting the task, not at
    // the call.
    const auto host = requireDialogHost(options.context);
    CommonDialogRequest request{std::move(component), std::move(properties), options.dismissible,
                                options.filter};
    co_return co_await host->showDialog(std::move(request));
}

QCoro::Task<std::optional<QVariant>> GlobalState::showPage(PageRequest request) {
    const auto host = requireDialogHost(nullptr);
    co_return co_await host->showPage(std::move(request));
}

void GlobalState::showFirstPage() {
    // Unlike showPage, this does nothing when there is no host yet.
    if (m_dialogHost) {
        m_dialogHost->showFirstPage();
    }
}

QCoro::Task<std::optional<bool>> GlobalState::showMessage(QString message, MessageOptions options) {
    const auto host = requireDialogHost(options.context);
    co_return co_await host->showMessage(messageRequest(std::move(message), options));
}

void GlobalState::showNotifier(const QString& text, std::optional<MessageAction> action) {
    // Nothing is logged for a dropped notice, so callers cannot tell that it was not shown.
    if (text.isEmpty() || !m_statusNotifier) {
        return;
    }
    m_statusNotifier->showNotifier(text, std::move(action));
}

QCoro::Task<std::optional<bool>>
GlobalState::showAllUpdatingMessagesDialog(std::vector<UpdatingMessage> messages) {
    const AppLocalizations& l10n = currentAppLocalizations();
    QVariantList rows;
    for (const UpdatingMessage& message : messages) {
        rows.append(QVariantMap{{QStringLiteral("label"), message.label},
                                {QStringLiteral("message"), message.message}});
    }
    const QVariantMap properties{{QStringLiteral("title"), l10n.tip()},
                                 {QStringLiteral("confirmText"), l10n.confirm()},
                                 {QStringLiteral("messages"), rows}};
    auto shown = showCommonDialog(kUpdatingMessagesDialog, properties);
    const std::optional<QVariant> answer = co_await shown;
    // No answer is kept apart from a false one, so the caller can tell the two cases from each
    // other.
    if (!answer) {
        co_return std::nullopt;
    }
    co_return answer->toBool();
}

QCoro::Task<bool> GlobalState::showDisclaimer() {
    const AppLocalizations& l10n = currentAppLocalizations();
    const QVariantMap properties{{QStringLiteral("title"), l10n.disclaimer()},
                                 {QStringLiteral("message"), l10n.disclaimerDesc()},
                                 {QStringLiteral("exitText"), l10n.exit()},
                                 {QStringLiteral("agreeText"), l10n.agree()}};
    auto shown = showCommonDialog(kDisclaimerDialog, properties, {.dismissible = false});
    const std::optional<QVariant> answer = co_await shown;
    // Only an explicit agreement gives true; a dialog that returns nothing counts as not agreed.
    co_return answer && answer->toBool();
}

QCoro::Task<void> GlobalState::openUrl(QString url) {
    if (!isWebUrl(url)) {
        // The scheme only: the rest of a link may carry a token.
        logWarning(
            QStringLiteral("openUrl ignored a link that is not http or https (scheme \"%1\")")
                .arg(QUrl(url).scheme()));
        co_return;
    }
    const AppLocalizations& l10n = currentAppLocalizations();
    // The address itself is the message, so the user sees where the link leads before agreeing.
    auto asked = showMessage(url, {.title = l10n.externalLink(), .confirmText = l10n.go()});
    const std::optional<bool> answer = co_await asked;
    // Comparing with true leaves the link closed both on a refusal and when there is no answer.
    if (answer == true) {
        m_urlOpener(QUrl(url));
    }
}

// --- guarded runs ---

QCoro::Task<bool> GlobalState::runGuarded(std::function<QCoro::Task<void>()> body,
                                          SafeRunOptions options) {
    // Runs outside the try: if it throws, the error goes straight to the caller and neither the
    // body nor onEnd runs.
    if (options.onStart) {
        options.onStart();
    }
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr error;
    try {
        co_await body();
    } catch (...) {
        error = std::current_exception();
    }
    // The object was destroyed during the await, so neither the message nor onEnd follows. The
    // body's own outcome is still returned.
    if (!*alive) {
        co_return !error;
    }
    if (!error) {
        if (options.onEnd) {
            options.onEnd();
        }
        co_return true;
    }
    // showFailure can throw, for example when no dialog host is set. The error is held back so
    // that onEnd still runs, then rethrown.
    std::exception_ptr showError;
    try {
        showFailure(error, options);
    } catch (...) {
        showError = std::current_exception();
    }
    if (options.onEnd) {
        options.onEnd();
    }
    if (showError) {
        std::rethrow_exception(showError);
    }
    co_return false;
}

void GlobalState::showFailure(std::exception_ptr error, const SafeRunOptions& options) {
    QString technical;
    QString userText;
    // Rethrowing recovers the error's type. Two texts come out of it: the technical one goes only
    // to the log, the user-facing one to the screen.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        technical = errorText(e);
        userText = userFacingErrorMessage(e);
    } catch (...) {
        technical = QStringLiteral("unknown error");
        userText = defaultUserErrorMessage();
    }
    // C++ errors carry no stack trace; the title and the error's own text say where it was.
    logWarning(options.title.value_or(QStringLiteral("null")) + QStringLiteral(" ===> ") +
               technical);
    // A silent failure is still logged and shown as a notice, but needs no dialog host.
    if (options.silence) {
        showNotifier(userText);
        return;
    }
    MessageOptions message{.title = options.title};
    // The host is looked up now, so that its absence reaches the caller; the dialog itself is
    // not awaited.
    message.context = requireDialogHost(nullptr);
    // The host found above travels in message.context, so showMessage uses that one without
    // another lookup. The user's answer is discarded.
    runUnawaited(discardResult(showMessage(userText, std::move(message))));
}

// --- process-wide instance ---

namespace {
std::unique_ptr<GlobalState>& processGlobalState() {
    static std::unique_ptr<GlobalState> state;
    return state;
}
} // namespace

GlobalState& globalState() {
    auto& state = processGlobalState();
    // Made on first use, and again after the slot has been emptied by a replacement with null.
    if (!state) {
        state = std::make_unique<GlobalState>();
    }
    return *state;
}

std::unique_ptr<GlobalState> replaceGlobalStateForTesting(std::unique_ptr<GlobalState> state) {
    // The previous state goes back to the test, which can restore it later.
    return std::exchange(processGlobalState(), std::move(state));
}

// --- core readiness ---

QCoro::Task<void> initializeCoreRuntime(std::function<QCoro::Task<bool>()> connectCore,
                                        std::function<QCoro::Task<void>()> initCore,
                                        std::function<QCoro::Task<void>()> initStatus) {
    const bool connected = co_await connectCore();
    // Nothing is initialised on a failed connection, and the status step runs only after the
    // core's own has finished.
    if (!connected) {
        throw CoreStartupUnavailable();
    }
    co_await initCore();
    co_await initStatus();
}

QCoro::Task<void> ensureHostedCoreReadyForProfile(std::function<QCoro::Task<void>()> attach,
                                                  bool required, std::function<bool()> isReady) {
    // isReady is not even called when the profile does not need the core.
    if (!required || isReady()) {
        co_return;
    }
    co_await attach();
    // A completed attach does not prove readiness: GlobalState::attach, for one, returns at once
    // if it has already succeeded, whatever the core's state is now.
    if (!isReady()) {
        throw CoreStartupUnavailable();
    }
}

} // namespace app
