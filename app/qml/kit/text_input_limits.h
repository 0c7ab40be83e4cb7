#pragma once

// Length and digit limits for any text field: `TextInputLimits.limit: 64` keeps a field to 64
// characters (user-perceived characters, so an emoji counts once): typing into a full field is
// refused, a longer text is cut; `TextInputLimits.digitsOnly: true` drops everything but the digits
// 0 to 9 first. The cursor stays where the edit left it. They work on single-line fields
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

struct LimitedEdit {
    QString text;
    int cursor = 0;
    bool operator==(const LimitedEdit&) const = default;
};
// What a field shows after an edit turned `before` (already within the limits) into `after`
// with the cursor at `cursor`: characters inserted before the cursor into a full field are
// refused, any other text is filtered and cut; the cursor stays in front of the same characters.
LimitedEdit limitEdit(const QString& before, const QString& after, int cursor, int limit,
                      bool digitsOnly);

class TextInputLimits final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Named in full: the type registrar records the name as written, and the tooling looks
    // the attached type up by its qualified name.
    QML_ATTACHED(app::kit::TextInputLimits)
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
    // The text as last accepted, to refuse an edit of a full field.
    QString m_accepted;
};

} // namespace app::kit
