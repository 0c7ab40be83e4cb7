// A settings row's write reaches the preference file with the whole document, 600 ms after the
// last change, through the settings save the application runs on every change of the document.

#include "common/storage/preferences.h"
#include "controller/settings_owner.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/providers_test_support.h"
#include "providers/qml/setting_field.h"
#include "support/async.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;

TEST(SettingsDocument, ReachesThePreferenceFile600msAfterTheLastFieldChange) {
    test::ClockedContainer clocked(buildConfigOverrides(Config{}));
    ProviderContainer& container = *clocked.container;
    QTemporaryDir dir;
    Preferences preferences([&] { return dir.filePath(QStringLiteral("prefs.json")); });
    // As start-up does: the document's owner follows every change of it.
    const auto owner = container.read(settingsOwnerProvider);
    owner->setPartsForTesting({.preferences = &preferences});
    owner->follow();

    SettingField listen(container, QStringLiteral("dns.listen"));
    SettingField lan(container, QStringLiteral("core.allowLan"));
    SettingField scale(container, QStringLiteral("theme.textScale.scale"));
    listen.write(QStringLiteral("127.0.0.1:1053"));
    clocked.timers.advance(300ms);
    lan.write(true);
    clocked.timers.advance(300ms);
    scale.write(1.2);
    clocked.timers.advance(599ms);
    EXPECT_FALSE(test::await(preferences.getConfigMap()).has_value());
    clocked.timers.advance(1ms);
    ASSERT_TRUE(
        test::runUntil([&] { return test::await(preferences.getConfigMap()).has_value(); }));

    const Config stored = Config::realFromJson(*test::await(preferences.getConfigMap()));
    EXPECT_EQ(stored, container.read(configProvider));
    EXPECT_EQ(stored.patchClashConfig.dns.listen, QStringLiteral("127.0.0.1:1053"));
    EXPECT_TRUE(stored.patchClashConfig.allowLan);
    EXPECT_EQ(stored.themeProps.textScale.scale, 1.2);
}

} // namespace
} // namespace app
