#include "controller/theme_action.h"

#include "controller/action_commands.h"
#include "providers/state/layout.h"

#include <QTimer>

namespace app {

const Provider<std::shared_ptr<ThemeAction>>
    themeActionProvider("themeActionProvider",
                        [](Ref& ref) { return std::make_shared<ThemeAction>(ref.container()); });

ThemeAction::ThemeAction(ProviderContainer& container)
    : m_container(container) {
    setParts({});
}

void ThemeAction::setParts(ThemeActionParts parts) {
    if (!parts.afterNextFrame) {
        parts.afterNextFrame = [](std::function<void()> run) {
            QTimer::singleShot(0, std::move(run));
        };
    }
    m_parts = std::move(parts);
}

void ThemeAction::updateBrightness() {
    if (!m_parts.platformDark) {
        return;
    }
    // Each deferred update reads the platform when it runs, so the last one reflects the newest.
    ProviderContainer* container = &m_container;
    m_parts.afterNextFrame(
        [container, dark = m_parts.platformDark] { app::updateBrightness(*container, dark()); });
}

void ThemeAction::updateViewSize(ViewSize size) {
    ProviderContainer* container = &m_container;
    m_parts.afterNextFrame(
        [container, size] { container->notifier(viewSizeProvider)->setState(size); });
}

} // namespace app
