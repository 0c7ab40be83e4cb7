/*
 * Checks the texts typed into settings fields and turns the user-agent dialog's answer into stored
 * settings. A check returns the message of the first rule the text breaks, or an empty string, so
 * a caller decides by isEmpty() and the order of the tests decides which message shows. The checks
 * work from their arguments and the current catalogue alone; the port check takes all the texts
 * because it compares the fields with each other. storeUserAgent is the one function here that
 * writes settings.
 */
#include "settings/setting_rules.h"

#include "common/data/string_ext.h"
#include "l10n/l10n.h"
#include "models/config.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/setting_field.h"

#include <optional>

namespace app::settings {

namespace {

const AppLocalizations& ruleTexts() {
    return currentAppLocalizations();
}

// Trims, then reads base 10: " 7890 " and "07890" both give 7890. A fraction, letters or a number
// beyond 64 bits gives nullopt.
std::optional<int64_t> integerOf(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

constexpr int64_t kLowestPort = 1024;
constexpr int64_t kHighestPort = 49151;

} // namespace

QString requiredError(const QString& text, const QString& label) {
    return text.isEmpty() ? ruleTexts().emptyTip(label) : QString();
}

QString integerError(const QString& text, const QString& label) {
    // Only a text of no characters counts as empty here; a blank one goes on to the parse, fails
    // there and gets the number message.
    if (text.isEmpty()) {
        return ruleTexts().emptyTip(label);
    }
    return integerOf(text) ? QString() : ruleTexts().numberTip(label);
}

QString urlError(const QString& text, const QString& label) {
    if (text.isEmpty()) {
        return ruleTexts().emptyTip(label);
    }
    return isUrl(text) ? QString() : ruleTexts().urlTip(label);
}

QString portLabel(PortField field) {
    switch (field) {
    case PortField::mixed:
        return ruleTexts().mixedPort();
    case PortField::port:
        return ruleTexts().port();
    case PortField::socks:
        return ruleTexts().socksPort();
    case PortField::redir:
        return ruleTexts().redirPort();
    case PortField::tproxy:
        return ruleTexts().tproxyPort();
    }
    return {};
}

QString portError(PortField field, const QStringList& texts) {
    const int index = int(field);
    // SettingRules::port casts a plain int to PortField, so the index can be outside the enum. An
    // index with no text, -1 for example, reports no error.
    if (index < 0 || index >= texts.size()) {
        return {};
    }
    const QString label = portLabel(field);
    const QString& text = texts[index];
    if (text.trimmed().isEmpty()) {
        return ruleTexts().emptyTip(label);
    }
    const auto value = integerOf(text);
    if (!value) {
        return ruleTexts().numberTip(label);
    }
    // An extra port at 0 leaves before the conflict loop, so several may be 0 at once. A mixed
    // port of 0 goes on and is refused by the range.
    if (field != PortField::mixed && *value == 0) {
        return {};
    }
    if (*value < kLowestPort || *value > kHighestPort) {
        return ruleTexts().portTip(label);
    }
    // A text that is not a number parses to nullopt and never equals value, which holds a number
    // by now. Both fields of a clashing pair report the conflict, each finding the other.
    for (int other = 0; other < texts.size(); ++other) {
        if (other != index && integerOf(texts[other]) == value) {
            return ruleTexts().portConflictTip();
        }
    }
    return {};
}

// Goes in the dialog's order: for "7890", "0", "7890", "0", "0" it returns 0, because the mixed
// port already sees the clash with the socks port.
int firstInvalidPort(const QStringList& texts) {
    for (int i = 0; i < kPortFieldCount; ++i) {
        if (!portError(PortField(i), texts).isEmpty()) {
            return i;
        }
    }
    return -1;
}

QString ssidError(const QString& text, const QStringList& names, const QString& editing) {
    const QString label = QStringLiteral("SSID");
    if (text.isEmpty()) {
        return ruleTexts().emptyTip(label);
    }
    // An empty editing equals no text that gets this far, so a new entry is compared with every
    // name.
    if (text != editing && names.contains(text)) {
        return ruleTexts().existsTip(label);
    }
    return {};
}

QStringList userAgentPresets() {
    return {QStringLiteral("clash-verge/v2.4.2"), QStringLiteral("ClashforWindows/0.19.23")};
}

// The choice is worked out from the stored value alone, so a custom text that equals a preset
// opens as that preset.
QString userAgentChoice(const QString& globalUa) {
    if (globalUa.isEmpty() || userAgentPresets().contains(globalUa)) {
        return globalUa;
    }
    return kCustomUserAgent;
}

// With Default or a preset in use the field shows the remembered custom text, so switching away
// from it does not lose it.
QString userAgentCustomText(const QString& globalUa, const QString& storedCustom) {
    return userAgentChoice(globalUa) == kCustomUserAgent ? globalUa : storedCustom;
}

// A blank custom answer gives no globalUa but an empty customUserAgent, which clears the
// remembered text; a preset leaves customUserAgent unset.
UserAgentStore userAgentStore(const QString& value, bool isCustom) {
    const QString text = value.trimmed();
    UserAgentStore store;
    if (!text.isEmpty()) {
        store.globalUa = text;
    }
    if (isCustom) {
        store.customUserAgent = text;
    }
    return store;
}

QString customUserAgentError(const QString& text) {
    return text.trimmed().isEmpty() ? ruleTexts().emptyTip(ruleTexts().userAgent()) : QString();
}

QString SettingRules::defaultTestUrl() {
    return kDefaultTestUrl;
}

void SettingRules::storeUserAgent(const QString& value, bool isCustom) {
    const UserAgentStore store = userAgentStore(value, isCustom);
    ProviderContainer& container = qmlContainer();
    if (store.customUserAgent) {
        writeSettingField(container, QStringLiteral("app.customUserAgent"), *store.customUserAgent);
    }
    // No user agent is written as a null rather than as an empty text; the QVariant overloads in
    // SettingRules read a null back as Default.
    writeSettingField(container, QStringLiteral("core.globalUa"),
                      store.globalUa ? QVariant(*store.globalUa) : QVariant::fromValue(nullptr));
}

} // namespace app::settings
