#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace app {

// One value bound to a statement: SQL NULL, an integer or a UTF-8 text. The schema has no REAL
// or BLOB columns.
class SqlValue {
public:
    enum class Kind : uint8_t { null, integer, text };

    SqlValue() = default;
    SqlValue(int64_t v)
        : m_kind(Kind::integer)
        , m_int(v) {}
    SqlValue(int v)
        : SqlValue(int64_t(v)) {}
    SqlValue(bool v)
        : SqlValue(int64_t(v ? 1 : 0)) {}
    SqlValue(QByteArray utf8)
        : m_kind(Kind::text)
        , m_text(std::move(utf8)) {}
    SqlValue(const QString& text)
        : SqlValue(text.toUtf8()) {}
    SqlValue(const char* text)
        : SqlValue(QByteArray(text)) {}

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::null; }
    int64_t integer() const { return m_int; }
    const QByteArray& text() const { return m_text; }
    // The value as a row text shows it: a number, the text itself, or null.
    QString display() const {
        switch (m_kind) {
        case Kind::integer:
            return QString::number(m_int);
        case Kind::text:
            return QString::fromUtf8(m_text);
        case Kind::null:
            break;
        }
        return QStringLiteral("null");
    }

    bool operator==(const SqlValue&) const = default;

private:
    Kind m_kind = Kind::null;
    int64_t m_int = 0;
    QByteArray m_text;
};

} // namespace app
