#pragma once

// A watched query: it holds the latest result of a query and is told, on the thread that
// created it, every time the query has been re-run after a write to one of the tables it reads.

#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace app {

namespace detail {
class ConnectionCore;

// What the database thread holds of a watch: the receiver, cleared when the watch goes away.
struct WatchLink {
    std::mutex mutex;
    QObject* receiver = nullptr;
};
} // namespace detail

class WatchBase : public QObject {
    Q_OBJECT
public:
    ~WatchBase() override;

    bool hasValue() const { return m_hasValue; }
    // The failure of the last run, if it failed (the value then stays the last good one).
    std::exception_ptr error() const { return m_error; }
    QString errorText() const;

signals:
    // A new result is in value().
    void changed();
    // The last run failed; error() tells why.
    void failed();

protected:
    WatchBase(std::weak_ptr<detail::ConnectionCore> core, uint64_t id,
              std::shared_ptr<detail::WatchLink> link);
    void setError(std::exception_ptr error);

    bool m_hasValue = false;
    std::exception_ptr m_error;

private:
    std::weak_ptr<detail::ConnectionCore> m_core;
    uint64_t m_id;
    std::shared_ptr<detail::WatchLink> m_link;
};

template <class T>
class Watch : public WatchBase {
public:
    // The latest result; only valid once hasValue() is true.
    const T& value() const { return *m_value; }

    Watch(std::weak_ptr<detail::ConnectionCore> core, uint64_t id,
          std::shared_ptr<detail::WatchLink> link)
        : WatchBase(std::move(core), id, std::move(link)) {}

    void deliver(T value) {
        m_value = std::move(value);
        m_hasValue = true;
        m_error = nullptr;
        emit changed();
    }
    void deliverError(std::exception_ptr error) { setError(std::move(error)); }

private:
    std::optional<T> m_value;
};

} // namespace app
