/*
 * Links the layout, navigation and theme providers to the objects that the screens and the window
 * use. Measured sizes enter through setViewSize and setSideWidth, wait in the event queue, then
 * reach the providers from which the view mode and content width are derived; the results return
 * through the subscriptions as signals. ThemeState only reads, and merges three subscriptions into
 * one signal for the colours in force.
 */
#include "providers/qml/view_theme_state.h"

#include "providers/app/flags.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/watch_part.h"
#include "providers/state/layout.h"
#include "providers/state/navigation_state.h"
#include "providers/state/theme_tray.h"

#include <QMetaObject>

namespace app {

namespace {

// Builds new maps on each call, so changes made to them in QML do not reach the provider. The keys
// are read by name in QML and must be renamed there too.
QVariantList itemsForQml(const std::vector<NavigationItem>& items) {
    QVariantList list;
    list.reserve(qsizetype(items.size()));
    for (const NavigationItem& item : items) {
        list.append(
            QVariantMap{{QStringLiteral("icon"), item.icon},
                        {QStringLiteral("label"), enumName(item.label)},
                        {QStringLiteral("description"), item.description.value_or(QString())},
                        {QStringLiteral("keep"), item.keep}});
    }
    return list;
}

} // namespace

ViewState::ViewState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    watchPart(m_subscriptions, container, viewModeProvider, wholeState, this,
              &ViewState::viewModeChanged);
    watchPart(m_subscriptions, container, isMobileViewProvider, wholeState, this,
              &ViewState::mobileChanged);
    watchPart(m_subscriptions, container, contentWidthProvider, wholeState, this,
              &ViewState::contentWidthChanged);
    watchPart(m_subscriptions, container, overlayTopOffsetProvider, wholeState, this,
              &ViewState::overlayTopOffsetChanged);
    // One signal covers pageLabel, currentIndex and navigationItems, which are parts of the same
    // state. A mere page change therefore also rebuilds the item list for whatever binds to it.
    watchPart(m_subscriptions, container, navigationStateProvider, wholeState, this,
              &ViewState::navigationChanged);
    watchPart(m_subscriptions, container, moreToolsSelectorStateProvider, wholeState, this,
              &ViewState::moreItemsChanged);
}

ViewState* ViewState::create(QQmlEngine*, QJSEngine*) {
    return new ViewState(qmlContainer());
}

QString ViewState::viewMode() const {
    return enumName(m_container.read(viewModeProvider));
}

bool ViewState::mobile() const {
    return m_container.read(isMobileViewProvider);
}

double ViewState::contentWidth() const {
    return m_container.read(contentWidthProvider);
}

double ViewState::overlayTopOffset() const {
    return m_container.read(overlayTopOffsetProvider);
}

QString ViewState::pageLabel() const {
    return enumName(m_container.read(navigationStateProvider).pageLabel);
}

int ViewState::currentIndex() const {
    return int(m_container.read(navigationStateProvider).currentIndex);
}

QVariantList ViewState::navigationItems() const {
    return itemsForQml(m_container.read(navigationStateProvider).navigationItems);
}

QVariantList ViewState::moreItems() const {
    return itemsForQml(m_container.read(moreToolsSelectorStateProvider).navigationItems);
}

void ViewState::setViewSize(double width, double height) {
    // After the frame that measured it, so that no provider changes while it is built.
    QMetaObject::invokeMethod(
        this,
        [this, width, height] {
            // Width and height are stored as one value, so no watcher sees a new width with an old
            // height. They are captured by copy because the caller has returned by now, and Qt
            // drops the queued call if this object is destroyed first.
            m_container.notifier(viewSizeProvider)->setState(ViewSize{width, height});
        },
        Qt::QueuedConnection);
}

// Queued separately from the view size, so the two can be briefly out of step: if the view goes
// from 1000 to 1200 and the side from 80 to 200, a read in between gives a content width of 1120,
// and 1000 after both.
void ViewState::setSideWidth(double width) {
    QMetaObject::invokeMethod(
        this, [this, width] { m_container.notifier(sideWidthProvider)->setState(width); },
        Qt::QueuedConnection);
}

void ViewState::toPage(const QString& label) {
    // Reverses enumName, so the label of a navigation item can be passed back unchanged. An
    // unknown name yields an empty optional.
    if (const auto page = enumFromName<PageLabel>(label.toStdString())) {
        m_container.notifier(currentPageLabelProvider)->setState(*page);
    }
}

ThemeState::ThemeState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    const auto light = appColorSchemeProvider(Brightness::light);
    const auto dark = appColorSchemeProvider(Brightness::dark);
    watchPart(m_subscriptions, container, currentBrightnessProvider, wholeState, this,
              &ThemeState::darkChanged);
    // The scheme in force changes with the brightness or with the scheme of that brightness.
    const auto inForceChanged = [this](Brightness of) {
        // Captures the brightness by value, since the returned listener outlives the call that
        // makes it.
        return [this, of](const ColorScheme& previous, const ColorScheme& next) {
            // With dark in force, a new light scheme passes the first test but fails the second,
            // so nothing is emitted; the new scheme is picked up when the brightness switches.
            if (!(previous == next) && m_container.read(currentBrightnessProvider) == of) {
                emit colorsChanged();
            }
        };
    };
    m_subscriptions.push_back(container.listen(light, inForceChanged(Brightness::light)));
    m_subscriptions.push_back(container.listen(dark, inForceChanged(Brightness::dark)));
    // A switch of brightness changes the colours without changing either scheme, which the two
    // listeners above would miss.
    m_subscriptions.push_back(container.listen(
        currentBrightnessProvider, [this](const Brightness& previous, const Brightness& next) {
            // When both schemes are equal the switch leaves the colours as they were, so only
            // darkChanged is emitted.
            if (previous != next && !(lightScheme() == darkScheme())) {
                emit colorsChanged();
            }
        }));
}

bool ThemeState::dark() const {
    return m_container.read(currentBrightnessProvider) == Brightness::dark;
}

ColorScheme ThemeState::lightScheme() const {
    return m_container.read(appColorSchemeProvider(Brightness::light));
}

ColorScheme ThemeState::darkScheme() const {
    return m_container.read(appColorSchemeProvider(Brightness::dark));
}

} // namespace app
