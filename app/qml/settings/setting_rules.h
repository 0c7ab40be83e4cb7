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
    Q_INVOKABLE static QString ssid(const QString& text, const QStringList& names,
                                    const QString& editing) {
        return ssidError(text, names, editing);
    }
};

} // namespace app::settings
