#pragma once

// A page's next list of rows, made off the UI thread when it is long: filtering, sorting and
// keying a hundred thousand entries holds the window for hundreds of milliseconds, so such a list
// is made on a worker from a snapshot of its input and handed to the page on the page's own
// thread, to be applied as one change of the model. A short list is made at once, as before.
// The newest request wins: a list still being made when another is asked for is dropped when it
// arrives, and none arrives after the page is gone.

#include "common/async/background.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace app::kit {

class LatestRows {
public:
    // From this many input items on, a list is made on a worker.
    static constexpr size_t kWorkerFrom = 5000;

    explicit LatestRows(QObject* owner)
        : m_owner(owner) {}
    LatestRows(const LatestRows&) = delete;
    LatestRows& operator=(const LatestRows&) = delete;

    // Makes the rows with make() (which owns what it reads: it may run on another thread) and
    // hands them to apply() on the owner's thread: at once for fewer than kWorkerFrom input
    // items, else once the worker is done, unless a newer list was asked for meanwhile.
    template <class Make, class Apply>
    void make(size_t inputItems, Make make, Apply apply) {
        using Rows = std::invoke_result_t<Make&>;
        const quint64 request = ++m_request;
        if (inputItems < kWorkerFrom) {
            apply(make());
            return;
        }
        ++m_inFlight;
        // The watcher is the owner's child: with the owner gone, nothing arrives.
        auto* watcher = new QFutureWatcher<std::shared_ptr<Rows>>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner,
                         [this, watcher, request, apply = std::move(apply)]() mutable {
                             watcher->deleteLater();
                             --m_inFlight;
                             if (request == m_request) {
                                 apply(std::move(*watcher->result()));
                             }
                         });
        watcher->setFuture(QtConcurrent::run(&largeWorkPool(), [make = std::move(make)]() mutable {
            return std::make_shared<Rows>(make());
        }));
    }

    // Lists being made on a worker now.
    int inFlight() const { return m_inFlight; }

private:
    QObject* m_owner;
    quint64 m_request = 0;
    int m_inFlight = 0;
};

} // namespace app::kit
