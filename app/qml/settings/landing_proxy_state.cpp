/*
 * Keeps the landing proxy's form fields apart from the stored configuration and carries saving,
 * switching and removal through the controller to the running profile. load() copies stored values
 * into the fields and formConfig() builds a configuration from them. Save and switch share
 * storeAndApply(), which puts the earlier value back on failure; m_busy lets one operation run at
 * a time. The coroutines are static and hold the page through a QPointer, since it may be
 * destroyed while they wait; the controller and container are plain references and must outlive
 * them.
 */
#include "settings/landing_proxy_state.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/state/profile_state.h"
#include "settings/settings_commands.h"

#include <QRegularExpression>

namespace app::settings {

namespace {

// The check's own refusal: its text is a catalogue message, shown as it is.
APP_DECLARE_ERROR(LandingNoProfileError, StateError)

// Builds the current profile's configuration with the stored landing proxy, applying nothing;
// fails when there is no current profile or the build fails.
QCoro::Task<void> checkCurrentProfile(ProviderContainer& container) {
    // The profile is looked up when the check runs, so it is the one current after the save.
    const std::optional<Profile> current = container.read(currentProfileProvider);
    if (!current) {
        throw LandingNoProfileError(currentAppLocalizations().nullProfileDesc());
    }
    co_await settingsCommands().checkProfileBuilds(current->id);
}

// A failed apply reaches the page, which shows it instead of its success message.
QCoro::Task<void> applyCurrentProfile() {
    co_await settingsCommands().applyCurrentProfile();
}

// Stores next; an enabled value must let the current profile build. The profile is applied
// again with it. On a failed check or apply the earlier value is stored again, so that the
// stored proxy is the one the core runs.
QCoro::Task<void> storeAndApply(HostedLandingProxyController& controller,
                                ProviderContainer& container, HostedLandingProxyConfig next) {
    // Copied before the save, which replaces the stored value.
    const HostedLandingProxyConfig earlier = controller.config();
    // The save comes before the check because the build reads the stored proxy. It stands outside
    // the try: when it fails, nothing is checked, applied or put back, and the caller gets the
    // error.
    co_await controller.save(next);
    std::exception_ptr failure;
    try {
        // A disabled value skips the check, so a profile that does not build cannot hold it back
        // there.
        if (next.enabled) {
            co_await checkCurrentProfile(container);
        }
        co_await applyCurrentProfile();
    } catch (...) {
        // The error is kept for later because C++ allows no co_await inside a catch block, and
        // putting the earlier value back has to wait.
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    try {
        co_await controller.save(earlier);
    } catch (const std::exception& e) {
        // Only logged, so that the caller learns of the first failure and not of this one.
        logWarning(QStringLiteral("landing proxy not restored (%1)").arg(errorTypeName(e)));
    }
    std::rethrow_exception(failure);
}

// The failure's text for the transient message; never the stored values.
void tellFailure(const QString& road, const std::exception& error) {
    logWarning(QStringLiteral("landing proxy %1 failed (%2)").arg(road, errorText(error)));
    if (const auto* own = dynamic_cast<const LandingNoProfileError*>(&error)) {
        globalState().showNotifier(own->message());
        return;
    }
    globalState().showNotifier(userFacingErrorMessage(error));
}

} // namespace

LandingProxyState::LandingProxyState(QObject* parent)
    : LandingProxyState(qmlContainer(), hostedLandingProxy(), parent) {}

LandingProxyState::LandingProxyState(ProviderContainer& container,
                                     HostedLandingProxyController& controller, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_controller(controller) {
    // The listener captures this, so the destructor has to remove it.
    m_listener = m_controller.addListener([this] { emit storedChanged(); });
    // The fields take what the controller holds now; if it has not been initialized yet,
    // initialize() loads them again afterwards.
    load();
    if (!m_controller.initialized()) {
        runUnawaited(initialize(QPointer(this), m_controller));
    }
}

LandingProxyState::~LandingProxyState() {
    m_controller.removeListener(m_listener);
}

QCoro::Task<void> LandingProxyState::initialize(QPointer<LandingProxyState> self,
                                                HostedLandingProxyController& controller) {
    try {
        co_await controller.initialize();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("landing proxy unreadable (%1)").arg(errorTypeName(e)));
        co_return;
    }
    // The page may be gone after the wait, and while an operation runs its fields must not be
    // replaced.
    if (self && !self->m_busy) {
        self->load();
    }
}

// Any name other than "http" selects SOCKS5.
void LandingProxyState::setProtocol(const QString& protocol) {
    const HostedLandingProtocol next = protocol == QLatin1String("http")
                                           ? HostedLandingProtocol::http
                                           : HostedLandingProtocol::socks5;
    if (next != m_protocol) {
        m_protocol = next;
        emit fieldsChanged();
    }
}

void LandingProxyState::setUdp(bool udp) {
    if (udp != m_udp) {
        m_udp = udp;
        emit fieldsChanged();
    }
}

// Reads the stored value, so edits that are not saved do not show. A name of blanks only falls
// back to the server.
QString LandingProxyState::headline() const {
    const HostedLandingProxyConfig& value = stored();
    if (!value.isConfigured()) {
        return currentAppLocalizations().hostedLandingProxyEmpty();
    }
    const QString name = value.name.trimmed();
    return name.isEmpty() ? value.server : name;
}

QString LandingProxyState::detail() const {
    const HostedLandingProxyConfig& value = stored();
    if (!value.isConfigured()) {
        return currentAppLocalizations().hostedLandingProxyEmptyDesc();
    }
    return hostedLandingProtocolName(value.protocol).toUpper() + QStringLiteral(" · ") +
           QString::number(value.port);
}

QString LandingProxyState::serverError(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s"));
    const QString host = text.trimmed();
    if (host.isEmpty() || host.contains(space) || host.contains(QLatin1String("://")) ||
        host.contains(QLatin1Char('/'))) {
        return currentAppLocalizations().hostedLandingProxyInvalidServer();
    }
    return {};
}

QString LandingProxyState::portError(const QString& text) {
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // "80a" and an empty text leave ok false; "70000" is a number but lies above 65535; " 1080 "
    // passes after trimming.
    if (!ok || port < 1 || port > 65535) {
        return currentAppLocalizations().hostedLandingProxyInvalidPort();
    }
    return {};
}

// Overwrites every field, unsaved edits included, and signals once at the end, so a reader never
// sees old and new values mixed.
void LandingProxyState::load() {
    const HostedLandingProxyConfig& value = stored();
    m_enabled = value.enabled;
    m_protocol = value.protocol;
    m_udp = value.udp;
    m_name = value.name;
    m_server = value.server;
    m_port = QString::number(value.port);
    m_username = value.username;
    m_password = value.password;
    emit fieldsChanged();
}

// Drops edits left from an earlier, unsaved round. False means that the editor must not open now,
// and nothing was changed.
bool LandingProxyState::prepareEditor() {
    if (m_busy || !ready()) {
        return false;
    }
    load();
    m_obscure = true;
    emit obscureChanged();
    return true;
}

// Expects checked fields: a port text that is no number would become 0 here.
HostedLandingProxyConfig LandingProxyState::formConfig() const {
    HostedLandingProxyConfig value;
    value.enabled = m_enabled;
    value.protocol = m_protocol;
    value.name = m_name.trimmed();
    value.server = m_server.trimmed();
    value.port = m_port.trimmed().toInt();
    value.username = m_username.trimmed();
    // Not trimmed, since blanks may belong to a password.
    value.password = m_password;
    // UDP is stored only with SOCKS5. With HTTP it goes out as false while m_udp keeps its value,
    // so going back to SOCKS5 brings the choice back.
    value.udp = m_protocol == HostedLandingProtocol::socks5 && m_udp;
    // No form field holds this one; without the copy each save would reset it.
    value.entryGroupName = stored().entryGroupName;
    return value;
}

void LandingProxyState::setBusy(bool busy) {
    if (busy != m_busy) {
        m_busy = busy;
        emit busyChanged();
    }
}

void LandingProxyState::setEnabled(bool enabled) {
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit fieldsChanged();
    }
}

// True means only that the save has started; its outcome comes through saved() or a message.
bool LandingProxyState::save() {
    if (m_busy || !ready() || !serverError(m_server).isEmpty() || !portError(m_port).isEmpty()) {
        return false;
    }
    // Set before the start: a QCoro task runs at once up to its first real wait and may even
    // finish there, and its setBusy(false) has to come last.
    setBusy(true);
    runUnawaited(runSave(QPointer(this), m_controller, m_container, formConfig()));
    return true;
}

QCoro::Task<void> LandingProxyState::runSave(QPointer<LandingProxyState> self,
                                             HostedLandingProxyController& controller,
                                             ProviderContainer& container,
                                             HostedLandingProxyConfig next) {
    try {
        co_await storeAndApply(controller, container, std::move(next));
        if (self) {
            globalState().showNotifier(currentAppLocalizations().hostedLandingProxySaved());
            emit self->saved();
        }
    } catch (const std::exception& e) {
        // The fields stay as typed, so the entry can be corrected. The failure is told even when
        // the page is gone.
        tellFailure(QStringLiteral("save"), e);
    }
    // Asked again, because a receiver of saved() may have destroyed the page.
    if (self) {
        self->setBusy(false);
    }
}

void LandingProxyState::toggleEnabled(bool on) {
    if (m_busy || !ready()) {
        return;
    }
    if (!stored().isConfigured()) {
        // Nothing to store yet: the next save takes the switch's state.
        setEnabled(on);
        return;
    }
    // The switch moves at once; runToggle() moves it back if storing or applying fails.
    setEnabled(on);
    setBusy(true);
    runUnawaited(runToggle(QPointer(this), m_controller, m_container, on));
}

QCoro::Task<void> LandingProxyState::runToggle(QPointer<LandingProxyState> self,
                                               HostedLandingProxyController& controller,
                                               ProviderContainer& container, bool on) {
    // Taken from the controller, because toggleEnabled() has already changed m_enabled.
    const bool earlier = controller.config().enabled;
    try {
        // Starts from the stored configuration, so flipping the switch does not store unsaved
        // edits of the other fields.
        co_await storeAndApply(controller, container, controller.config().copyWith(on));
    } catch (const std::exception& e) {
        if (self) {
            self->setEnabled(earlier);
        }
        tellFailure(QStringLiteral("switch"), e);
    }
    if (self) {
        self->setBusy(false);
    }
}

void LandingProxyState::remove() {
    if (m_busy || !ready()) {
        return;
    }
    runUnawaited(runRemove(QPointer(this), m_controller, m_container));
}

QCoro::Task<void> LandingProxyState::runRemove(QPointer<LandingProxyState> self,
                                               HostedLandingProxyController& controller,
                                               ProviderContainer& container) {
    auto asking =
        globalState().showMessage(currentAppLocalizations().hostedLandingProxyRemoveConfirm());
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Both a refusal and a question closed without an answer stop here. The page is not busy while
    // the question is open, so another operation may have started meanwhile, and m_busy is checked
    // again.
    if (confirmed != true || !self || self->m_busy) {
        co_return;
    }
    self->setBusy(true);
    try {
        co_await controller.clear();
        co_await applyCurrentProfile();
        if (!self) {
            co_return;
        }
        self->load();
        globalState().showNotifier(currentAppLocalizations().hostedLandingProxyRemoved());
    } catch (const std::exception& e) {
        if (self) {
            // Nothing is stored back here, unlike in storeAndApply(): the fields show what the
            // controller holds after the failure, whether the clearing or the apply failed.
            self->load();
        }
        tellFailure(QStringLiteral("removal"), e);
    }
    if (self) {
        self->setBusy(false);
    }
}

} // namespace app::settings
