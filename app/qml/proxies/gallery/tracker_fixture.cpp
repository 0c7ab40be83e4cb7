/*
 * Fills the state behind the connections, requests and logs pages with made-up data, so they can
 * be shown without a running core. The same five trackers serve as the connections list and as the
 * requests. Everything goes through apply(), which runs at construction and again at each setting
 * of the empty flag, and which writes to the shared QML container and installs a connections
 * source. The destructor removes that source but leaves the provider states as last set.
 */
#include "proxies/gallery/tracker_fixture.h"

#include "providers/app/runtime.h"
#include "providers/qml/qml_container.h"
#include "proxies/tracker_pages.h"

#include <QDateTime>

namespace app::proxies {

namespace {

// The number varies the row: a remainder of 2 after dividing by 3 gives udp to port 53, anything
// else tcp to port 443; odd numbers get a DomainSuffix rule and even ones Match. So 2 and 5 are
// udp, and 5 is also a DomainSuffix row.
TrackerInfo tracker(int n, const QString& host, const QString& ip, const QString& process,
                    QStringList chains, int64_t up, int64_t down, int minutesAgo) {
    TrackerInfo info;
    info.id = QStringLiteral("c%1").arg(n);
    info.upload = up;
    info.download = down;
    // Counted back from the present, so a list built later shows the same ages: 12 minutes is 720
    // seconds back.
    info.start = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    info.metadata.network = n % 3 == 2 ? QStringLiteral("udp") : QStringLiteral("tcp");
    info.metadata.host = host;
    info.metadata.destinationIP = ip;
    info.metadata.destinationPort = n % 3 == 2 ? QStringLiteral("53") : QStringLiteral("443");
    info.metadata.sourceIP = QStringLiteral("192.168.1.23");
    info.metadata.sourcePort = QString::number(50000 + n);
    info.metadata.process = process;
    info.metadata.destinationGeoIP = {QStringLiteral("US")};
    info.chains = std::move(chains);
    info.rule = n % 2 ? QStringLiteral("DomainSuffix") : QStringLiteral("Match");
    info.rulePayload = n % 2 ? host.section(QLatin1Char('.'), -2) : QString();
    return info;
}

std::vector<TrackerInfo> galleryConnections() {
    const QStringList hk{QStringLiteral("Proxy"), QStringLiteral("🇭🇰 Hong Kong 01")};
    const QStringList jp{QStringLiteral("🎬 Netflix"), QStringLiteral("🇯🇵 Tokyo 01")};
    const QStringList direct{QStringLiteral("DIRECT")};
    return {
        tracker(1, QStringLiteral("www.google.com"), QStringLiteral("142.250.72.196"),
                QStringLiteral("chrome.exe"), hk, 48'213, 1'532'100, 0),
        tracker(2, QStringLiteral("api.github.com"), QStringLiteral("140.82.112.6"),
                QStringLiteral("Code.exe"), hk, 2'048, 61'440, 3),
        tracker(3, QStringLiteral(""), QStringLiteral("8.8.8.8"), QStringLiteral(""), direct, 512,
                1'023, 0),
        tracker(4, QStringLiteral("occ-0-2794-2218.1.nflxso.net"), QStringLiteral("45.57.90.1"),
                QStringLiteral("msedge.exe"), jp, 210'000, 268'435'456, 12),
        tracker(5, QStringLiteral("update.microsoft.com"), QStringLiteral(""),
                QStringLiteral("svchost.exe"), direct, 0, 0, 65),
    };
}

// The gallery's connections: none, or the fixture's list; closing changes nothing.
class GalleryConnections final : public ConnectionsSource {
public:
    explicit GalleryConnections(bool empty)
        : m_empty(empty) {}
    QCoro::Task<std::vector<TrackerInfo>> list() override {
        co_return m_empty ? std::vector<TrackerInfo>{} : galleryConnections();
    }
    QCoro::Task<void> close(QString) override { co_return; }
    QCoro::Task<void> closeAll() override { co_return; }

private:
    // Fixed for the life of the source, so apply() installs a new one when the flag changes.
    bool m_empty;
};

} // namespace

TrackerFixture::TrackerFixture(QObject* parent)
    : QObject(parent) {
    apply();
}

TrackerFixture::~TrackerFixture() {
    // Undoes the install made in apply(), so the made-up list is not served once the fixture is
    // gone.
    setConnectionsSource(nullptr);
}

void TrackerFixture::setEmpty(bool empty) {
    m_empty = empty;
    apply();
}

void TrackerFixture::apply() {
    ProviderContainer& container = qmlContainer();
    container.notifier(coreStatusProvider)->setState(CoreStatus::connected);
    // Fresh lists come before the early return below: the constructor has already filled them with
    // the flag at false, so setting it to true has to clear them, and a second fill must not add
    // to the first.
    container.notifier(requestsProvider)->setState(FixedList<TrackerInfo>(1000));
    container.notifier(logsProvider)->setState(FixedList<Log>(1000));
    setConnectionsSource(std::make_shared<GalleryConnections>(m_empty));
    if (m_empty) {
        return;
    }
    for (const TrackerInfo& request : galleryConnections()) {
        container.notifier(requestsProvider)->addRequest(request);
    }
    // Ports 50001 and 50004 in these lines belong to trackers 1 and 4, whose source port is 50000
    // plus their number.
    const std::vector<std::pair<LogLevel, QString>> lines{
        {LogLevel::info, QStringLiteral("[TCP] 192.168.1.23:50001 --> www.google.com:443 match "
                                        "DomainSuffix(google.com) using Proxy[🇭🇰 Hong Kong 01]")},
        {LogLevel::debug, QStringLiteral("[DNS] cache hit for api.github.com --> 140.82.112.6")},
        {LogLevel::warning, QStringLiteral("[Provider] Subscription pull took 4.2s, retrying "
                                           "with a longer time limit")},
        {LogLevel::error, QStringLiteral("[TCP] dial 🇯🇵 Tokyo 01 (match Match/) 192.168.1.23:"
                                         "50004 --> 45.57.90.1:443 error: i/o timeout")},
        {LogLevel::info, QStringLiteral("[APP] Profile applied")},
    };
    for (const auto& [level, payload] : lines) {
        Log log = Log::app(payload);
        log.logLevel = level;
        container.notifier(logsProvider)->add(log);
    }
}

} // namespace app::proxies
