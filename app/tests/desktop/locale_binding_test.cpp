/*
 * Checks that a change of the language in the app settings reaches the text loader. LocaleBinding
 * watches the container, and chooseLanguage changes the setting the way the tests need it. One
 * test passes its own loader to record the calls, the other uses the default one and reads the
 * real texts.
 */
#include "desktop/locale_binding.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"

#include <gtest/gtest.h>

namespace app {
namespace {

void chooseLanguage(ProviderContainer& container, std::optional<QString> locale) {
    container.notifier(appSettingProvider)->update([&](AppSettingProps props) {
        props.locale = locale;
        return props;
    });
}

TEST(LocaleBindingTest, AChosenLanguageLoadsWhenTheChoiceChangesAndOnlyThen) {
    ProviderContainer container;
    std::vector<QString> loaded;
    LocaleBinding binding(container,
                          [&](const Locale& locale) { loaded.push_back(locale.toString()); });
    chooseLanguage(container, QStringLiteral("ja"));
    container.notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.openLogs = true; // not the language
        return props;
    });
    chooseLanguage(container, QStringLiteral("zh_CN"));
    chooseLanguage(container, QStringLiteral("zh_CN"));
    // Four updates give two loads: the openLogs change and the repeated zh_CN leave the language
    // as it was.
    EXPECT_EQ(loaded, (std::vector<QString>{"ja", "zh_CN"}));
}

TEST(LocaleBindingTest, TheTextsSwitchWithoutARestart) {
    AppLocalizations::load(Locale(QStringLiteral("en")));
    ProviderContainer container;
    LocaleBinding binding(container);
    EXPECT_EQ(currentAppLocalizations().language(), QStringLiteral("Language"));
    chooseLanguage(container, QStringLiteral("ja"));
    EXPECT_EQ(currentAppLocalizations().language(), QStringLiteral("言語"));
    // The loaded texts are shared by the whole process, so English is put back for whatever runs
    // next.
    AppLocalizations::load(Locale(QStringLiteral("en")));
}

} // namespace
} // namespace app
