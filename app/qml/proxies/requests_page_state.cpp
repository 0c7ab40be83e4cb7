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
    , m_feed(container, requestsProvider, throttle, kRequestsTag, [this] { takeLatest(); }) {
    takeLatest();
}

RequestsPageState::~RequestsPageState() = default;

void RequestsPageState::takeLatest() {
    setState(withField(m_state, &TrackerInfosState::trackerInfos, m_feed.latest()));
}

void RequestsPageState::setState(TrackerInfosState next) {
    replaceState(m_state, std::move(next), [this] {
        std::vector<TrackerInfo> shown = m_state.list();
        std::reverse(shown.begin(), shown.end());
        m_model.setRows(shown);
    });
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
