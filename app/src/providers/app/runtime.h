#pragma once

// What the core and the controller report while the client runs: log lines, requests, traffic,
// provider and group lists, delays, the core channel's state, the run time, the system version
// and the local address. Every change publishes a new value; nothing is changed in place.

#include "common/base/fixed_list.h"
#include "common/log/log_entry.h"
#include "models/app.h"
#include "models/core.h"
#include "models/runtime.h"
#include "providers/app/clock.h"
#include "providers/provider.h"

#include <QCoroTask>

namespace app {

// Empties the persistent diagnostics log (the logger's, unless a test says otherwise).
using PersistentLogClearer = std::function<QCoro::Task<void>()>;
struct PersistentLogClearerHolder {
    PersistentLogClearer clear;
    bool operator==(const PersistentLogClearerHolder&) const { return true; }
};
extern const Provider<PersistentLogClearerHolder> persistentLogClearerProvider;

// The running client's diagnostics export: true when the user saved it, false when the save
// dialog was cancelled. The desktop services set it once the save dialog exists; none before.
using DiagnosticsExporter = std::function<QCoro::Task<bool>()>;
void setDiagnosticsExporter(DiagnosticsExporter exporter);

class Logs final : public Notifier<FixedList<Log>> {
public:
    // Appends the entry and keeps the recent ones (the last five minutes), newest up to the
    // maximum. Nothing once the provider has been dropped.
    void add(const Log& log);
    // Drops the entries older than five minutes; silent when there are none.
    void prune();
    // Empties the list at once, then the persistent diagnostics log.
    QCoro::Task<void> clearLogs();
    // The diagnostics export; StateError while the client offers none.
    QCoro::Task<bool> exportLogs();

protected:
    FixedList<Log> build(Ref&) override { return FixedList<Log>(0); }
    void setUp(Ref& ref) override;

private:
    // The list with only the entries that are recent at now; the list itself when all are.
    FixedList<Log> recentOnly(FixedList<Log> list, int64_t now);

    ProviderClock m_clock;
    PersistentLogClearer m_clear;
    // The oldest entry time of the last list this notifier published (none for an entry without
    // a readable time): while it is recent, so is every entry, and an append checks only the
    // new one.
    FixedList<Log> m_checked{0};
    std::optional<int64_t> m_checkedOldest;
};

class Requests final : public Notifier<FixedList<TrackerInfo>> {
public:
    void addRequest(const TrackerInfo& request);

protected:
    FixedList<TrackerInfo> build(Ref&) override { return FixedList<TrackerInfo>(0); }
};

class Traffics final : public Notifier<FixedList<Traffic>> {
public:
    void addTraffic(const Traffic& traffic);
    void clear();

protected:
    FixedList<Traffic> build(Ref&) override { return FixedList<Traffic>(0); }
};

template <class T>
class RuntimeNotifier : public Notifier<T> {
protected:
    T build(Ref&) override { return T{}; }
};

class TotalTraffic final : public RuntimeNotifier<Traffic> {};

class Providers final : public RuntimeNotifier<std::vector<ExternalProvider>> {
public:
    // Replaces the provider of the same name; an unknown provider is not added.
    void setProvider(const std::optional<ExternalProvider>& provider);
};

class Groups final : public RuntimeNotifier<std::vector<Group>> {};

// The part of the delay map one result touches (Ref::selectPart).
size_t delayPart(const QString& url, const QString& proxyName);

class DelayDataSource final : public RuntimeNotifier<DelayMap> {
public:
    // Stores one result in place, telling only the selections of its part.
    void setDelay(const Delay& delay);
    // Stores several results as one change, telling only the selections of their parts.
    void setDelays(const std::vector<Delay>& delays);
};

class CoreStatusNotifier final : public Notifier<CoreStatus> {
protected:
    CoreStatus build(Ref&) override { return CoreStatus::disconnected; }
};

class RunTime final : public RuntimeNotifier<std::optional<int64_t>> {};
class Version final : public RuntimeNotifier<int64_t> {};
class Packages final : public RuntimeNotifier<std::vector<Package>> {};
class LocalIp final : public RuntimeNotifier<std::optional<QString>> {};

extern const NotifierProvider<Logs> logsProvider;
extern const NotifierProvider<Requests> requestsProvider;
extern const NotifierProvider<Traffics> trafficsProvider;
extern const NotifierProvider<TotalTraffic> totalTrafficProvider;
extern const NotifierProvider<Providers> providersProvider;
extern const NotifierProvider<Groups> groupsProvider;
extern const NotifierProvider<DelayDataSource> delayDataSourceProvider;
extern const NotifierProvider<CoreStatusNotifier> coreStatusProvider;
extern const NotifierProvider<RunTime> runTimeProvider;
extern const NotifierProvider<Version> versionProvider;
extern const NotifierProvider<Packages> packagesProvider;
extern const NotifierProvider<LocalIp> localIpProvider;

} // namespace app
