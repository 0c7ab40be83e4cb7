#pragma once

// A place where a lower layer reaches something only the running client can give it: the
// composition root installs each one at start-up, and the end of start-up checks that every slot
// of the program is filled, so that a forgotten one is a start-up error instead of a control that
// silently does nothing. A slot holds an interface pointer, a shared pointer or a function.

#include "common/base/errors.h"

#include <QString>
#include <QStringList>
#include <utility>

namespace app {

class ServiceSlotBase {
public:
    explicit ServiceSlotBase(const char* name);
    virtual ~ServiceSlotBase();
    ServiceSlotBase(const ServiceSlotBase&) = delete;
    ServiceSlotBase& operator=(const ServiceSlotBase&) = delete;

    const char* name() const { return m_name; }
    virtual bool filled() const = 0;
    virtual void clear() = 0;

    // The names of the program's slots that nothing installed, sorted.
    static QStringList missing();
    // Every slot of the program, for tests that undo what they installed.
    static void clearAll();

protected:
    [[noreturn]] void throwMissing() const;

private:
    const char* m_name;
};

template <class T>
class ServiceSlot final : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;

    void install(T value) { m_value = std::move(value); }
    void clear() override { m_value = T{}; }
    bool filled() const override { return static_cast<bool>(m_value); }
    // What was installed; empty when nothing was.
    const T& get() const { return m_value; }
    // What was installed, or a StateError naming the slot.
    const T& require() const {
        if (!m_value) {
            throwMissing();
        }
        return m_value;
    }

private:
    T m_value{};
};

} // namespace app
