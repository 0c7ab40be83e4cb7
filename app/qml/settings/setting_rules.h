#pragma once

// The checks of the settings pages' fields, free of any window: each gives the message shown
// under the field, or an empty text when the text is valid. The messages name the field by its
// label (the catalogue's `emptyTip`, `numberTip`, `urlTip`, `portTip`, `existsTip`) or are
// `portConflictTip`.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace app::settings {

// Refuses only the empty text: a blank one is kept as typed.
QString requiredError(const QString& text, const QString& label);
// An integer, negative and zero included (keep-alive "-3"); "1.5" and letters are refused.
QString integerError(const QString& text, const QString& label);
// A URL with scheme http, https or ftp and a host.
QString urlError(const QString& text, const QString& label);

// The five listening ports in the ports dialog's order.
enum class PortField { mixed, port, socks, redir, tproxy };
inline constexpr int kPortFieldCount = 5;
QString portLabel(PortField field);
// One field of the five texts (all five, shown or not): empty, not a number, then the extra
// ports' 0, then the range 1024..49151, then a conflict with another field's number ("07890" and
// "7890" are one port; an extra port at 0 conflicts with nothing).
QString portError(PortField field, const QStringList& texts);
// The first field whose text is invalid, or -1.
int firstInvalidPort(const QStringList& texts);

// An excluded Wi-Fi name: not empty (the field stops at 32 characters), and not another entry of
// names (exact comparison; editing keeps its own name).
QString ssidError(const QString& text, const QStringList& names, const QString& editing);
inline constexpr int kSsidMaxLength = 32;

// The user-agent dialog. Its choices: "" (Default), one of the presets, or kCustomUserAgent.
inline const QString kCustomUserAgent = QStringLiteral("__custom_ua__");
QStringList userAgentPresets();
// The choice selected when the dialog opens on the stored global user agent (none: "").
QString userAgentChoice(const QString& globalUa);
// The custom field's text when the dialog opens.
QString userAgentCustomText(const QString& globalUa, const QString& storedCustom);
// What the dialog's answer stores: the global user agent (none for a blank answer) and, for a
// custom answer, the remembered custom text, both trimmed.
struct UserAgentStore {
    std::optional<QString> globalUa;
    std::optional<QString> customUserAgent; // none: unchanged
};
UserAgentStore userAgentStore(const QString& value, bool isCustom);
// The custom field's check while the custom choice is selected.
QString customUserAgentError(const QString& text);

// The QML face of the checks ("" when valid).
class SettingRules final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString required(const QString& text, const QString& label) {
        return requiredError(text, label);
    }
    Q_INVOKABLE static QString integer(const QString& text, const QString& label) {
        return integerError(text, label);
    }
    Q_INVOKABLE static QString url(const QString& text, const QString& label) {
        return urlError(text, label);
    }
    Q_INVOKABLE static QString port(int field, const QStringList& texts) {
        return portError(PortField(field), texts);
    }
    Q_INVOKABLE static QString portName(int field) { return portLabel(PortField(field)); }
    Q_INVOKABLE static int firstInvalidPort(const QStringList& texts) {
        return settings::firstInvalidPort(texts);
    }
    Q_INVOKABLE static QStringList userAgentPresets() { return settings::userAgentPresets(); }
    Q_INVOKABLE static QString customUserAgentMarker() { return kCustomUserAgent; }
    Q_INVOKABLE static QString userAgentChoice(const QVariant& globalUa) {
        return settings::userAgentChoice(globalUa.isNull() ? QString() : globalUa.toString());
    }
    Q_INVOKABLE static QString userAgentCustomText(const QVariant& globalUa,
                                                   const QString& storedCustom) {
        return settings::userAgentCustomText(globalUa.isNull() ? QString() : globalUa.toString(),
                                             storedCustom);
    }
    Q_INVOKABLE static QString customUserAgent(const QString& text) {
        return customUserAgentError(text);
    }
    Q_INVOKABLE static QString defaultTestUrl();
    // Stores the dialog's answer through the two settings fields.
    Q_INVOKABLE static void storeUserAgent(const QString& value, bool isCustom);
    Q_INVOKABLE static QString ssid(const QString& text, const QStringList& names,
                                    const QString& editing) {
        return ssidError(text, names, editing);
    }
};

} // namespace app::settings
