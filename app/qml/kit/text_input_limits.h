#pragma once

// Length and digit limits for any text field: `TextInputLimits.limit: 64` cuts input beyond 64
// characters (user-perceived characters, so an emoji counts once); `TextInputLimits.digitsOnly:
// true` drops everything but the digits 0 to 9 first. They work on single-line fields
// (TextField, TextInput) and on multi-line ones (TextArea, TextEdit) alike.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

// The text cut to at most `limit` characters; a limit below 0 keeps it whole.
QString limitText(const QString& text, int limit);
// The text without anything but the digits 0 to 9.
QString digitsOnlyText(const QString& text);

class TextInputLimits final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(TextInputLimits)
    QML_UNCREATABLE("TextInputLimits is an attached property")
    // The most characters the field takes; -1 (the default): no limit.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(bool digitsOnly READ digitsOnly WRITE setDigitsOnly NOTIFY digitsOnlyChanged)

public:
    explicit TextInputLimits(QObject* field);
    static TextInputLimits* qmlAttachedProperties(QObject* object);

    int limit() const { return m_limit; }
    void setLimit(int limit);
    bool digitsOnly() const { return m_digitsOnly; }
    void setDigitsOnly(bool on);

signals:
    void limitChanged();
    void digitsOnlyChanged();

private slots:
    void apply();

private:
    QPointer<QObject> m_field;
    int m_limit = -1;
    bool m_digitsOnly = false;
    bool m_applying = false;
};

} // namespace app::kit
