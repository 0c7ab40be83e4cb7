/*
 * Defines the run-time providers and the notifier operations that do more than set a value. A log
 * line is appended to the current list, recentOnly takes out what has aged, and the result is
 * published; Logs remembers the last list it looked through, so that a usual append needs no scan.
 * Delays are written into the existing map instead, and the hashes from delayPart name the readers
 * to ask again. The diagnostics exporter is shared by the process and must be set before
 * exportLogs can work.
 */
#include "providers/app/runtime.h"

#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/common_print.h"
#include "common/log/diagnostic_retention.h"

#include <limits>

namespace app {

const Provider<PersistentLogClearerHolder>
    persistentLogClearerProvider("persistentLogClearerProvider", [](Ref&) {
        // commonPrint() is reached when the log is cleared, not when this provider is built.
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
    const int64_t now = m_clock.nowMicros();
    // Tells whether m_checkedOldest speaks for the current list; only then can it be carried over
    // to the longer one.
    const bool checked = state().isSharedWith(m_checked);
    FixedList<Log> next = state();
    next.add(log);
    if (checked) {
        // Only the new entry has not been looked at.
        const std::optional<int64_t> at = diagnosticLogTime(log);
        // With an oldest time of 10 s, an entry of 20 s leaves 10 s. A missing time on either side
        // gives none, and recentOnly then scans the whole list.
        m_checkedOldest =
            at && m_checkedOldest ? std::optional(std::min(*at, *m_checkedOldest)) : std::nullopt;
        // Set before next is moved on, so that recentOnly recognises the list as the checked one.
        m_checked = next;
    }
    setState(recentOnly(std::move(next), now));
}

void Logs::prune() {
    const FixedList<Log>& current = state();
    FixedList<Log> kept = recentOnly(current, m_clock.nowMicros());
    // recentOnly does nothing but remove, so equal sizes mean that nothing has aged out.
    if (kept.size() == current.size()) {
        return;
    }
    setState(std::move(kept));
}

// An entry exactly at the cutoff stays; one without a readable time goes. With a retention of 300
// s and an oldest entry of 10 s, the short cut holds until now is 310 s; after that the list is
// scanned.
FixedList<Log> Logs::recentOnly(FixedList<Log> list, int64_t now) {
    const int64_t cutoff = now - kDiagnosticRetentionMicros;
    if (list.isSharedWith(m_checked) && m_checkedOldest && *m_checkedOldest >= cutoff) {
        return list;
    }
    // Stays at the maximum when no entry is kept, so that the next append takes its own time as
    // the oldest.
    std::optional<int64_t> oldest = std::numeric_limits<int64_t>::max();
    const auto recent = [&](const Log& entry) {
        const std::optional<int64_t> at = diagnosticLogTime(entry);
        if (!at || *at < cutoff) {
            return false;
        }
        oldest = std::min(*oldest, *at);
        return true;
    };
    // The entries that have aged out are usually the oldest ones: then the kept ones are the
    // same list without its first entries, and nothing is copied.
    const qsizetype size = list.size();
    qsizetype dropped = 0;
    while (dropped < size && !recent(list[dropped])) {
        ++dropped;
    }
    // A copy starts at the first old entry behind a kept one. For old, old, new, old, new: dropped
    // is 2, the copy begins with the third entry, and the fifth is appended.
    std::optional<QList<Log>> copied;
    for (qsizetype i = dropped; i < size; ++i) {
        if (recent(list[i])) {
            if (copied) {
                copied->append(list[i]);
            }
        } else if (!copied) {
            copied.emplace(list.begin() + dropped, list.begin() + i);
        }
    }
    FixedList<Log> out =
        copied ? FixedList<Log>(list.maxLength(), std::move(*copied)) : list.withoutFirst(dropped);
    m_checked = out;
    m_checkedOldest = oldest;
    return out;
}

namespace {
ServiceSlot<DiagnosticsExporter> diagnosticsExporterSlot("diagnostics exporter");

const DiagnosticsExporter& processDiagnosticsExporter() {
    return diagnosticsExporterSlot.get();
}
} // namespace

void setDiagnosticsExporter(DiagnosticsExporter exporter) {
    diagnosticsExporterSlot.install(std::move(exporter));
}

QCoro::Task<bool> Logs::exportLogs() {
    // The copy stays in this coroutine's frame until the export ends, so the function and its
    // captures outlive the task even if another exporter is installed meanwhile.
    const DiagnosticsExporter exporter = processDiagnosticsExporter();
    if (!exporter) {
        throw StateError(QStringLiteral("The diagnostics export is not available"));
    }
    auto exporting = exporter();
    co_return co_await std::move(exporting);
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
    // The new entry takes the old one's index, so the order of the list does not change.
    auto next = list;
    next[size_t(it - list.begin())] = *provider;
    setState(std::move(next));
}

// Writers and readers must use the same hash. Two pairs that collide cost an extra comparison, not
// a wrong value.
size_t delayPart(const QString& url, const QString& proxyName) {
    return hashCombine(qHash(url), qHash(proxyName));
}

namespace {

// Returns whether the map changed. An absent entry equals an empty value, so storing an empty
// delay for an unknown proxy adds nothing; 120 over 120 is no change, 95 over 120 is one.
bool storeDelay(DelayMap& map, const Delay& delay) {
    auto* byProxy = map.find(delay.url);
    std::optional<int64_t>* stored = byProxy ? byProxy->find(delay.name) : nullptr;
    if ((stored ? *stored : std::nullopt) == delay.value) {
        return false;
    }
    if (stored) {
        // In place: one lookup for a result that replaces an earlier one.
        *stored = delay.value;
        return true;
    }
    if (!byProxy) {
        map.insert(delay.url, {});
        byProxy = map.find(delay.url);
    }
    byProxy->insert(delay.name, delay.value);
    return true;
}

} // namespace

void DelayDataSource::setDelay(const Delay& delay) {
    modify([&delay](DelayMap& map) { return storeDelay(map, delay); },
           {delayPart(delay.url, delay.name)});
}

void DelayDataSource::setDelays(const std::vector<Delay>& delays) {
    // An empty batch must not go on: ElementBase::didChange takes an empty list of parts to mean
    // all of them.
    if (delays.empty()) {
        return;
    }
    std::vector<size_t> parts;
    parts.reserve(delays.size());
    for (const Delay& delay : delays) {
        parts.push_back(delayPart(delay.url, delay.name));
    }
    modifyParts(
        [&delays](DelayMap& map) {
            bool changed = false;
            for (const Delay& delay : delays) {
                // storeDelay stands first, since || would skip it, and lose the delay, once
                // changed is true.
                changed = storeDelay(map, delay) || changed;
            }
            return changed;
        },
        parts);
}

} // namespace app
