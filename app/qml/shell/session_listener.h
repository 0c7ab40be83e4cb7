#pragma once

// Small pieces the shell's QML-facing objects share: a change-only assignment for their
// setters, and a listener on the hosted session that ends with its owner.

#include <functional>
#include <utility>

namespace app::shell {

// Assigns and answers true when the value changed (the caller then emits its signal).
template <class T, class U>
bool assignChanged(T& field, U&& value) {
    if (field == value) {
        return false;
    }
    field = std::forward<U>(value);
    return true;
}

// Calls a function on every change the hosted session announces, while it lives; nothing when
// start-up has not made the session.
class SessionListener {
public:
    SessionListener() = default;
    ~SessionListener() { stop(); }
    SessionListener(const SessionListener&) = delete;
    SessionListener& operator=(const SessionListener&) = delete;

    void start(std::function<void()> onChange);
    void stop();

private:
    int m_id = 0;
};

} // namespace app::shell
