/*
 * Presents the navigation state and the label setting to the sidebar and writes the user's choices
 * back to the providers. Nothing is cached here: the getters read the container afresh, and the
 * subscriptions only signal when to read again. A click therefore changes a provider, not this
 * object.
 */
#include "desktop/sidebar_state.h"

#include "l10n/l10n.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/state/layout.h"
#include "providers/state/navigation_state.h"

namespace app {

SidebarState::SidebarState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    // One signal serves the items, the index and shown, as all three are read from the navigation
    // state.
    m_subscriptions.push_back(m_container.listen(
        navigationStateProvider,
        [this](const NavigationState&, const NavigationState&) { emit itemsChanged(); }));
    m_subscriptions.push_back(m_container.listen(
        appSettingProvider, [this](const AppSettingProps& previous, const AppSettingProps& next) {
            if (previous.showLabel != next.showLabel) {
                emit showLabelsChanged();
            }
        }));
}

QVariantList SidebarState::items() const {
    QVariantList result;
    for (const NavigationItem& item : m_container.read(navigationStateProvider).navigationItems) {
        const QString page = enumName(item.label);
        // The page name stays the same in each language and is the key for the translated label.
        result.append(QVariantMap{{QStringLiteral("icon"), item.icon},
                                  {QStringLiteral("label"), localizedName(page)},
                                  {QStringLiteral("page"), page}});
    }
    return result;
}

int SidebarState::currentIndex() const {
    return int(m_container.read(navigationStateProvider).currentIndex);
}

bool SidebarState::shown() const {
    return m_container.read(navigationStateProvider).viewMode != ViewMode::mobile;
}

bool SidebarState::showLabels() const {
    return m_container.read(appSettingProvider).showLabel;
}

void SidebarState::toPage(int index) {
    const auto& items = m_container.read(navigationStateProvider).navigationItems;
    // The sign is tested before the cast, as size_t(-1) would be a huge number. With four items, 0
    // to 3 pass and anything else is ignored.
    if (index < 0 || size_t(index) >= items.size()) {
        return;
    }
    m_container.notifier(currentPageLabelProvider)->setState(items[size_t(index)].label);
}

void SidebarState::toggleLabels() {
    m_container.notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.showLabel = !p.showLabel;
        return p;
    });
}

void SidebarState::reportPageAreaWidth(double width) {
    const double view = m_container.read(viewSizeProvider).width;
    // A view of 1000 with a page area of 800 gives 200. A page area wider than the view gives 0,
    // never a negative width.
    m_container.notifier(sideWidthProvider)->setState(std::max(0.0, view - width));
}

} // namespace app
