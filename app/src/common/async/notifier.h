#pragma once

// Change-only state for the providers that screens watch: a holder stores a new state, and tells
// its listeners, only when the state differs from the one it has.
//
// What "differs" means (sameState):
// - shared containers (std::shared_ptr) and Qt containers (QList, QSet, QMap, QHash, FixedList)
//   by identity: storing a new container always counts as a change, storing the same one (or a
//   copy that still shares its data) again does not;
// - everything else by ==: records by content, numbers, flags, enumerations and texts by value;
//   a NaN never equals anything, so storing NaN always counts as a change.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace app {

template <class T>
struct AsyncValue;

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsAsyncValue : std::false_type {};
template <class T>
struct IsAsyncValue<AsyncValue<T>> : std::true_type {};
} // namespace detail

template <class T>
bool sameState(const T& a, const T& b) {
    if constexpr (detail::IsSharedPtr<T>::value) {
        return a.get() == b.get();
    } else if constexpr (detail::IsAsyncValue<T>::value) {
        return a.status == b.status && a.error == b.error &&
               a.data.has_value() == b.data.has_value() && (!a.data || sameState(*a.data, *b.data));
    } else if constexpr (requires { a.isSharedWith(b); }) {
        return a.isSharedWith(b);
    } else {
        return a == b;
    }
}

// True exactly when listeners are to hear of the change from previous to next.
template <class T>
bool updateShouldNotify(const T& previous, const T& next) {
    return !sameState(previous, next);
}

// A state value with change-only writes. onChange (a provider emits its NOTIFY signal there)
// runs after a new state has been stored, never for a rejected one.
template <class T>
class StateHolder {
public:
    explicit StateHolder(T initial = T{}, std::function<void()> onChange = {})
        : m_value(std::move(initial))
        , m_onChange(std::move(onChange)) {}

    const T& value() const { return m_value; }

    // Stores next unless it is the same state; true when it was stored.
    bool set(T next) {
        if (sameState(m_value, next)) {
            return false;
        }
        m_value = std::move(next);
        if (m_onChange) {
            m_onChange();
        }
        return true;
    }

    // Stores builder(current state) unless it is the same state; true when it was stored.
    template <class Builder>
    bool update(Builder&& builder) {
        return set(std::forward<Builder>(builder)(std::as_const(m_value)));
    }

private:
    T m_value;
    std::function<void()> m_onChange;
};

// The state of an asynchronously loaded value: loading, loaded data, or the error of the load.
template <class T>
struct AsyncValue {
    enum class Status { loading, data, error };

    Status status = Status::loading;
    std::optional<T> data;
    std::exception_ptr error;

    static AsyncValue loading() { return {}; }
    static AsyncValue withData(T value) { return {Status::data, std::move(value), nullptr}; }
    static AsyncValue withError(std::exception_ptr e) { return {Status::error, std::nullopt, e}; }
};

// Makes the loaded data the holder's state (the asynchronous holders' value setter).
template <class T>
bool setValue(StateHolder<AsyncValue<T>>& holder, T value) {
    return holder.set(AsyncValue<T>::withData(std::move(value)));
}

} // namespace app
