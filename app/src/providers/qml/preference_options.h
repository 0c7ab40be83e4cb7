#pragma once

// The compact preferences' option tables, shared with the desktop shell's preferences section:
// the theme modes, the theme colours with the colour their label is drawn in, and the languages
// offered. The QML singleton HostedPreferences reads which option the settings select and writes
// a chosen one through the settings notifiers' change-only update.

#include "l10n/l10n.h"
#include "providers/container.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace app {

// A colour is named in the language in use; a language in its own words, but for the system's,
// which is named in the language in use too.
struct HostedThemeColorOption {
    QString id;
    QString (AppLocalizations::*label)() const;
    uint32_t value; // ARGB
};
struct HostedLanguageOption {
    QString id;
    QString ownName; // empty: the catalogue's "Auto"
    QString symbol;
    std::optional<QString> value; // none: the system's language
};
QString hostedLanguageLabel(const HostedLanguageOption& option);

const std::vector<HostedThemeColorOption>& hostedThemeColorOptions();
const std::vector<HostedLanguageOption>& hostedLanguageOptions();
// The theme without a primary colour shows this one selected ("Green").
inline constexpr uint32_t kHostedUnsetPrimaryColor = 0xFF16A34A;
// Whether a label on the colour needs the dark grey: (L + 0.05)² > 0.15 for its relative
// luminance L, the toolkit's estimate of a light colour.
bool hostedColorNeedsDarkLabel(uint32_t argb);
inline constexpr uint32_t kHostedDarkLabelColor = 0xFF303030;
// The ids the settings select; empty when no option matches.
QString selectedHostedThemeColorId(const std::optional<int64_t>& primaryColor);
QString selectedHostedLanguageId(const std::optional<QString>& locale);

class HostedPreferencesState final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HostedPreferences)
    QML_SINGLETON
    Q_PROPERTY(QVariantList themeColors READ themeColors NOTIFY optionsChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY optionsChanged)
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(QString colorId READ colorId NOTIFY colorIdChanged)
    Q_PROPERTY(QString localeId READ localeId NOTIFY localeIdChanged)

public:
    explicit HostedPreferencesState(ProviderContainer& container, QObject* parent = nullptr);
    static HostedPreferencesState* create(QQmlEngine* engine, QJSEngine* js);

    QVariantList themeColors() const;
    QVariantList languages() const;
    QString themeMode() const; // "light", "dark" or "system"
    QString colorId() const;
    QString localeId() const;

    Q_INVOKABLE void chooseThemeMode(const QString& mode);
    Q_INVOKABLE void chooseColor(const QString& id);
    Q_INVOKABLE void chooseLanguage(const QString& id);

signals:
    // The options' labels, after a change of language.
    void optionsChanged();
    void themeModeChanged();
    void colorIdChanged();
    void localeIdChanged();

private:
    ProviderContainer& m_container;
    std::vector<ProviderSubscription> m_subscriptions;
};

} // namespace app
