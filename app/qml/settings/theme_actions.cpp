/*
 * Gives QML the theme page's figures and carries out its colour edits. The rules are plain
 * functions over ThemeProps; the methods here feed them the current theme from
 * themeSettingProvider and put the result back through updateTheme.
 */
#include "settings/theme_actions.h"

#include "common/data/json.h"
#include "controller/global_state.h"
#include "l10n/l10n.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "settings/theme_rules.h"

namespace app::settings {

namespace {

template <class Change>
void updateTheme(Change change) {
    qmlContainer().notifier(themeSettingProvider)->update(change);
}

} // namespace

int ThemeActions::gridColumns(double width) {
    return themeGridColumns(width);
}

double ThemeActions::tileSize(double width) {
    return themeTileSize(width);
}

QString ThemeActions::percent(double scale) {
    return textScalePercent(scale);
}

QStringList ThemeActions::schemeVariants() {
    QStringList names;
    for (const auto& entry : EnumWire<SchemeVariant>::values) {
        names.append(enumName(entry.value));
    }
    return names;
}

bool ThemeActions::colorsAtDefaults() {
    return themeColorsAtDefaults(qmlContainer().read(themeSettingProvider));
}

bool ThemeActions::addColor(const QColor& color) {
    // rgba() is an unsigned 32-bit value, so the wider integer stays positive: opaque red,
    // 0xffff0000, becomes 4294901760.
    const int64_t argb = color.rgba();
    const std::optional<ThemeProps> added =
        addThemeColor(qmlContainer().read(themeSettingProvider), argb);
    if (!added) {
        const AppLocalizations& texts = currentAppLocalizations();
        globalState().showNotifier(texts.existsTip(texts.colorSchemes()));
        return false;
    }
    // This replaces the whole theme with one built from the earlier read, so nothing may change
    // the theme between the two or that change is lost.
    updateTheme([&](const ThemeProps&) { return *added; });
    return true;
}

void ThemeActions::deleteColor(qint64 argb) {
    updateTheme([argb](ThemeProps theme) { return deleteThemeColor(std::move(theme), argb); });
}

void ThemeActions::resetColors() {
    updateTheme([](ThemeProps theme) { return resetThemeColors(std::move(theme)); });
}

} // namespace app::settings
