#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <string_view>

// A QString with exactly these UTF-16 units (lone surrogates and byte order marks included).
inline QString qs(std::u16string_view units) {
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

// Readable GoogleTest output for Qt texts (UTF-8 instead of bytes).
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    }
    *os << ']';
}
