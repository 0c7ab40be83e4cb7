/*
 * Holds the fixed theme colour and language options and translates between an option's id and the
 * stored setting. Getters read the settings from the container and search for the option with that
 * value; the choose methods search by id and write the option's value through the settings
 * notifier. The subscriptions made in the constructor close the circle, telling QML to read a
 * property again after its setting changed. Labels are looked up on each call, so a new language
 * needs only optionsChanged and no rebuilt table.
 */
#include "providers/qml/preference_options.h"

#include "l10n/locale_notifier.h"
#include "l10n/messages_all.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/watch_part.h"

#include <QVariantMap>
#include <cmath>

namespace app {

// The table outlives changes of language, so it stores a pointer to the label's method instead of
// its text. Ids and values must both stay unique: the searches in either direction stop at the
// first match.
const std::vector<HostedThemeColorOption>& hostedThemeColorOptions() {
    static const std::vector<HostedThemeColorOption> options{
        {QStringLiteral("default"), &AppLocalizations::defaultText, 0xFF006DCF},
        {QStringLiteral("rose"), &AppLocalizations::colorRose, 0xFFE11D48},
        {QStringLiteral("pink"), &AppLocalizations::colorPink, 0xFFDB3790},
        {QStringLiteral("purple"), &AppLocalizations::colorPurple, 0xFF9333EA},
        {QStringLiteral("indigo"), &AppLocalizations::colorIndigo, 0xFF4F46E5},
        {QStringLiteral("blue"), &AppLocalizations::colorBlue, 0xFF2563EB},
        {QStringLiteral("cyan"), &AppLocalizations::colorCyan, 0xFF0891B2},
        {QStringLiteral("emerald"), &AppLocalizations::colorEmerald, 0xFF059669},
        {QStringLiteral("green"), &AppLocalizations::colorGreen, 0xFF16A34A},
        {QStringLiteral("orange"), &AppLocalizations::colorOrange, 0xFFEA580C},
        {QStringLiteral("red"), &AppLocalizations::colorRed, 0xFFDC2626},
        {QStringLiteral("neutral"), &AppLocalizations::colorNeutral, 0xFF404040},
        {QStringLiteral("yellow"), &AppLocalizations::colorYellow, 0xFFD89200},
    };
    return options;
}

// Own names are fetched once, when the table is first built. The "auto" entry has neither own name
// nor value: the empty name makes hostedLanguageLabel() ask the current catalogue, and the missing
// value stands for following the system.
const std::vector<HostedLanguageOption>& hostedLanguageOptions() {
    static const std::vector<HostedLanguageOption> options{
        {QStringLiteral("auto"), QString(), QStringLiteral("🌐"), std::nullopt},
        {QStringLiteral("en"), intl::ownLanguageName(QStringLiteral("en")), QStringLiteral("🇺🇸"),
         QStringLiteral("en")},
        {QStringLiteral("zh_CN"), intl::ownLanguageName(QStringLiteral("zh_CN")),
         QStringLiteral("🇨🇳"), QStringLiteral("zh_CN")},
        {QStringLiteral("ja"), intl::ownLanguageName(QStringLiteral("ja")), QStringLiteral("🇯🇵"),
         QStringLiteral("ja")},
        {QStringLiteral("ru"), intl::ownLanguageName(QStringLiteral("ru")), QStringLiteral("🇷🇺"),
         QStringLiteral("ru")},
    };
    return options;
}

// The catalogue is asked on each call, so the label of "auto" follows the language in use while
// the others stay fixed.
QString hostedLanguageLabel(const HostedLanguageOption& option) {
    return option.ownName.isEmpty() ? currentAppLocalizations().auto_() : option.ownName;
}

// The squared form avoids a root: the test passes once the luminance exceeds about 0.337. Yellow
// 0xFFD89200 has about 0.352, and 0.402² = 0.161 asks for the dark label; green 0xFF16A34A has
// about 0.269, and 0.319² = 0.102 keeps the white one.
bool hostedColorNeedsDarkLabel(uint32_t argb) {
    const auto linear = [](uint32_t channel) {
        // The mask lets callers pass the shifted colour with its higher channels still attached;
        // alpha is never taken into account.
        const double c = double(channel & 0xFF) / 255.0;
        // Undoes the sRGB transfer curve, which is a straight line near black and a power curve
        // above it. The luminance weights hold only for linear channels.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(argb >> 16) + 0.7152 * linear(argb >> 8) + 0.0722 * linear(argb);
    return (luminance + 0.05) * (luminance + 0.05) > 0.15;
}

QString selectedHostedThemeColorId(const std::optional<int64_t>& primaryColor) {
    // Only the low 32 bits are compared, so a colour stored as a negative, sign-extended number
    // matches the same option as its positive form. Without a stored colour the constant equals
    // green's value, and "green" is returned.
    const uint32_t value = primaryColor ? uint32_t(*primaryColor) : kHostedUnsetPrimaryColor;
    for (const auto& option : hostedThemeColorOptions()) {
        if (option.value == value) {
            return option.id;
        }
    }
    // A colour outside the table is a valid setting; it simply leaves no option selected.
    return {};
}

QString selectedHostedLanguageId(const std::optional<QString>& locale) {
    for (const auto& option : hostedLanguageOptions()) {
        // Compares two optionals: an unset locale equals the unset value of "auto", and a set one
        // must match exactly, so "zh_CN" is found but "zh" is not.
        if (option.value == locale) {
            return option.id;
        }
    }
    return {};
}

// Each watched setting is tied to the notify signal of the property that is read from it. The
// container is kept by reference and must outlive this object.
HostedPreferencesState::HostedPreferencesState(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    watchPart(
        m_subscriptions, container, themeSettingProvider,
        [](const ThemeProps& p) { return p.themeMode; }, this,
        &HostedPreferencesState::themeModeChanged);
    watchPart(
        m_subscriptions, container, themeSettingProvider,
        [](const ThemeProps& p) { return p.primaryColor; }, this,
        &HostedPreferencesState::colorIdChanged);
    watchPart(
        m_subscriptions, container, appSettingProvider,
        [](const AppSettingProps& p) { return p.locale; }, this,
        &HostedPreferencesState::localeIdChanged);
    // Labels depend on the language in use rather than on the stored locale, hence a signal apart
    // from localeIdChanged.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this,
            &HostedPreferencesState::optionsChanged);
}

// The QML engine calls this for the singleton. qmlContainer() throws when no container has been
// named, so setQmlContainer() must run before QML first touches HostedPreferences.
HostedPreferencesState* HostedPreferencesState::create(QQmlEngine*, QJSEngine*) {
    return new HostedPreferencesState(qmlContainer());
}

QVariantList HostedPreferencesState::themeColors() const {
    QVariantList list;
    for (const auto& option : hostedThemeColorOptions()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), option.id},
            {QStringLiteral("label"), (currentAppLocalizations().*option.label)()},
            {QStringLiteral("color"), QColor::fromRgba(option.value)},
            {QStringLiteral("labelColor"),
             QColor::fromRgba(hostedColorNeedsDarkLabel(option.value) ? kHostedDarkLabelColor
                                                                      : 0xFFFFFFFF)}});
    }
    return list;
}

