#include "providers/app/runtime.h"

#include "common/log/common_print.h"
#include "common/log/diagnostic_retention.h"

namespace app {

const Provider<PersistentLogClearerHolder>
    persistentLogClearerProvider("persistentLogClearerProvider", [](Ref&) {
        return PersistentLogClearerHolder{[] { return commonPrint().clearPersistentLogs(); }};
    });

const NotifierProvider<Logs> logsProvider("logsProvider");
const NotifierProvider<Requests> requestsProvider("requestsProvider");
const NotifierProvider<Traffics> trafficsProvider("trafficsProvider");
const NotifierProvider<TotalTraffic> totalTrafficProvider("totalTrafficProvider");
const NotifierProvider<Providers> providersProvider("providersProvider");
const NotifierProvider<Groups> groupsProvider("groupsProvider");
const NotifierProvider<DelayDataSource> delayDataSourceProvider("delayDataSourceProvider");
const NotifierProvider<CoreStatusNotifier> coreStatusProvider("coreStatusProvider");
const NotifierProvider<RunTime> runTimeProvider("runTimeProvider");
const NotifierProvider<Version> versionProvider("versionProvider");
const NotifierProvider<Packages> packagesProvider("packagesProvider");
const NotifierProvider<LocalIp> localIpProvider("localIpProvider");

void Logs::setUp(Ref& ref) {
    m_clock = ref.read(clockProvider);
    m_clear = ref.read(persistentLogClearerProvider).clear;
}

void Logs::add(const Log& log) {
    if (!mounted()) {
        return;
    }
    QList<Log> items = state().list();
    items.append(log);
    setState(FixedList<Log>(state().maxLength(),
                            retainRecentDiagnosticLogs(items, m_clock.nowMicros())));
}

void Logs::prune() {
    const QList<Log> items = state().list();
    QList<Log> kept = retainRecentDiagnosticLogs(items, m_clock.nowMicros());
    if (kept.size() == items.size()) {
        return;
    }
    setState(FixedList<Log>(state().maxLength(), std::move(kept)));
}

QCoro::Task<void> Logs::clearLogs() {
    setState(FixedList<Log>(state().maxLength()));
    if (m_clear) {
        co_await m_clear();
    }
}

void Requests::addRequest(const TrackerInfo& request) {
    FixedList<TrackerInfo> next = state().copyWith();
    next.add(request);
    setState(std::move(next));
}

void Traffics::addTraffic(const Traffic& traffic) {
    FixedList<Traffic> next = state().copyWith();
    next.add(traffic);
    setState(std::move(next));
}

void Traffics::clear() {
    setState(FixedList<Traffic>(state().maxLength()));
}

void Providers::setProvider(const std::optional<ExternalProvider>& provider) {
    if (!provider) {
        return;
    }
    const auto& list = state();
    const auto it = std::find_if(list.begin(), list.end(), [&](const ExternalProvider& p) {
        return p.name == provider->name;
    });
    if (it == list.end()) {
        return;
    }
    auto next = list;
    next[size_t(it - list.begin())] = *provider;
    setState(std::move(next));
}

void DelayDataSource::setDelay(const Delay& delay) {
    const DelayMap& current = state();
    std::optional<int64_t> stored;
    if (const auto* inner = current.find(delay.url)) {
        if (const auto* value = inner->find(delay.name)) {
            stored = *value;
        }
    }
    if (stored == delay.value) {
        return;
    }
    DelayMap next = current;
    auto inner = next.value(delay.url);
    inner.insert(delay.name, delay.value);
    next.insert(delay.url, std::move(inner));
    setState(std::move(next));
}

} // namespace app
