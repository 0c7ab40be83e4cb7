#pragma once

// How a setting's value crosses between its record field and QML: the field table's keyed
// reads and writes (setting_field.cpp) and the typed settings properties (SettingValues) share
// it. Each codec's from() refuses what does not fit the field; nothing is stored then.

#include "common/data/enum_wire.h"
#include "models/values.h"

#include <QJSValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <optional>
#include <type_traits>
#include <vector>

namespace app {

// How one field's type crosses to QML and back; from() refuses what does not fit.
template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static QVariant to(bool v) { return v; }
    static std::optional<bool> from(const QVariant& v) {
        if (v.typeId() != QMetaType::Bool) {
            return std::nullopt;
        }
        return v.toBool();
    }
};

inline bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

template <>
struct FieldCodec<int64_t> {
    static QVariant to(int64_t v) { return QVariant::fromValue(qint64(v)); }
    static std::optional<int64_t> from(const QVariant& v) {
        if (!isNumber(v)) {
            return std::nullopt;
        }
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            return v.toLongLong();
        }
        // JavaScript numbers arrive as doubles: only whole ones in range are integers.
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0) {
            return std::nullopt;
        }
        return int64_t(d);
    }
};

template <>
struct FieldCodec<double> {
    static QVariant to(double v) { return v; }
    static std::optional<double> from(const QVariant& v) {
        if (!isNumber(v) || !std::isfinite(v.toDouble())) {
            return std::nullopt;
        }
        return v.toDouble();
    }
};

template <>
struct FieldCodec<QString> {
    static QVariant to(const QString& v) { return v; }
    static std::optional<QString> from(const QVariant& v) {
        if (v.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return v.toString();
    }
};

// A list from QML: a QVariantList (a JavaScript array) or a string list.
inline std::optional<QVariantList> listOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QVariantList) {
        return v.toList();
    }
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& s : v.toStringList()) {
            list.append(s);
        }
        return list;
    }
    return std::nullopt;
}

template <>
struct FieldCodec<QStringList> {
    static QVariant to(const QStringList& v) { return v; }
    static std::optional<QStringList> from(const QVariant& v) {
        const auto list = listOf(v);
        if (!list) {
            return std::nullopt;
        }
        QStringList out;
        for (const QVariant& item : *list) {
            const auto text = FieldCodec<QString>::from(item);
            if (!text) {
                return std::nullopt;
            }
            out.append(*text);
        }
        return out;
    }
};

template <>
struct FieldCodec<std::vector<int64_t>> {
    static QVariant to(const std::vector<int64_t>& v) {
        QVariantList list;
        for (int64_t x : v) {
            list.append(FieldCodec<int64_t>::to(x));
        }
        return list;
    }
    static std::optional<std::vector<int64_t>> from(const QVariant& v) {
        const auto list = listOf(v);
        if (!list) {
            return std::nullopt;
        }
        std::vector<int64_t> out;
        for (const QVariant& item : *list) {
            const auto x = FieldCodec<int64_t>::from(item);
            if (!x) {
                return std::nullopt;
            }
            out.push_back(*x);
        }
        return out;
    }
};

// Maps as [key, value] pairs in entry order; a repeated key keeps its first place and last value.
template <>
struct FieldCodec<OrderedMap<QString, QString>> {
    static QVariant to(const OrderedMap<QString, QString>& v) {
        QVariantList list;
        for (const auto& [key, value] : v) {
            list.append(QVariant(QVariantList{key, value}));
        }
        return list;
    }
    static std::optional<OrderedMap<QString, QString>> from(const QVariant& v) {
        const auto list = listOf(v);
        if (!list) {
            return std::nullopt;
        }
        OrderedMap<QString, QString> out;
        for (const QVariant& item : *list) {
            const auto pair = FieldCodec<QStringList>::from(item);
            if (!pair || pair->size() != 2) {
                return std::nullopt;
            }
            out.insert(pair->at(0), pair->at(1));
        }
        return out;
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static QVariant to(const std::optional<T>& v) {
        return v ? FieldCodec<T>::to(*v) : QVariant::fromValue(nullptr);
    }
    static std::optional<std::optional<T>> from(const QVariant& v) {
        if (!v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr) {
            return std::optional<T>();
        }
        const auto inner = FieldCodec<T>::from(v);
        if (!inner) {
            return std::nullopt;
        }
        return std::optional<T>(*inner);
    }
};

// Enumerations by their members' names.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static QVariant to(E v) { return enumName(v); }
    static std::optional<E> from(const QVariant& v) {
        if (v.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return enumFromName<E>(v.toString().toStdString());
    }
};

// JavaScript arrays and objects reach C++ as QJSValue: their plain form.
inline QVariant plainValue(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QJSValue>()) {
        return v.value<QJSValue>().toVariant();
    }
    return v;
}

} // namespace app