QVariantList HostedPreferencesState::languages() const {
    QVariantList list;
    for (const auto& option : hostedLanguageOptions()) {
        list.append(QVariantMap{{QStringLiteral("id"), option.id},
                                {QStringLiteral("label"), hostedLanguageLabel(option)},
                                {QStringLiteral("symbol"), option.symbol}});
    }
    return list;
}

QString HostedPreferencesState::themeMode() const {
    switch (m_container.read(themeSettingProvider).themeMode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        return QStringLiteral("system");
    }
    // The switch has no default, so a compiler can warn when a new mode lacks a case; the three
    // cases above return on their own.
    return {};
}

QString HostedPreferencesState::colorId() const {
    return selectedHostedThemeColorId(m_container.read(themeSettingProvider).primaryColor);
}

QString HostedPreferencesState::localeId() const {
    return selectedHostedLanguageId(m_container.read(appSettingProvider).locale);
}

void HostedPreferencesState::chooseThemeMode(const QString& mode) {
    std::optional<ThemeMode> chosen;
    if (mode == QLatin1String("light")) {
        chosen = ThemeMode::light;
    } else if (mode == QLatin1String("dark")) {
        chosen = ThemeMode::dark;
    } else if (mode == QLatin1String("system")) {
        chosen = ThemeMode::system;
    }
    // An unknown mode leaves the settings untouched.
    if (!chosen) {
        return;
    }
    // The function receives a whole record, changes one field and returns it, so the other theme
    // settings are carried over. It borrows local variables by reference and must therefore not be
    // kept beyond this call.
    m_container.notifier(themeSettingProvider)->update([&](ThemeProps p) {
        p.themeMode = *chosen;
        return p;
    });
}

void HostedPreferencesState::chooseColor(const QString& id) {
    for (const auto& option : hostedThemeColorOptions()) {
        if (option.id == id) {
            m_container.notifier(themeSettingProvider)->update([&](ThemeProps p) {
                // Widening from unsigned keeps the number positive: 0xFF006DCF is stored as
                // 4278218191. Choosing "green" stores its value too, so the colour is then set
                // explicitly although colorId() reads the same as when it was unset.
                p.primaryColor = int64_t(option.value);
                return p;
            });
            return;
        }
    }
}

void HostedPreferencesState::chooseLanguage(const QString& id) {
    for (const auto& option : hostedLanguageOptions()) {
        if (option.id == id) {
            m_container.notifier(appSettingProvider)->update([&](AppSettingProps p) {
                // For "auto" this clears the stored locale instead of writing the id.
                p.locale = option.value;
                return p;
            });
            return;
        }
    }
}

} // namespace app
