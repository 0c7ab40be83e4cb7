/*
 * Checks a typed proxy port, probes that it can be used and asks the shell commands to switch to
 * it. loadSettings fills the reserved ports, LAN flag and current port; edit and validate then
 * keep the message in step with the text. saveTask validates, probes and switches in that order,
 * and m_saving makes both edit and a second save return at once until it ends.
 */
#include "shell/proxy_port_form.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "config/config_manager.h"
#include "core/port_probe.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "shell/shell_commands.h"

#include <QPointer>

namespace app::shell {

ProxyPortForm::ProxyPortForm(QObject* parent)
    : QObject(parent)
    , m_probe(isLocalProxyPortAvailable) {}

ProxyPortForm::~ProxyPortForm() = default;

void ProxyPortForm::setCurrentPort(int port) {
    m_currentPort = port;
    m_text = QString::number(port);
    m_held.reset();
    m_message.reset();
    emit changed();
}

void ProxyPortForm::setAllowLan(bool on) {
    m_allowLan = on;
    emit changed();
}

void ProxyPortForm::loadSettings() {
    const PatchClashConfig& c = qmlContainer().read(patchClashConfigProvider);
    m_reserved = reservedProxyPorts(
        {.helperPort = int(configManager().config().platforms.windows.helperPort),
         .port = int(c.port),
         .socksPort = int(c.socksPort),
         .redirPort = int(c.redirPort),
         .tproxyPort = int(c.tproxyPort),
         .mixedPort = int(c.mixedPort)});
    m_allowLan = c.allowLan;
    setCurrentPort(int(c.mixedPort));
}

void ProxyPortForm::edit(const QString& text) {
    if (m_saving) {
        return;
    }
    m_text = text;
    m_held.reset();
    validate();
}

void ProxyPortForm::validate() {
    // m_held carries a failure from an earlier save; it becomes the message only while the text
    // itself passes the checks.
    m_message = validateProxyPort(m_text, m_held, currentAppLocalizations());
    emit changed();
}

void ProxyPortForm::save() {
    runUnawaited(saveTask());
}

QCoro::Task<void> ProxyPortForm::saveTask() {
    if (m_saving) {
        co_return;
    }
    validate();
    if (m_message) {
        co_return;
    }
    // validate() has just passed, so the text parses and lies within 1024 to 49151.
    const int port = m_text.trimmed().toInt();
    if (port == m_currentPort) {
        emit closeRequested();
        co_return;
    }
    // The form may be destroyed while a co_await is suspended, so self is tested after each one
    // before any member is touched.
    QPointer<ProxyPortForm> self(this);
    m_saving = true;
    m_held.reset();
    m_message.reset();
    emit changed();
    const AppLocalizations& l = currentAppLocalizations();
    bool available = false;
    try {
        // A reserved port skips the probe and leaves available false, so it ends in the same
        // in-use message as a refused one.
        if (!m_reserved.contains(port)) {
            auto probed = m_probe(port, m_allowLan);
            available = co_await probed;
        }
    } catch (const std::exception& e) {
        // Not a refused bind but a fault of the probe itself: the port stays as it is.
        logWarning(QStringLiteral("Proxy port probe failed (%1)").arg(errorTypeName(e)));
        if (self) {
            m_saving = false;
            m_held = l.hostedProxyPortUpdateFailed();
            validate();
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    if (!available) {
        m_saving = false;
        m_held = l.hostedProxyPortInUse(port);
        validate();
        co_return;
    }
    std::optional<QString> failure;
    try {
        auto updated = shellCommands().updateMixedPort(port);
        failure = co_await updated;
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Proxy port switch failed (%1)").arg(errorTypeName(e)));
        // An engaged but empty optional still counts as a failure, because only its presence is
        // tested below.
        failure = QString();
    }
    if (!self) {
        co_return;
    }
    if (!failure) {
        m_saving = false;
        emit changed();
        emit closeRequested();
        co_return;
    }
    m_saving = false;
    m_held = l.hostedProxyPortUpdateFailed();
    validate();
}

} // namespace app::shell
