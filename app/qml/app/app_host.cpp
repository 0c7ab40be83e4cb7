#include "app_host.h"

#include "common/log/log.h"

#include <QFile>
#include <QQmlEngine>

namespace app {

namespace {
AppHost::Parts& installedParts() {
    static AppHost::Parts parts;
    return parts;
}
} // namespace

void AppHost::install(Parts parts) {
    installedParts() = std::move(parts);
}

AppHost* AppHost::create(QQmlEngine*, QJSEngine*) {
    return new AppHost(installedParts());
}

AppHost::AppHost(Parts parts)
    : m_parts(std::move(parts)) {
    if (m_parts.gateSource) {
        connect(m_parts.gateSource, SIGNAL(gateChanged()), this, SIGNAL(gateChanged()));
    }
}

int AppHost::gateScreen() const {
    if (!m_parts.gateScreen) {
        return Loading;
    }
    try {
        return m_parts.gateScreen();
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("The sign-in gate has no session (%1)").arg(e.what()));
        return Loading;
    }
}

void AppHost::authenticated() {
    if (m_parts.authenticated) {
        m_parts.authenticated();
    }
}

void AppHost::activateService() {
    if (m_parts.activateService) {
        m_parts.activateService();
    }
}

void AppHost::checkUpdate() {
    if (m_parts.checkUpdate) {
        m_parts.checkUpdate();
    }
}

} // namespace app
