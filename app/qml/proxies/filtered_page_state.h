#pragma once

// What the connections, requests and logs pages share: the search text and the keywords, the
// change of a page's record, and a provider's newest list at most once per throttle period.

#include "common/async/debouncer.h"
#include "common/base/fixed_list.h"
#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace app::proxies {

// What the three pages share: the search text and the keywords.
class FilteredPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The connections, requests and logs pages make their own")
    Q_PROPERTY(QStringList keywords READ keywords NOTIFY keywordsChanged)
    Q_PROPERTY(bool autoScrollToEnd READ autoScrollToEnd WRITE setAutoScrollToEnd NOTIFY
                   autoScrollToEndChanged)

public:
    using QObject::QObject;

    virtual QStringList keywords() const = 0;
    virtual bool autoScrollToEnd() const = 0;
    virtual void setAutoScrollToEnd(bool on) = 0;
    Q_INVOKABLE virtual void search(const QString& text) = 0;
    Q_INVOKABLE virtual void setKeywords(const QStringList& keywords) = 0;
    // Adds a keyword unless it is there.
    Q_INVOKABLE void addKeyword(const QString& keyword);

signals:
    void keywordsChanged();
    void autoScrollToEndChanged();

protected:
    // Puts next in place of current when it differs: show() brings the rows up to date, and the
    // page tells of its keywords and auto-scroll when they changed.
    template <class State>
    void replaceState(State& current, State next, const std::function<void()>& show) {
        if (next == current) {
            return;
        }
        const bool keywordsMoved = next.keywords != current.keywords;
        const bool scrollMoved = next.autoScrollToEnd != current.autoScrollToEnd;
        current = std::move(next);
        show();
        if (keywordsMoved) {
            emit keywordsChanged();
        }
        if (scrollMoved) {
            emit autoScrollToEndChanged();
        }
    }
};

// A copy of a page's record with one field changed.
template <class State, class T>
State withField(State state, T State::*field, T value) {
    state.*field = std::move(value);
    return state;
}

// A provider's newest list for a page: the list at opening, then each later one handed to
// `take` at most once per throttle period under `tag` (made the feed's own), never after the feed
// is gone.
template <typename Item>
class ThrottledFeed {
public:
    template <typename Provider>
    ThrottledFeed(ProviderContainer& container, const Provider& provider, Throttler& throttle,
                  QString tag, std::function<void()> take) {
        // A window of the feed's own: two pages open on one list would otherwise share the tag,
        // and the one listening second would have every call dropped while the first's is open.
        static std::atomic<quint64> feeds = 0;
        tag += QStringLiteral("#%1").arg(++feeds);
        m_latest = container.read(provider);
        m_subscription =
            container.listen(provider, [this, &throttle, tag, take = std::move(take)](
                                           const FixedList<Item>&, const FixedList<Item>& next) {
                // A copy shares the list's storage: nothing is copied per entry.
                m_latest = next;
                std::weak_ptr<bool> alive = m_alive;
                throttle.call(
                    tag,
                    [alive, take] {
                        if (!alive.expired()) {
                            take();
                        }
                    },
                    kFeedThrottle);
            });
    }
    ThrottledFeed(const ThrottledFeed&) = delete;
    ThrottledFeed& operator=(const ThrottledFeed&) = delete;

    // Its entries never change, so a copy may be read on another thread.
    const FixedList<Item>& latest() const { return m_latest; }

    static constexpr std::chrono::milliseconds kFeedThrottle{300};

private:
    FixedList<Item> m_latest{0};
    ProviderSubscription m_subscription;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::proxies
