#pragma once

// The requests page: the requests provider's list, newest first, the first list at once and later
// ones at most every 300 ms (throttle tag "requests").

#include "common/base/fixed_list.h"
#include "kit/latest_rows.h"
#include "models/runtime.h"
#include "proxies/filtered_page_state.h"
#include "proxies/tracker_rows_model.h"

#include <QtQml/qqmlregistration.h>

namespace app::proxies {

// Requests: the requests provider's list, newest first.
class RequestsPageState : public app::proxies::FilteredPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(app::proxies::TrackerRowsModel* model READ model CONSTANT)

public:
    explicit RequestsPageState(QObject* parent = nullptr);
    RequestsPageState(ProviderContainer& container, Throttler& throttle, QObject* parent = nullptr);
    ~RequestsPageState() override;

    TrackerRowsModel* model() { return &m_model; }
    QStringList keywords() const override { return m_state.keywords; }
    bool autoScrollToEnd() const override { return m_state.autoScrollToEnd; }
    void setAutoScrollToEnd(bool on) override;
    void search(const QString& text) override;
    void setKeywords(const QStringList& keywords) override;

private:
    void setState(TrackerInfosState next);
    void takeLatest();
    void show();

    TrackerRowsModel m_model;
    kit::LatestRows m_rows;
    // The chosen names and the query; the entries are m_requests.
    TrackerInfosState m_state;
    FixedList<TrackerInfo> m_requests{0};
    ThrottledFeed<TrackerInfo> m_feed;
};

} // namespace app::proxies
