#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/qml/logs_model.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/view_theme_state.h"
#include "providers/state/navigation_state.h"
#include "providers_test_support.h"

#include <QDateTime>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace app {
namespace {

// Counts the emissions of one signal.
struct SignalCount {
    template <class Obj, class Signal>
    SignalCount(Obj* object, Signal signal) {
        QObject::connect(object, signal, object, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

const char* const kScreen = R"(
import QtQuick
import Lumeri.State 1.0

Item {
    property alias shown: label.text
    property int pageNotifications: 0
    Text { id: label; text: ViewState.pageLabel }
    Connections {
        target: ViewState
        function onNavigationChanged() { pageNotifications++ }
    }
}
)";

TEST(QmlState, BoundTextFollowsTheProvidersAndIgnoresEqualValues) {
    auto overrides = buildAppStateOverrides(AppState::initial(Brightness::light, 10));
    std::ranges::move(buildConfigOverrides(Config{}), std::back_inserter(overrides));
    ProviderContainer container(std::move(overrides));
    setQmlContainer(&container);
    registerStateTypes();

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A local base URL: the component then loads at once, not over the network loader.
    component.setData(kScreen,
                      QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/screen.qml")));
    std::unique_ptr<QObject> screen(component.create());
    ASSERT_TRUE(screen) << component.errorString().toStdString();
    const NavigationState navigation = container.read(navigationStateProvider);
    ASSERT_GE(navigation.navigationItems.size(), 2u);
    EXPECT_EQ(screen->property("shown").toString(), enumName(navigation.pageLabel));
    const PageLabel other = navigation.navigationItems[0].label == navigation.pageLabel
                                ? navigation.navigationItems[1].label
                                : navigation.navigationItems[0].label;

    auto page = container.notifier(currentPageLabelProvider);
    page->setState(other);
    EXPECT_EQ(screen->property("shown").toString(), enumName(other));
    EXPECT_EQ(screen->property("pageNotifications").toInt(), 1);
    // The same page again, and a change of another provider: the text's property stays quiet.
    page->setState(other);
    container.notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.themeMode = ThemeMode::dark;
        return p;
    });
    EXPECT_EQ(screen->property("pageNotifications").toInt(), 1);
    setQmlContainer(nullptr);
}

// The model follows a bounded list: appends are inserts at the end, overflow removals at the
// start.
TEST(QmlState, LogsModelTurnsBoundedAppendsIntoRowChanges) {
    ProviderContainer container({logsProvider.overrideWithValue(FixedList<Log>(3))});
    LogsModel model(container);
    SignalCount inserted(&model, &QAbstractItemModel::rowsInserted);
    SignalCount removed(&model, &QAbstractItemModel::rowsRemoved);
    SignalCount reset(&model, &QAbstractItemModel::modelReset);
    auto logs = container.notifier(logsProvider);
    for (int i = 0; i < 5; ++i) {
        logs->add(Log::app(QString::number(i)));
    }
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(inserted.count(), 5);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model.data(model.index(0), LogsModel::PayloadRole).toString(), "2");
    logs->setState(FixedList<Log>(500));
    EXPECT_EQ(model.rowCount(), 0);
}

// Lines leave the list once they are five minutes old, from wherever they stand (a line read
// from its text alone as much as one that carries its time as a number); the list model follows
// a line that ages out at the front with one row removal.
TEST(QmlState, LinesAgeOutFromAnyPlaceAndTheModelFollows) {
    test::ClockedContainer clocked({logsProvider.overrideWithValue(FixedList<Log>(1000))});
    ProviderContainer& container = *clocked.container;
    const auto line = [](int64_t ageSeconds, const char* text, bool numbered) {
        const int64_t micros = test::ClockedContainer::kBase - ageSeconds * 1'000'000;
        Log log{LogLevel::info, text, showFull(QDateTime::fromMSecsSinceEpoch(micros / 1000))};
        if (numbered) {
            log.atMicros = micros;
        }
        return log;
    };
    const auto payloads = [&] {
        QStringList out;
        for (const Log& log : container.read(logsProvider)) {
            out.append(log.payload);
        }
        return out;
    };
    LogsModel model(container);
    auto logs = container.notifier(logsProvider);
    logs->add(line(10, "a", true));
    logs->add(line(250, "b", false));
    logs->add(line(5, "c", true));
    EXPECT_EQ(payloads(), (QStringList{"a", "b", "c"}));

    clocked.timers.advance(std::chrono::seconds(100));
    logs->add(line(-100, "d", true));
    EXPECT_EQ(payloads(), (QStringList{"a", "c", "d"}));

    SignalCount removed(&model, &QAbstractItemModel::rowsRemoved);
    SignalCount reset(&model, &QAbstractItemModel::modelReset);
    clocked.timers.advance(std::chrono::seconds(195));
    logs->prune();
    EXPECT_EQ(payloads(), (QStringList{"c", "d"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), LogsModel::PayloadRole).toString(), "c");

    clocked.timers.advance(std::chrono::seconds(500));
    logs->add(line(-795, "e", true));
    EXPECT_EQ(payloads(), (QStringList{"e"}));
    EXPECT_EQ(model.rowCount(), 1);
}

} // namespace
} // namespace app
