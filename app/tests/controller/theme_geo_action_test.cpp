/*
 * Checks the theme and geo resource actions by the state they leave in the providers and by the
 * calls that reach the core. Theme updates do not take effect at once: the fixture collects them
 * as callbacks, and a test decides when the frame comes by calling drawFrame. The geo tests
 * compare the whole URL record before and after each call, so a refused address must change
 * nothing.
 */
#include "action_fixture.h"
#include "controller/action_commands.h"
#include "controller/geo_resource_action.h"
#include "controller/theme_action.h"
#include "providers/app/flags.h"
#include "providers/state/layout.h"
#include "providers/state/theme_tray.h"

namespace app::test {
namespace {

class ThemeActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        action = container().read(themeActionProvider);
        action->setParts(
            {.platformDark = [this] { return dark; },
             .afterNextFrame =
                 [this](std::function<void()> run) { frame.push_back(std::move(run)); }});
    }
    // Draws the next frame: the updates scheduled before it run, in order.
    void drawFrame() {
        // Taken out before running, so an update that schedules another one adds to the next frame
        // and does not alter the list being walked.
        auto due = std::move(frame);
        frame.clear();
        for (auto& run : due) {
            run();
        }
    }

    std::shared_ptr<ThemeAction> action;
    std::vector<std::function<void()>> frame;
    bool dark = false;
};

TEST_F(ThemeActionTest, ToggleStoresTheOppositeOfTheBrightnessInForce) {
    struct Row {
        ThemeMode mode;
        bool systemDark;
        ThemeMode stored;
    };
    // With the system mode, the system's brightness decides: dark in force stores light. With a
    // fixed mode it must be ignored, so a light theme on a dark system stores dark.
    for (const Row row : {Row{ThemeMode::system, true, ThemeMode::light},
                          Row{ThemeMode::system, false, ThemeMode::dark},
                          Row{ThemeMode::light, true, ThemeMode::dark},
                          Row{ThemeMode::dark, false, ThemeMode::light}}) {
        ThemeProps props;
        props.themeMode = row.mode;
        // Set so that the comparison of the whole record notices a toggle that drops the other
        // theme settings.
        props.primaryColor = 0xff336699;
        container().notifier(themeSettingProvider)->setState(props);
        container()
            .notifier(systemBrightnessProvider)
            ->setState(row.systemDark ? Brightness::dark : Brightness::light);
        toggleBrightness(container());
        ThemeProps expected = props;
        expected.themeMode = row.stored;
        EXPECT_EQ(container().read(themeSettingProvider), expected)
            << enumName(row.mode).toStdString() << " system dark " << row.systemDark;
    }
}

TEST_F(ThemeActionTest, UpdatesWaitForTheNextFrameAndTheLastOneWins) {
    container().notifier(systemBrightnessProvider)->setState(Brightness::light);
    dark = true;
    action->updateBrightness();
    // Both sizes come before the same frame. Neither shows until it is drawn, and then 1024 by 700
    // remains, since the updates take effect in the order they were made.
    action->updateViewSize({800, 600});
    action->updateViewSize({1024, 700});
    EXPECT_EQ(container().read(systemBrightnessProvider), Brightness::light);
    EXPECT_EQ(container().read(viewSizeProvider), ViewSize{});
    drawFrame();
    EXPECT_EQ(container().read(systemBrightnessProvider), Brightness::dark);
    EXPECT_EQ(container().read(viewSizeProvider), (ViewSize{1024, 700}));
}

TEST_F(ThemeActionTest, WithoutAFrameSourceTheUpdateRunsOnTheNextLoopTurn) {
    // An empty callback means there is no frame to wait for, yet the update must still be
    // deferred: the state is unchanged right after the call and turns dark only once the loop
    // runs.
    action->setParts({.platformDark = [] { return true; }, .afterNextFrame = {}});
    container().notifier(systemBrightnessProvider)->setState(Brightness::light);
    action->updateBrightness();
    EXPECT_EQ(container().read(systemBrightnessProvider), Brightness::light);
    EXPECT_TRUE(
        runUntil([&] { return container().read(systemBrightnessProvider) == Brightness::dark; }));
}

class GeoResourceActionTest : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        action = container().read(geoResourceActionProvider);
    }
    std::shared_ptr<GeoResourceAction> action;
};

TEST_F(GeoResourceActionTest, OnlyHttpHttpsAndFtpUrlsWithAHostAreStoredForTheirResourceAlone) {
    struct Row {
        const char* url;
        bool stored;
    };
    // The refused rows include an address without a scheme, a scheme that is not allowed, and an
    // https address whose third slash leaves the host empty.
    for (const Row row : {Row{"geo.example/GEOIP.dat", false}, Row{"file:///tmp/GEOIP.dat", false},
                          Row{"https:///GEOIP.dat", false}, Row{"", false},
                          Row{"ftp://mirror.example/GEOIP.dat", true},
                          Row{"https://mirror.example/GEOIP.dat", true}}) {
        // Read anew for each row because accepted addresses stay: the https row starts from the
        // ftp address stored just before it.
        const GeoXUrl before = container().read(patchClashConfigProvider).geoXUrl;
        try {
            action->updateGeoResourceUrl(GeoResource::GEOIP, QString::fromUtf8(row.url));
            // Reached only when nothing was thrown, so a bad address that is accepted in silence
            // fails here.
            EXPECT_TRUE(row.stored) << row.url;
        } catch (const ArgumentError& e) {
            EXPECT_FALSE(row.stored) << row.url;
            EXPECT_EQ(e.message(), QStringLiteral("Invalid url"));
        }
        GeoXUrl expected = before;
        if (row.stored) {
            expected.insert(GeoResource::GEOIP, QString::fromUtf8(row.url));
        }
        EXPECT_EQ(container().read(patchClashConfigProvider).geoXUrl, expected) << row.url;
    }
    // All rows were aimed at GEOIP, so the other three resources must still have their default
    // addresses after the whole loop.
    const GeoXUrl defaults = defaultGeoXUrl();
    for (const GeoResource other : {GeoResource::MMDB, GeoResource::ASN, GeoResource::GEOSITE}) {
        EXPECT_EQ(*container().read(patchClashConfigProvider).geoXUrl.find(other),
                  *defaults.find(other));
    }
}

TEST_F(GeoResourceActionTest, AnUpdateAsksTheCoreAndPassesItsRefusalOn) {
    startCore();
    await(action->updateGeoResource(GeoResource::GEOSITE));
    EXPECT_EQ(m_handler->count(ActionMethod::updateGeoData), 1);
    // From here the core refuses this kind of call. The refusal must come out as an error, so that
    // the caller does not take the resource for updated.
    m_handler->refused.insert(ActionMethod::updateGeoData);
    EXPECT_THROW(await(action->updateGeoResource(GeoResource::MMDB)), StateError);
}

} // namespace
} // namespace app::test
