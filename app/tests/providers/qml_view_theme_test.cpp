// The layout and navigation singleton as a screen binds it, and the colour state the window
// follows.

#include "providers/app/flags.h"
#include "providers/app/platform_colors.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/view_theme_state.h"
#include "providers/state/theme_tray.h"
#include "providers_test_support.h"
#include "theme/dynamic_scheme.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace app {
namespace {

// Counts change signals apart from the bound value, so that a repeated signal for an unchanged
// layout would be noticed.
const char* const kShell = R"(
import QtQuick
import Lumeri.State 1.0

Item {
    property bool compact: ViewState.mobile
    property int barItems: ViewState.navigationItems.length
    property string firstIcon: ViewState.navigationItems[0].icon
    property int mobileNotifications: 0
    Connections {
        target: ViewState
        function onMobileChanged() { mobileNotifications++ }
    }
}
)";

// Changes the mode alone: the callback receives the current settings by value and returns the
// altered copy, so the other fields keep their values.
void setThemeMode(ProviderContainer& c, ThemeMode mode) {
    c.notifier(themeSettingProvider)->update([mode](ThemeProps t) {
        t.themeMode = mode;
        return t;
    });
}

TEST(QmlViewTheme, BindingsFollowLayoutAndTheSchemeInForceFollowsOnlyItsChanges) {
    auto overrides = buildAppStateOverrides(AppState::initial(Brightness::light, 10));
    std::ranges::move(buildConfigOverrides(Config{}), std::back_inserter(overrides));
    overrides.push_back(platformColorsProvider.overrideWithValue({0xFF3366CC}));
    ProviderContainer container(std::move(overrides));
    // The QML singletons reach the providers through this global pointer, so it is set before the
    // component creates anything bound to them.
    setQmlContainer(&container);
    registerStateTypes();

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // With a local base URL the component is ready at once and create() can follow directly. The
    // source comes from the string, so no such file need exist.
    component.setData(kShell, QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/shell.qml")));
    // Declared after the engine and the component, so it is destroyed before them.
    std::unique_ptr<QObject> shell(component.create());
    ASSERT_TRUE(shell) << component.errorString().toStdString();
    ThemeState state(container);
    int colorChanges = 0;
    int darkChanges = 0;
    QObject::connect(&state, &ThemeState::colorsChanged, [&] { ++colorChanges; });
    QObject::connect(&state, &ThemeState::darkChanged, [&] { ++darkChanges; });

    const ThemeProps theme = container.read(themeSettingProvider);
    // Both expected schemes come from the generator itself, fed with the configured colour and
    // variant. Equality thus checks that the state passes on the right inputs, not what the
    // colours look like.
    const ColorScheme light =
        generateColorScheme(uint32_t(*theme.primaryColor), theme.schemeVariant, Brightness::light);
    const ColorScheme dark =
        generateColorScheme(uint32_t(*theme.primaryColor), theme.schemeVariant, Brightness::dark);
    EXPECT_FALSE(state.dark());
    EXPECT_EQ(state.lightScheme(), light);
    EXPECT_EQ(state.darkScheme(), dark);
    EXPECT_TRUE(shell->property("compact").toBool()) << "zero size before the first layout";
    EXPECT_EQ(shell->property("firstIcon").toString(), "space_dashboard");

    // Dark mode: the brightness and the colours in force change once.
    setThemeMode(container, ThemeMode::dark);
    EXPECT_TRUE(state.dark());
    EXPECT_EQ(colorChanges, 1);
    EXPECT_EQ(darkChanges, 1);
    // Other theme fields, and the same mode again: no news for the colours.
    container.notifier(themeSettingProvider)->update([](ThemeProps t) {
        t.textScale.enable = !t.textScale.enable;
        return t;
    });
    setThemeMode(container, ThemeMode::dark);
    EXPECT_EQ(colorChanges, 1);
    EXPECT_EQ(darkChanges, 1);
    // Pure black reaches the dark scheme only.
    container.notifier(themeSettingProvider)->update([](ThemeProps t) {
        t.pureBlack = true;
        return t;
    });
    // The counters run on through the test. Dark mode made one colour change and pure black,
    // altering the scheme in force, makes the second; the brightness stays dark, so darkChanges is
    // still 1 and reaches 2 only on the return to light.
    EXPECT_EQ(colorChanges, 2);
    EXPECT_EQ(state.darkScheme().surface, 0xFF000000u);
    EXPECT_EQ(state.lightScheme(), light);
    // Back to light: a scheme that changed while out of force is the one in force again.
    setThemeMode(container, ThemeMode::light);
    EXPECT_FALSE(state.dark());
    EXPECT_EQ(colorChanges, 3);
    EXPECT_EQ(darkChanges, 2);

    // The measured size arrives after the frame.
    auto* view = engine.singletonInstance<ViewState*>(qmlTypeId("Lumeri.State", 1, 0, "ViewState"));
    // This is the engine's own instance, the one the shell is bound to, so sizes set on it reach
    // the shell's bindings.
    ASSERT_TRUE(view);
    view->setViewSize(1200, 800);
    // Still compact: a new size takes effect on a later event loop turn, not within the call,
    // hence the turns before each further check.
    EXPECT_TRUE(shell->property("compact").toBool());
    test::turnEventLoop();
    EXPECT_FALSE(shell->property("compact").toBool());
    view->setViewSize(1300, 700);
    test::turnEventLoop();
    // Going from the zero size to 1200 by 800 turned mobile off, which is the one notification. At
    // 1300 by 700 the layout is still not mobile, so the second size adds none.
    EXPECT_EQ(shell->property("mobileNotifications").toInt(), 1);
    EXPECT_EQ(view->viewMode(), "desktop");
    EXPECT_EQ(shell->property("barItems").toInt(), int(view->navigationItems().size()));
    view->toPage("tools");
    EXPECT_EQ(container.read(currentPageLabelProvider), PageLabel::tools);
    // A name that matches no page is ignored and the current page stays as it was.
    view->toPage("nowhere");
    EXPECT_EQ(container.read(currentPageLabelProvider), PageLabel::tools);
    // Clears the global pointer while the container, a local of this test, still exists.
    setQmlContainer(nullptr);
}

} // namespace
} // namespace app
