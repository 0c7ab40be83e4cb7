/*
 * Fills the requests page's model from a throttled feed of the requests provider. A new list from
 * the feed and a change of the filter state both lead to show(), which filters and reverses the
 * entries through m_rows and hands the result to the model. The entries live in m_requests, apart
 * from the filter in m_state, so either can change without touching the other.
 */
#include "proxies/requests_page_state.h"

#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"

#include <algorithm>

namespace app::proxies {

namespace {

const QString kRequestsTag = QStringLiteral("requests");

} // namespace

RequestsPageState::RequestsPageState(QObject* parent)
    : RequestsPageState(qmlContainer(), throttler(), parent) {}

RequestsPageState::RequestsPageState(ProviderContainer& container, Throttler& throttle,
                                     QObject* parent)
    : FilteredPageState(parent)
    , m_rows(this)
    , m_feed(container, requestsProvider, throttle, kRequestsTag, [this] { takeLatest(); }) {
    // Called directly so that the page starts with the list already there instead of waiting for
    // the feed's first callback.
    takeLatest();
}

RequestsPageState::~RequestsPageState() = default;

void RequestsPageState::takeLatest() {
    m_requests = m_feed.latest();
    show();
}

// The one place where m_state is replaced; the setters below pass a copy with a single field
// changed, so the other filter fields survive.
void RequestsPageState::setState(TrackerInfosState next) {
    replaceState(m_state, std::move(next), [this] { show(); });
}

void RequestsPageState::show() {
    // Filtered from a snapshot of their own: a long list on a worker.
    m_rows.make(
        size_t(m_requests.size()),
        [requests = m_requests, keywords = m_state.keywords, query = m_state.query] {
            const TrackerInfosState state{
                {requests.begin(), requests.end()}, keywords, query, true};
            std::vector<TrackerInfo> shown = state.list();
            // Reversed after filtering, so only the kept entries are moved: 1, 2, 3 without 2
            // becomes 3, 1.
            std::reverse(shown.begin(), shown.end());
            return shown;
        },
        [this](std::vector<TrackerInfo> rows) { m_model.setRows(std::move(rows)); });
}

void RequestsPageState::setAutoScrollToEnd(bool on) {
    setState(withField(m_state, &TrackerInfosState::autoScrollToEnd, bool(on)));
}

void RequestsPageState::search(const QString& text) {
    setState(withField(m_state, &TrackerInfosState::query, QString(text)));
}

void RequestsPageState::setKeywords(const QStringList& keywords) {
    setState(withField(m_state, &TrackerInfosState::keywords, QStringList(keywords)));
}

} // namespace app::proxies
