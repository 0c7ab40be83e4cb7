/*
 * Carries the root screens' parts from start-up to the QML singleton. The parts wait in a
 * process-wide slot until the engine calls create(), which copies them into the new object. The
 * static gate calls read the slot, the object's own methods its copy, so a later install or
 * uninstall does not change an existing object.
 */
#include "app_host.h"

#include "common/base/service_slot.h"
#include "common/log/log.h"

#include <QFile>
#include <QQmlEngine>
#include <optional>

namespace app {

namespace {
ServiceSlot<std::optional<AppHost::Parts>> appPartsSlot("application root parts");
} // namespace

void AppHost::install(Parts parts) {
    appPartsSlot.install(std::move(parts));
}

void AppHost::uninstall() {
    appPartsSlot.clear();
}

void AppHost::gateAuthenticated() {
    const std::optional<Parts>& parts = appPartsSlot.get();
    if (parts && parts->gate) {
        parts->gate->authenticated();
    }
}

void AppHost::gateActivateService() {
    const std::optional<Parts>& parts = appPartsSlot.get();
    if (parts && parts->gate) {
        parts->gate->activateService();
    }
}

// A program that installed nothing (a screen test, a gallery) gets the defaults: no gate.
AppHost* AppHost::create(QQmlEngine*, QJSEngine*) {
    const std::optional<Parts>& parts = appPartsSlot.get();
    return new AppHost(parts ? *parts : Parts{});
}

AppHost::AppHost(Parts parts)
    : m_parts(std::move(parts)) {
    if (m_parts.gateSource) {
        // The source is a plain QObject, so the signal is connected by name.
        connect(m_parts.gateSource, SIGNAL(gateChanged()), this, SIGNAL(gateChanged()));
    }
}

int AppHost::gateScreen() const {
    if (!m_parts.gate) {
        return Loading;
    }
    // This getter runs inside QML bindings, which exceptions must not cross: a throwing gate shows
    // the loading screen.
    try {
        return m_parts.gate->screen();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("The sign-in gate has no session (%1)").arg(e.what()));
        return Loading;
    }
}

void AppHost::activateService() {
    if (m_parts.gate) {
        m_parts.gate->activateService();
    }
}

void AppHost::checkUpdate() {
    if (m_parts.gate) {
        m_parts.gate->checkUpdate();
    }
}

} // namespace app
