/*
 * Gives keyed access to single settings fields. A table generated at build time pairs each key
 * with a binding: closures that watch, read and write one field of a provider's record, plus its
 * default. The free functions find the binding and call it once, while SettingField holds on to
 * one and turns changes of its field into valueChanged. Written values are first brought to plain
 * form, then checked by the field's codec, and a refused value never reaches the notifier.
 */
#include "providers/qml/setting_field.h"

#include "common/data/enum_wire.h"
#include "common/log/log.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/setting_codec.h"

#include <QHash>
#include <optional>
#include <vector>

namespace app {

namespace {

// The whole numbers a field may hold, both ends included.
struct SettingRange {
    int64_t low;
    int64_t high;
};

// A field reached by `at(record)`, a reference into the record (const or not), of the declared
// type with its declared default; a whole number outside its range does not fit.
template <class P, class At, class Declared>
SettingFieldBinding field(const P& provider, At at, Declared declaredDefault,
                          std::optional<SettingRange> range = std::nullopt) {
    using State = typename P::State;
    using T = std::decay_t<decltype(at(std::declval<State&>()))>;
    // The match must be exact. A mere conversion, such as int to int64_t, stops the build here
    // instead of picking a codec that differs from the declaration.
    static_assert(std::is_same_v<T, Declared>,
                  "settings.json declares a type other than the record field's");
    SettingFieldBinding b;
    // The provider is captured by address and the bindings live in a static table, so providers
    // passed here must live as long as the program uses them.
    b.watch = [&provider, at](ProviderContainer& c, std::function<void()> changed) {
        return c.listen(
            provider, [at, changed = std::move(changed)](const State& previous, const State& next) {
                // The listener hears of the whole record; comparing this one field keeps changes
                // to its neighbours silent.
                if (!(at(previous) == at(next))) {
                    changed();
                }
            });
    };
    b.read = [&provider, at](ProviderContainer& c) {
        return FieldCodec<T>::to(at(c.read(provider)));
    };
    b.write = [&provider, at, range](ProviderContainer& c, const QVariant& v) {
        const auto value = FieldCodec<T>::from(v);
        if (!value) {
            return false;
        }
        // Checked at compile time because the comparison would not compile for types such as
        // strings. A range therefore has no effect on other field types, an optional integer
        // included. With a range of 0 to 10, 10 is stored and 11 is refused.
        if constexpr (std::is_same_v<T, int64_t>) {
            if (range && (*value < range->low || *value > range->high)) {
                return false;
            }
        }
        c.notifier(provider)->update([&](State s) {
            at(s) = *value;
            return s;
        });
        // Means that the value fitted, not that it differed from the one already held.
        return true;
    };
    b.defaultValue = FieldCodec<T>::to(declaredDefault);
    return b;
}

// An enumeration shown as a switch: on exactly when it holds `on`; writes `on` or `off`.
template <class P, class At, class E>
SettingFieldBinding enumSwitch(const P& provider, At at, E on, E off, E declaredDefault) {
    using State = typename P::State;
    static_assert(std::is_same_v<std::decay_t<decltype(at(std::declval<State&>()))>, E>,
                  "settings.json declares a type other than the record field's");
    SettingFieldBinding b;
    b.watch = [&provider, at, on](ProviderContainer& c, std::function<void()> changed) {
        return c.listen(provider, [at, on, changed = std::move(changed)](const State& previous,
                                                                         const State& next) {
            // Compares the switch position, not the enumeration: a move between two values that
            // are both not `on` leaves the switch off and reports nothing.
            if ((at(previous) == on) != (at(next) == on)) {
                changed();
            }
        });
    };
    b.read = [&provider, at, on](ProviderContainer& c) {
        return QVariant(at(c.read(provider)) == on);
    };
    b.write = [&provider, at, on, off](ProviderContainer& c, const QVariant& v) {
        const auto value = FieldCodec<bool>::from(v);
        if (!value) {
            return false;
        }
        c.notifier(provider)->update([&](State s) {
            // Writing false stores `off` even if the field held a third value that already read as
            // off.
            at(s) = *value ? on : off;
            return s;
        });
        return true;
    };
    b.defaultValue = QVariant(declaredDefault == on);
    return b;
}

using FieldTable = std::vector<std::pair<QString, SettingFieldBinding>>;

// The included file is expanded inside the braces, so it must consist of initialisers for key and
// binding pairs.
FieldTable buildFieldTable() {
    // Made from providers/config/settings.json into the build's generated folder.
    return {
#include "providers/qml/setting_fields.inc"
    };
}

const FieldTable& fieldTable() {
    // Must not change after it is built: fieldIndex() keeps pointers to its elements, which a
    // growing vector would leave dangling.
    static const FieldTable table = buildFieldTable();
    return table;
}

const QHash<QString, const SettingFieldBinding*>& fieldIndex() {
    static const QHash<QString, const SettingFieldBinding*> index = [] {
        QHash<QString, const SettingFieldBinding*> out;
        for (const auto& [key, binding] : fieldTable()) {
            // Stores the address of the table's own element, since the loop variable is a
            // reference. Were a key listed twice, the last binding would win here while
            // settingFieldKeys() would name it twice.
            out.insert(key, &binding);
        }
        return out;
    }();
    return index;
}

} // namespace

const SettingFieldBinding* settingFieldBinding(const QString& key) {
    return fieldIndex().value(key, nullptr);
}

// Walks the table and not the index, which keeps the declared order.
QStringList settingFieldKeys() {
    QStringList keys;
    for (const auto& entry : fieldTable()) {
        keys.append(entry.first);
    }
    return keys;
}

QVariant settingFieldDefault(const QString& key) {
    const SettingFieldBinding* b = settingFieldBinding(key);
    return b ? b->defaultValue : QVariant();
}

QVariant readSettingField(ProviderContainer& container, const QString& key) {
    const SettingFieldBinding* b = settingFieldBinding(key);
    // An unknown key gives an invalid QVariant, distinct from an unset optional field, which reads
    // as a valid variant holding null.
    return b ? b->read(container) : QVariant();
}

bool writeSettingField(ProviderContainer& container, const QString& key, const QVariant& value) {
    const SettingFieldBinding* b = settingFieldBinding(key);
    // Unwraps JavaScript arrays first, as the codecs accept only plain lists. Unknown keys and
    // refused values both give false, without a log entry.
    return b && b->write(container, plainValue(value));
}

// Starts without container or key; bind() fetches the process's container when the first known key
// arrives.
SettingField::SettingField(QObject* parent)
    : QObject(parent) {}

SettingField::SettingField(ProviderContainer& container, const QString& key, QObject* parent)
    : QObject(parent)
    , m_container(&container)
    , m_key(key) {
    bind();
}

void SettingField::setKey(const QString& key) {
    if (key == m_key) {
        return;
    }
    m_key = key;
    // The old binding is still in place while this signal runs, so a handler reading value() gets
    // the previous key's value. The valueChanged below, sent after binding, makes readers ask
    // again.
    emit keyChanged();
    // Bound at once, so that the value reads right in any completion order of its neighbours.
    bind();
    emit valueChanged();
}

void SettingField::componentComplete() {
    // Normally setKey() has bound already. An element that was given no key stays unbound without
    // a warning.
    if (!m_binding && !m_key.isEmpty()) {
        bind();
    }
}

void SettingField::bind() {
    // Released before the lookup, because the unknown-key path returns early and the previous
    // field would otherwise go on emitting valueChanged.
    m_subscription = {};
    m_binding = settingFieldBinding(m_key);
    if (!m_binding) {
        logWarning(QStringLiteral("SettingField: unknown key \"%1\"").arg(m_key));
        return;
    }
    // A container given to the constructor is kept. The fallback throws StateError if none has
    // been named yet, but only a known key gets this far.
    if (!m_container) {
        m_container = &qmlContainer();
    }
    // The callback holds a bare `this`, so the subscription is a member and must not outlive the
    // object.
    m_subscription = m_binding->watch(*m_container, [this] { emit valueChanged(); });
}

QVariant SettingField::value() const {
    // Nothing is cached: each read goes to the provider, and an unbound field gives an invalid
    // QVariant.
    return m_binding && m_container ? m_binding->read(*m_container) : QVariant();
}

bool SettingField::write(const QVariant& value) {
    if (!m_binding || !m_container) {
        return false;
    }
    if (!m_binding->write(*m_container, plainValue(value))) {
        // Names the type as it arrived, before unwrapping, so a refused JavaScript array is
        // reported as its wrapper type.
        logWarning(QStringLiteral("SettingField: a value of type %1 does not fit \"%2\"")
                       .arg(QString::fromUtf8(value.typeName()), m_key));
        return false;
    }
    return true;
}

} // namespace app
