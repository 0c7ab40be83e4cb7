/*
 * Keeps the desktop parts in a slot and builds the QML singleton from a copy of them when the
 * engine asks for it, so install must come before the first use from QML.
 */
#include "desktop/desktop_host.h"

#include "common/base/service_slot.h"

#include <QQmlEngine>
#include <optional>

namespace app {

namespace {
// Installed before the first screen loads.
ServiceSlot<std::optional<DesktopHost::Parts>> desktopPartsSlot("desktop parts");
} // namespace

void DesktopHost::install(const Parts& parts) {
    desktopPartsSlot.install(parts);
}

void DesktopHost::uninstall() {
    desktopPartsSlot.clear();
}

DesktopHost* DesktopHost::create(QQmlEngine*, QJSEngine*) {
    return new DesktopHost(*desktopPartsSlot.require());
}

DesktopHost::DesktopHost(const Parts& parts)
    : m_parts(parts) {}

void DesktopHost::setPreRelease(bool on) {
    // Setting the same value again emits nothing, so bindings are not evaluated needlessly.
    if (m_preRelease != on) {
        m_preRelease = on;
        emit preReleaseChanged();
    }
}

} // namespace app
