/*
 * Measures proxy delays through the core and stores them per target name and URL, with 0 for a
 * test under way, -1 for a failed request and null for untested. A list run checks that the core
 * is ready, refreshes and filters the list in hosted mode, marks the targets, lets workers test
 * them, and then resets the marks left without an answer. Marks and tests resolve a proxy to its
 * target by the same rule, since a result stored under another key would not replace its mark. The
 * state the workers share has no lock, so they must all run on one thread.
 */
#include "controller/delay_test/delay_test.h"

#include "common/async/future.h"
#include "common/async/timer_source.h"
#include "common/data/string_ext.h"
#include "controller/core_action.h"
#include "controller/global_state.h"
#include "controller/proxies_action.h"
#include "core/core_controller.h"
#include "hosted/subscription/delay_test_url.h"
#include "hosted/subscription/node_visibility.h"
#include "models/proxy_selection.h"
#include "providers/app/clock.h"
#include "providers/app/flags.h"
#include "providers/app/runtime.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"

#include <QSet>
#include <algorithm>
#include <exception>

namespace app {

namespace {

// A limit for one run, not for the process: two lists tested at the same time have a pool each, so
// up to 40 requests between them.
constexpr int kDelayTestWorkers = 20;

// Empty until a test sets it, and an empty function makes coreUsable ask the core action.
DelayTestReadiness& readinessHook() {
    static DelayTestReadiness hook;
    return hook;
}

ProviderContainer& delayContainer() {
    return globalState().container();
}

QCoro::Task<bool> coreUsable() {
    ProviderContainer& container = delayContainer();
    const DelayTestReadiness& replaced = readinessHook();
    auto check =
        replaced ? replaced() : container.read(coreActionProvider)->ensureReadyForOperation();
    if (!co_await std::move(check)) {
        co_return false;
    }
    // Read after the wait, because the status may have changed during it. Once initProvider is
    // true the core must also be connected; before that, a passed readiness check is enough.
    co_return !(container.read(initProvider) &&
                container.read(coreStatusProvider) != CoreStatus::connected);
}

// The inputs of every visibility decision of one run.
struct DelayVisibility {
    HostedVisibilitySwitches switches;
    QSet<QString> managedShadowsocks;
};

// A snapshot that ages as soon as the caller suspends, since both the switches and the groups can
// change. Take a new one after a wait.
DelayVisibility delayVisibility() {
    return {currentHostedVisibilitySwitches(), hostedManagedShadowsocksProxyNames(getGroups())};
}

QString defaultDelayUrl(const std::optional<QString>& testUrl) {
    return delayContainer().read(realTestUrlProvider(testUrl));
}

// For use between suspensions. Code that waits holds the shared pointer itself, as proxyDelayTest
// does.
DelayWriter& writer() {
    return *delayContainer().read(delayWriterProvider);
}

// Ends the in-flight count of a test however it ends.
class InFlight {
public:
    InFlight(std::shared_ptr<DelayWriter> writer, DelayTestTarget target)
        : m_writer(std::move(writer))
        , m_target(std::move(target)) {
        // Uses the members, as the parameters have been moved from by now. The destructor passes
        // the same stored name and URL, so the two calls pair up.
        m_writer->testStarted(m_target.name, m_target.url);
    }
    ~InFlight() { m_writer->testEnded(m_target.name, m_target.url); }
    // A copy would report the end of the same test twice.
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    std::shared_ptr<DelayWriter> m_writer;
    DelayTestTarget m_target;
};

struct BatchRun {
    std::vector<Proxy> proxies;
    std::optional<QString> testUrl;
    // Index of the first proxy no worker has taken yet.
    size_t next = 0;
    // The first failure only; later ones are dropped.
    std::exception_ptr error;
};

QCoro::Task<void> delayWorker(std::shared_ptr<BatchRun> run) {
    while (run->next < run->proxies.size()) {
        // The index moves on before the first suspension, so no proxy is taken twice. With three
        // proxies and two workers, they take 0 and 1, and whichever is done first takes 2. The
        // reference points into the shared vector, which must not change during the run.
        const Proxy& proxy = run->proxies[run->next++];
        try {
            auto testing = proxyDelayTest(proxy, run->testUrl);
            co_await std::move(testing);
        } catch (...) {
            // This worker stops; the others finish the list and the run then fails.
            if (!run->error) {
                run->error = std::current_exception();
            }
            // Each failure takes one worker out of the pool. Proxies that no worker is left to
            // take keep their pending mark until releaseUnansweredMarks.
            co_return;
        }
    }
}

// Marks that are still "under way" with nothing left to answer for them go back to untested, so
// that a run that ended early leaves no spinner behind.
void releaseUnansweredMarks(const std::vector<Delay>& marks) {
    DelayWriter& out = writer();
    // Queued results have to reach the stored map before it is read; otherwise an answered target
    // would still show 0 here and be reset to untested.
    out.flush();
    const DelayMap& stored = delayContainer().read(delayDataSourceProvider);
    std::vector<Delay> released;
    for (const Delay& mark : marks) {
        const auto* byProxy = stored.find(mark.url);
        const std::optional<int64_t>* value = byProxy ? byProxy->find(mark.name) : nullptr;
        // A stored 120 or -1 is an answer and stays, and a null value is already untested. A 0
        // with a test still in flight belongs to another run over the same target, which will
        // answer it.
        if (value && *value == 0 && !out.testInFlight(mark.name, mark.url)) {
            released.push_back({mark.name, mark.url, std::nullopt});
        }
    }
    out.writeNow(released);
}

} // namespace

void setDelayTestReadinessForTesting(DelayTestReadiness readiness) {
    readinessHook() = std::move(readiness);
}

namespace {
// The target's own test URL is offered before the default one, and the choice then goes through
// the hosted rule.
DelayTestTarget targetOf(const SelectedProxyState& target, const QString& defaultUrl, bool hosted) {
    return {target.proxyName,
            resolveClientDelayTestUrl(takeFirstValid(target.testUrl, {defaultUrl}), hosted)};
}
} // namespace

DelayTestTarget delayTestTargetOf(const QString& proxyName, const std::vector<Group>& groups,
                                  const OrderedMap<QString, QString>& selectedMap,
                                  const QString& defaultUrl, bool hosted) {
    return targetOf(computeDelayTargetState(proxyName, groups, selectedMap), defaultUrl, hosted);
}

DelayTestTarget delayTestTargetOf(const QString& proxyName, const DelayTargets& targets,
                                  const QString& defaultUrl, bool hosted) {
    return targetOf(targets.target(proxyName), defaultUrl, hosted);
}

// Several proxies can lead to one target: if groups A and B both resolve to node N under one URL,
// the list A, B, N gives a single mark for N. The caller keeps the returned marks to find those
// left unanswered.
std::vector<Delay> markProxyDelayTestsPending(const std::vector<Proxy>& proxies,
                                              const std::optional<QString>& testUrl) {
    const QString defaultUrl = defaultDelayUrl(testUrl);
    const bool hosted = currentHostedVisibilitySwitches().hostedEnabled;
    const DelayTargets& targets = delayContainer().read(delayTargetsProvider);
    std::vector<Delay> marks;
    marks.reserve(proxies.size());
    QSet<std::pair<QString, QString>> seen;
    seen.reserve(qsizetype(proxies.size()));
    for (const Proxy& proxy : proxies) {
        const DelayTestTarget target = delayTestTargetOf(proxy.name, targets, defaultUrl, hosted);
        // Without a name and a URL there is no key to store a mark under.
        if (target.name.isEmpty() || target.url.isEmpty()) {
            continue;
        }
        if (seen.contains({target.name, target.url})) {
            continue;
        }
        seen.insert({target.name, target.url});
        marks.push_back({target.name, target.url, 0});
    }
    writer().writeNow(marks);
    return marks;
}

QCoro::Task<void> runProxyDelayTestsInBatches(std::vector<Proxy> proxies,
                                              std::optional<QString> testUrl) {
    if (proxies.empty()) {
        co_return;
    }
    // The clamp needs an upper bound of at least 1, which the return for an empty list ensures.
    // Five proxies get 5 workers, 300 get 20.
    const size_t workers = std::clamp<size_t>(kDelayTestWorkers, 1, proxies.size());
    auto run = std::make_shared<BatchRun>();
    run->proxies = std::move(proxies);
    run->testUrl = std::move(testUrl);
    // Each worker starts at once and takes its first proxy before the next one is made.
    std::vector<QCoro::Task<void>> running;
    running.reserve(workers);
    for (size_t i = 0; i < workers; ++i) {
        running.push_back(delayWorker(run));
    }
    // All workers are awaited before the error is thrown again, so no test of this run is still
    // going when the caller sees the failure. The workers catch their own errors, so this loop is
    // not cut short by a failed test.
    for (QCoro::Task<void>& worker : running) {
        co_await std::move(worker);
    }
    if (run->error) {
        std::rethrow_exception(run->error);
    }
}

QCoro::Task<void> proxyDelayTest(Proxy proxy, std::optional<QString> testUrl) {
    {
        // The block ends the snapshot before the first wait, so that it is not used when it may be
        // out of date.
        const DelayVisibility visibility = delayVisibility();
        if (isHostedUserProxyHidden(proxy, visibility.switches, visibility.managedShadowsocks)) {
            co_return;
        }
    }
    // Asked again for each proxy, as the core can go away in the middle of a list. The test then
    // ends without a result or an error, and a list run releases its mark afterwards.
    if (!co_await coreUsable()) {
        co_return;
    }
    // Worked out after the wait, because the selection that leads to the target may have changed
    // meanwhile.
    const DelayTestTarget target = delayTestTargetOf(
        proxy.name, delayContainer().read(delayTargetsProvider), defaultDelayUrl(testUrl),
        currentHostedVisibilitySwitches().hostedEnabled);
    if (target.name.isEmpty()) {
        co_return;
    }
    const std::shared_ptr<DelayWriter> out = delayContainer().read(delayWriterProvider);
    // Counted before the 0 is queued and until the function is left, after the result or -1 is
    // queued. A list run ending in between therefore does not reset this target.
    const InFlight inFlight(out, target);
    out->queue({target.name, target.url, 0});
    CoreController* core = delayContainer().read(coreControllerProvider);
    std::optional<Delay> result;
    try {
        auto asking = core->getDelay(target.url, target.name);
        result = co_await std::move(asking);
    } catch (...) {
        // A failed request counts as a failed test: the card shows a time-out, not a spinner.
        out->queue({target.name, target.url, -1});
        throw;
    }
    // Set whenever this line is reached, since the handler above always throws again.
    out->queue(*result);
}

std::vector<Proxy> refreshHostedDelayTargets(const std::vector<Proxy>& proxies,
                                             const std::vector<Group>& currentGroups,
                                             const std::optional<QString>& currentGroupName) {
    if (proxies.empty()) {
        return proxies;
    }
    QSet<QString> names;
    for (const Proxy& proxy : proxies) {
        names.insert(proxy.name);
    }
    // For the names a, b, c, a group holding a and b loses to a later one holding all three. The
    // comparison is strict, so the first of equals stays, and a group with no match is never
    // chosen.
    const Group* best = nullptr;
    size_t bestCount = 0;
    for (const Group& group : currentGroups) {
        const size_t count =
            size_t(std::count_if(group.all.begin(), group.all.end(),
                                 [&](const Proxy& p) { return names.contains(p.name); }));
        if (count > bestCount) {
            best = &group;
            bestCount = count;
        }
    }
    if (best) {
        // The entries are the reloaded group's own, in its order; given proxies it no longer has
        // are dropped.
        std::vector<Proxy> kept;
        std::copy_if(best->all.begin(), best->all.end(), std::back_inserter(kept),
                     [&](const Proxy& p) { return names.contains(p.name); });
        return kept;
    }
    const QString current = currentGroupName.value_or(QString());
    for (const Group& group : currentGroups) {
        if (group.name == current) {
            return group.all;
        }
    }
    return proxies;
}

QCoro::Task<void> delayTest(std::vector<Proxy> proxies, std::optional<QString> testUrl) {
    if (!co_await coreUsable()) {
        co_return;
    }
    const DelayVisibility before = delayVisibility();
    if (before.switches.hostedEnabled) {
        auto reloading = delayContainer().read(proxiesActionProvider)->updateGroups();
        // A reload that reports false keeps the list as given, but the visibility rules below
        // still apply to it.
        if (co_await std::move(reloading)) {
            proxies = refreshHostedDelayTargets(proxies, getCurrentGroups(), getCurrentGroupName());
        }
        // Taken anew because the reload may have changed the groups from which the managed names
        // are derived.
        const DelayVisibility after = delayVisibility();
        proxies = hostedVisibleUserProxies(proxies, after.switches, after.managedShadowsocks);
    }
    if (proxies.empty()) {
        co_return;
    }
    // Has to come before the list is moved into the run below.
    const std::vector<Delay> marks = markProxyDelayTestsPending(proxies, testUrl);
    // The marks of thousands of proxies are one change, drawn before the first requests go out:
    // the two never share a frame.
    co_await sleepFor(std::chrono::milliseconds(0));
    std::exception_ptr failure;
    try {
        auto running = runProxyDelayTestsInBatches(std::move(proxies), std::move(testUrl));
        co_await std::move(running);
    } catch (...) {
        // Held back so that the marks are released after a failed run as well.
        failure = std::current_exception();
    }
    releaseUnansweredMarks(marks);
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Comes after the release, which has flushed the results, so a sort set off by the counter
    // finds the final values.
    delayContainer().notifier(sortNumProvider)->add();
}

const std::vector<Group>& getGroups() {
    return delayContainer().read(groupsProvider);
}

std::vector<Group> getCurrentGroups() {
    return delayContainer().read(currentGroupsStateProvider).value;
}

// Null both when there is no current profile and when the profile names no group.
std::optional<QString> getCurrentGroupName() {
    const std::optional<Profile> profile = delayContainer().read(currentProfileProvider);
    return profile ? profile->currentGroupName : std::nullopt;
}

void updateCurrentGroupName(const QString& name) {
    delayContainer().read(proxiesActionProvider)->updateCurrentGroupName(name);
}

void updateCurrentUnfoldSet(const OrderedSet<QString>& names) {
    delayContainer().read(proxiesActionProvider)->updateCurrentUnfoldSet(names);
}

} // namespace app
