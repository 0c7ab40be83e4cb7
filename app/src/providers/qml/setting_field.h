#pragma once

// One settings field by key ("dns.listen", "network.systemProxy", "theme.textScale.scale" …):
// the table from a key to its settings provider, a reader and a writer that replaces that field
// alone through the provider's change-only update, and SettingField, the QML element over one
// field. Each setting is declared once, with its record field, type, default and range, in
// providers/config/settings.json; the table's rows are made from it at build time.
//
// Values as QML sees them: switches are booleans, numbers are numbers, texts are strings, lists
// of texts are string lists, maps of text are lists of [key, value] pairs in entry order,
// enumerations are their members' names ("fakeIp"), and a field that may hold none reads as null
// (writing null or undefined stores none). Three enumerations are switches: "core.findProcessMode"
// (on: always, off: off), "core.geodataLoader" (on: memconservative, off: standard) and
// "core.externalController" (on: open, off: close).

#include "providers/container.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace app {

struct SettingFieldBinding {
    // Calls changed after each change of this field, not of the record's other fields.
    std::function<ProviderSubscription(ProviderContainer&, std::function<void()> changed)> watch;
    std::function<QVariant(ProviderContainer&)> read;
    // Writes the field alone; false, writing nothing, when the value does not fit the field.
    std::function<bool(ProviderContainer&, const QVariant&)> write;
    // The declared default, as QML sees it.
    QVariant defaultValue;
};

// The binding of a key; null for an unknown key.
const SettingFieldBinding* settingFieldBinding(const QString& key);
// Every key, in the table's order.
QStringList settingFieldKeys();
// The declared default of a key, as QML sees it; an invalid QVariant for an unknown key.
QVariant settingFieldDefault(const QString& key);

// The field's value; an invalid QVariant for an unknown key.
QVariant readSettingField(ProviderContainer& container, const QString& key);
// Replaces the field alone; false for an unknown key or a value that does not fit the field.
bool writeSettingField(ProviderContainer& container, const QString& key, const QVariant& value);

// `SettingField { key: "dns.listen" }`: value follows that one field and notifies only when it
// changes; write(v) replaces that field alone (an equal value changes nothing and notifies
// nobody). An unknown key logs a warning and reads as undefined.
class SettingField : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)

public:
    // QML's: over the screens' container, bound once the key is set.
    explicit SettingField(QObject* parent = nullptr);
    // C++'s: over the given container.
    SettingField(ProviderContainer& container, const QString& key, QObject* parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString& key);
    QVariant value() const;

    // False when the value does not fit the field (nothing is written).
    Q_INVOKABLE bool write(const QVariant& value);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void keyChanged();
    void valueChanged();

private:
    void bind();

    ProviderContainer* m_container = nullptr;
    QString m_key;
    const SettingFieldBinding* m_binding = nullptr;
    ProviderSubscription m_subscription;
};

} // namespace app
