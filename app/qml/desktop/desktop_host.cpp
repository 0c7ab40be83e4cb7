#include "desktop/desktop_host.h"

#include <QQmlEngine>
#include <optional>
#include <stdexcept>

namespace app {

namespace {
std::optional<DesktopHost::Parts>& installedParts() {
    static std::optional<DesktopHost::Parts> parts;
    return parts;
}
} // namespace

void DesktopHost::install(const Parts& parts) {
    installedParts() = parts;
}

DesktopHost* DesktopHost::create(QQmlEngine*, QJSEngine*) {
    if (!installedParts()) {
        throw std::logic_error("the desktop parts are installed before the first screen loads");
    }
    return new DesktopHost(*installedParts());
}

DesktopHost::DesktopHost(const Parts& parts)
    : m_parts(parts) {}

void DesktopHost::setPreRelease(bool on) {
    if (m_preRelease != on) {
        m_preRelease = on;
        emit preReleaseChanged();
    }
}

} // namespace app
