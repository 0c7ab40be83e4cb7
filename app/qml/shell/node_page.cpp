/*
 * Builds the node page's rows and properties from one source of reads and runs its slow work:
 * restoring and saving the group snapshot, delay tests, server refresh and node selection. Most
 * changes pass through rebuild(), which picks the shown group, fills the model and then notifies;
 * a change of delays takes the shorter refreshDelays(). The tasks are coroutines that may outlive
 * the page, so they hold a QPointer to it and their own reference to the reads. m_generation lets
 * a test or refresh outdate a restore under way, and m_pageLock puts snapshot loads and saves in
 * sequence.
 */
#include "shell/node_page.h"

#include "common/async/future.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "l10n/intl.h"
#include "l10n/l10n.h"
#include "l10n/locale_notifier.h"
#include "shell/shell_commands.h"

#include <QHash>
#include <QLocale>
#include <QTimer>

namespace app::shell {

namespace {

// One delay above zero under some test URL is enough; missing, zero and negative ones do not
// count.
bool hasSuccessfulDelay(const DashboardDelayMap& delays) {
    for (const auto& [url, proxies] : delays) {
        for (const auto& [name, delay] : proxies) {
            if (delay && *delay > 0) {
                return true;
            }
        }
    }
    return false;
}

bool selectableGroupType(GroupType type) {
    return type == GroupType::Selector || type == GroupType::URLTest || type == GroupType::Fallback;
}

// The result points into `groups`, so it holds only while that vector lives unchanged; null when
// no group has the name.
const Group* findGroup(const std::vector<Group>& groups, const QString& name) {
    for (const Group& g : groups) {
        if (g.name == name) {
            return &g;
        }
    }
    return nullptr;
}

// "<Page> <what> failed (<type>, category=<category>)": the type and transport category only, as
// an error's own text may carry addresses or tokens.
void logNodePageFailure(bool compact, const NodePageReads& env, const char* what,
                        std::exception_ptr error) {
    const QString category = env.errorCategory(error);
    logWarning((compact ? QStringLiteral("Mobile ") : QStringLiteral("Desktop ")) +
               QLatin1String(what) + QStringLiteral(" failed (") + errorTypeName(error) +
               QStringLiteral(", category=") + category + QLatin1Char(')'));
}

// One count for all pages of the process, without a lock: tasks must begin and end on one thread.
int g_runningTasks = 0;

// Counts a page's unfinished work, which may outlive the page.
struct RunningTask {
    RunningTask() { ++g_runningTasks; }
    ~RunningTask() { --g_runningTasks; }
    RunningTask(const RunningTask&) = delete;
    RunningTask& operator=(const RunningTask&) = delete;
};

// A notice of the page; without the shell's commands it goes to the log instead.
void say(const QString& text) {
    try {
        shellCommands().notify(text);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Node page notice not shown (%1): %2")
                       .arg(QString::fromUtf8(error.what()), text));
    }
}

// Runs a command nobody awaits; its failure, the commands' absence included, is logged and said.
void runCommand(const NodePageReads& reads, bool compact, const char* what,
                const std::function<void(ShellCommands&)>& run) {
    // shellCommands() is called inside the try because it may throw itself when there are no
    // commands.
    try {
        run(shellCommands());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logNodePageFailure(compact, reads, what, error);
        say(reads.userMessage(error, currentAppLocalizations().hostedNodeConnectFailed()));
    }
}

} // namespace

int NodePageState::runningTasks() {
    return g_runningTasks;
}

// --- NodePageState ---

namespace {

// The positions belong to the process rather than to a page object, so a page built anew finds
// where the last one stood; a key never saved reads as 0.
QHash<QString, double>& compactScrolls() {
    static QHash<QString, double> positions;
    return positions;
}

} // namespace

double NodePageState::savedScroll(const QString& key) {
    return compactScrolls().value(key, 0.0);
}

void NodePageState::saveScroll(const QString& key, double position) {
    compactScrolls().insert(key, position);
}

NodePageState::NodePageState(QObject* parent)
    : QObject(parent) {
    m_notify.take();
    // The rows keep their delay texts ("Timeout"): they are written again in the new language.
    connect(&LocaleNotifier::instance(), &LocaleNotifier::localeChanged, this, [this] {
        if (m_env && m_shown) {
            refreshDelays(false);
        }
    });
}

NodePageState::~NodePageState() = default;

void NodePageState::setCompact(bool compact) {
    if (compact != m_compact) {
        m_compact = compact;
        emit compactChanged();
        // Order, sections and flags of the rows depend on the layout, so they are built again.
        rebuild();
    }
}

void NodePageState::setLive(bool live) {
    if (live == m_live) {
        return;
    }
    m_live = live;
    applySource();
    emit liveChanged();
}

void NodePageState::componentComplete() {
    m_declaring = false;
    applySource();
}

void NodePageState::applySource() {
    // While QML is still setting properties, `live` and the sample may come in either order;
    // componentComplete applies the final pair once.
    if (m_declaring) {
        return;
    }
    // The old source's subscriptions go first, so it cannot drive the page after the switch.
    m_subscriptions.clear();
    if (m_live) {
        setReads(std::make_shared<const LiveNodePageReads>());
        listenLive();
    } else if (!m_sample.isEmpty()) {
        useSample();
    }
}

void NodePageState::followLive(std::shared_ptr<const NodePageReads> reads, bool testOnEntry) {
    m_subscriptions.clear();
    setReads(std::move(reads), testOnEntry);
    listenLive();
}

void NodePageState::setReads(std::shared_ptr<const NodePageReads> reads, bool testOnEntry) {
    // Stored before enter() starts, which reads it after its restore.
    m_testOnEntry = testOnEntry;
    m_env = std::move(reads);
    rebuild();
    // The compact page does not restore here but when setPageVisible shows it.
    if (!m_compact) {
        runUnawaited(enter());
    }
}

// The desktop list tests the shown group once on entry, as its hint says: after the restore,
// when the core has reported groups.
QCoro::Task<void> NodePageState::enter() {
    const RunningTask running;
    QPointer<NodePageState> self(this);
    co_await restore();
    // The page may have gone during the restore, so `self` is tested before any member is read.
    if (self && m_env && m_testOnEntry && !m_env->liveGroups().empty()) {
        co_await runTest();
    }
}

std::optional<NodePagePartition> NodePageState::partition() const {
    return m_env ? m_env->partition(m_compact) : std::nullopt;
}

// Live groups win. The cached ones stand in only while the account and profile they were loaded
// for are still current; otherwise the page is shown empty rather than with another profile's
// nodes.
std::vector<Group> NodePageState::groupsForDisplay(const std::vector<Group>& live) const {
    if (!live.empty()) {
        return live;
    }
    if (m_cachedGroups && m_cachedPartition && m_cachedPartition == partition()) {
        return *m_cachedGroups;
    }
    return live;
}

// The page has nothing but stored groups to show. Tests and selection are refused then, as the
// core has not reported the groups they would act on.
bool NodePageState::cacheOnly() const {
    return m_env && m_env->liveGroups().empty() && m_cachedGroups && !m_cachedGroups->empty();
}

bool NodePageState::loading() const {
    return m_refreshing || (m_env && m_env->loading());
}

bool NodePageState::landingLock() const {
    return m_env && m_env->landingLock();
}

bool NodePageState::canTest() const {
    return m_shown && !m_shown->all.empty() && !cacheOnly() && !m_testing && !m_refreshing;
}

QString NodePageState::emptyText() const {
    const AppLocalizations& l = currentAppLocalizations();
    // Tells a shown group without nodes from having no group at all.
    return m_shown ? l.proxiesEmpty() : l.proxyGroupEmpty();
}

void NodePageState::setPageVisible(bool visible) {
    const bool was = m_visible;
    m_visible = visible;
    if (!visible) {
        // Hiding the page drops the cached groups and the chips but keeps m_delayMemory, so delays
        // already learnt are there when it shows again.
        m_cachedGroups.reset();
        m_cachedPartition.reset();
        m_delayChips = false;
        if (was) {
            m_notify.update();
        }
        return;
    }
    if (!was) {
        // The live state is shown at once; the restore then fills in what the snapshot adds.
        rebuild();
        runUnawaited(restore());
    }
}

void NodePageState::groupsChanged() {
    rebuild();
    // An empty report is not saved, so a client that has no groups yet leaves the stored snapshot
    // as it is.
    if (m_env && !m_env->liveGroups().empty()) {
        runUnawaited(save());
    }
}

void NodePageState::liveDelaysChanged() {
    const bool chips = m_delayChips;
    if (m_compact && m_env) {
        // Only the compact page gathers delays here. Its chips are switched on by the first
        // success and are not switched off again by later failures.
        m_delayMemory = mergeSuccessfulDelayMaps(m_delayMemory, m_env->liveDelays());
        if (!m_delayChips && hasSuccessfulDelay(m_delayMemory)) {
            m_delayChips = true;
        }
    }
    refreshDelays(m_delayChips != chips);
}

void NodePageState::refreshDelays(bool chipsChanged) {
    if (!m_env || !m_shown) {
        rebuild();
        return;
    }
    // Delays are looked up by node and test URL, so one node can show different values in groups
    // that test against different URLs.
    const std::optional<QString> testUrl = m_shown->testUrl;
    m_model.setDelays(
        [this, &testUrl](const NodeRow& row) { return m_env->delay(row.proxy.name, testUrl); });
    // Of the page's own properties only the compact page's delay chips follow the delays.
    if (chipsChanged) {
        m_notify.update();
    }
}

// Recomputes the whole visible state from the reads. It is called on both sides of each long
// operation so that the flags set there reach the view.
void NodePageState::rebuild() {
    if (!m_env) {
        m_shown.reset();
        m_model.setRows({}, {});
        m_notify.update();
        return;
    }
    m_mode = m_env->mode();
    const std::vector<Group> display = groupsForDisplay(m_env->liveGroups());
    const std::optional<Profile> profile = m_env->profile();
    const QString wanted = profile ? profile->currentGroupName.value_or(QString()) : QString();
    // The profile's chosen group is shown if it exists, else the first one: with groups A and B
    // and a stored choice C, A is shown and ensureCurrentGroup writes A back.
    const Group* shown = findGroup(display, wanted);
    if (!shown && !display.empty()) {
        shown = &display.front();
    }
    // A copy, because `shown` points into the local vector that ends with this call.
    m_shown = shown ? std::optional<Group>(*shown) : std::nullopt;
    ensureCurrentGroup();
    const QString group = groupName();
    m_model.setRows(buildRows(), group);
    // Comes last, when the group, the rows and the counts agree with each other.
    m_notify.update();
}

int NodePageState::sectionCount(const QString& section, int, int) const {
    int count = 0;
    for (const NodeRow& row : m_model.rows()) {
        count += row.section == section ? 1 : 0;
    }
    return count;
}

std::vector<NodeRow> NodePageState::buildRows() {
    // Cleared before the early return, so a page without a group does not keep the counts of the
    // former one.
    m_strategyCount = 0;
    m_nodeCount = 0;
    if (!m_shown) {
        return {};
    }
    const Group& group = *m_shown;
    std::vector<Proxy> visible = m_env->visibleMembers(group.all);
    const bool globalMode = m_mode == Mode::global;
    const std::optional<Profile> profile = m_env->profile();
    const std::optional<QString> label =
        profile ? std::optional<QString>(profile->label) : std::nullopt;
    auto hidden = [this, &label](const QString& name) { return m_env->globalHidden(name, label); };
    std::vector<std::pair<Proxy, QString>> ordered;
    const QString nodesTitle =
        m_compact ? QString() : currentAppLocalizations().hostedAvailableNodes();
    if (m_compact) {
        for (Proxy& p : globalMode ? compactGlobalOrder(visible, hidden) : visible) {
            ordered.emplace_back(std::move(p), QString());
        }
    } else {
        // The desktop list is ordered with the help of m_remembered, which carries over from one
        // rebuild to the next until a successful refresh clears it.
        std::vector<Proxy> stable = stableOrder(visible, group.name, m_remembered);
        if (globalMode) {
            GlobalSplit split = globalModeSplit(stable, hidden);
            const QString strategies = currentAppLocalizations().hostedSmartStrategies();
            for (Proxy& p : split.strategies) {
                ordered.emplace_back(std::move(p), strategies);
            }
            // The proxies were moved out above, but the vector keeps its size, so the count is
            // still right.
            m_strategyCount = int(split.strategies.size());
            stable = std::move(split.nodes);
        }
        for (Proxy& p : stable) {
            ordered.emplace_back(std::move(p), nodesTitle);
        }
    }
    // With 2 strategies and 10 nodes, 12 rows give a node count of 10. The compact page has no
    // strategy section, so all its rows count as nodes.
    m_nodeCount = int(ordered.size()) - m_strategyCount;
    const std::optional<QString> selected = m_env->selectedName(group.name);
    std::vector<NodeRow> rows;
    rows.reserve(ordered.size());
    for (auto& [proxy, section] : ordered) {
        NodeRow row;
        row.flag = regionFlag(proxy.name, !m_compact);
        row.displayName = nodeDisplayName(proxy.name);
        setRowDelay(row, m_env->delay(proxy.name, group.testUrl));
        row.selected = selected && *selected == proxy.name;
        row.section = section;
        // Moved last, since the lines above still read the proxy's name.
        row.proxy = std::move(proxy);
        rows.push_back(std::move(row));
    }
    return rows;
}

void NodePageState::ensureCurrentGroup() {
    if (!m_shown) {
        return;
    }
    const std::optional<Profile> profile = m_env->profile();
    const QString current = profile ? profile->currentGroupName.value_or(QString()) : QString();
    // Nothing to write when the profile already names this group, or when a write for it is
    // waiting; repeated rebuilds thus do not queue the same name twice.
    if (m_shown->name == current || m_pendingGroup == m_shown->name) {
        return;
    }
    m_pendingGroup = m_shown->name;
    // Put off to the event loop so that the command does not run in the middle of the rebuild. If
    // the pending name changes from A to B first, the earlier timer writes B and the later one
    // finds nothing left.
    QTimer::singleShot(0, this, [this] { writePendingGroup(); });
}

void NodePageState::writePendingGroup() {
    if (!m_pendingGroup || !m_env) {
        return;
    }
    // Emptied before the command runs, so a rebuild that the command sets off can queue a new
    // choice.
    const QString name = *std::exchange(m_pendingGroup, std::nullopt);
    // The groups may have changed since the timer was set, so the name is looked up again. The
    // desktop accepts live groups only: a choice made from its cache is not written.
    const std::vector<Group> source =
        m_compact && m_cachedGroups ? *m_cachedGroups : m_env->liveGroups();
    if (findGroup(source, name)) {
        runCommand(*m_env, m_compact, "group choice",
                   [&name](ShellCommands& commands) { commands.showGroup(name); });
    }
}

// --- restore and save ---

QCoro::Task<void> NodePageState::restore() {
    const RunningTask running;
    QPointer<NodePageState> self(this);
    const std::shared_ptr<const NodePageReads> env = m_env;
    if (!env) {
        co_return;
    }
    // Marks this restore as the newest. If it takes 4 and a refresh then raises the counter to 5,
    // the snapshot loaded for 4 is dropped on arrival.
    const int64_t generation = ++m_generation;
    const std::optional<NodePagePartition> wanted = partition();
    if (!wanted) {
        co_return;
    }
    const bool compact = m_compact;
    try {
        // A coroutine lambda reads its captures from the closure object, so the closure is kept in
        // a local that lasts through the await.
        auto load = [env, wanted]() -> QCoro::Task<std::optional<DashboardGroupSnapshot>> {
            co_return co_await env->cache().loadSnapshot(wanted->profileId, wanted->scope);
        };
        auto loading = m_pageLock->synchronized(load);
        const std::optional<DashboardGroupSnapshot> snapshot = co_await std::move(loading);
        // The result counts only if the page lives, no newer work has begun and the partition is
        // the one that was asked for. `self` must be tested first.
        if (!self || self->m_generation != generation || self->m_testing ||
            self->partition() != wanted || !snapshot) {
            co_return;
        }
        if (!compact) {
            // The desktop ignores a snapshot without groups; the compact page below accepts it and
            // shows its empty state.
            if (snapshot->groups.empty()) {
                co_return;
            }
            self->m_delayMemory = mergeSuccessfulDelayMaps(snapshot->delays, self->m_delayMemory);
            if (!self->m_delayMemory.empty()) {
                shellCommands().showDelays(self->m_delayMemory);
            }
            // Kept even when live groups exist; groupsForDisplay turns to them once the live ones
            // are gone.
            self->m_cachedGroups = snapshot->groups;
            self->m_cachedPartition = wanted;
            self->rebuild();
            co_return;
        }
        // Hiding the page has already dropped the cache, and a late snapshot must not fill it
        // again.
        if (!self->m_visible) {
            co_return;
        }
        // Live groups are newer than the stored ones, so the snapshot gives only its delays here.
        if (!env->liveGroups().empty()) {
            self->m_delayMemory = mergeSuccessfulDelayMaps(snapshot->delays, self->m_delayMemory);
            if (!self->m_delayMemory.empty()) {
                shellCommands().showDelays(self->m_delayMemory);
            }
            self->rebuild();
            co_return;
        }
        // An empty page takes the snapshot whole; until the remote configuration arrives the
        // node visibility written with it governs.
        shellCommands().applySnapshotVisibility(*snapshot);
        if (!snapshot->delays.empty()) {
            self->m_delayMemory = mergeSuccessfulDelayMaps(snapshot->delays, self->m_delayMemory);
            shellCommands().showDelays(self->m_delayMemory);
        }
        self->m_cachedGroups = snapshot->groups;
        // Read again after the commands above, so the cache carries the partition that
        // groupsForDisplay will compare it with.
        self->m_cachedPartition = self->partition();
        self->m_delayChips = hasSuccessfulDelay(self->m_delayMemory);
        self->rebuild();
    } catch (...) {
        logWarning((compact ? QStringLiteral("Mobile") : QStringLiteral("Desktop")) +
                   QStringLiteral(" node page cache restore failed (") +
                   errorTypeName(std::current_exception()) + QLatin1Char(')'));
    }
}

// Stores the live groups, or else the cached ones of the same partition. With neither it writes
// nothing unless `allowEmpty` is set, so a passing lack of groups does not wipe the snapshot.
QCoro::Task<void> NodePageState::save(bool allowEmpty) {
    const RunningTask running;
    QPointer<NodePageState> self(this);
    const std::shared_ptr<const NodePageReads> env = m_env;
    if (!env) {
        co_return;
    }
    const std::optional<NodePagePartition> wanted = partition();
    if (!wanted) {
        co_return;
    }
    std::vector<Group> groups = env->liveGroups();
    if (groups.empty() && m_cachedGroups && m_cachedPartition == wanted) {
        groups = *m_cachedGroups;
    }
    if (groups.empty() && !allowEmpty) {
        co_return;
    }
    const bool compact = m_compact;
    // What the page knew when it asked; a page closed while the save waits for the lock leaves
    // it, never an empty map over the cached one.
    DashboardDelayMap asked = m_delayMemory;
    auto write = [self, env, wanted, groups, compact,
                  asked = std::move(asked)]() -> QCoro::Task<void> {
        // The partition is checked again inside the lock: a change of account or profile in
        // between never stores one partition's groups under another's key.
        if (env->partition(compact) != wanted) {
            co_return;
        }
        // The groups are those of the request, but the delays are read now, so results that came
        // in while the save waited for the lock are stored too.
        DashboardDelayMap delays = self ? self->m_delayMemory : asked;
        auto saving =
            env->cache().save(std::move(delays), groups, wanted->profileId, env->showAutoSelect(),
                              env->showFallback(), env->showSsNodes(), wanted->scope);
        co_await std::move(saving);
    };
    auto saved = m_pageLock->synchronized(write);
    co_await std::move(saved);
}

// --- delay test ---

QString NodePageState::hint(const QString& /*localeName*/) {
    return nodeListHint(currentAppLocalizations());
}

void NodePageState::testGroup() {
    runUnawaited(runTest());
}

QCoro::Task<void> NodePageState::runTest() {
    const RunningTask running;
    QPointer<NodePageState> self(this);
    const std::shared_ptr<const NodePageReads> env = m_env;
    // A test and a refresh exclude each other, and cached groups are not tested.
    if (!env || m_testing || m_refreshing || cacheOnly() || !m_shown || m_shown->all.empty()) {
        co_return;
    }
    // The live group of the shown name, else the shown group itself.
    const std::vector<Group> live = env->liveGroups();
    const Group* liveGroup = findGroup(live, m_shown->name);
    const Group group = liveGroup ? *liveGroup : *m_shown;
    const bool compact = m_compact;
    if (!compact) {
        // On the desktop a restore under way is dropped even if no visible member is left to test;
        // the compact page drops it further down, once the test is sure to run.
        ++m_generation;
    }
    std::vector<Proxy> members = env->visibleMembers(group.all);
    if (members.empty()) {
        co_return;
    }
    if (m_compact) {
        ++m_generation;
    }
    // Takes in the delays known so far, so they outlast whatever the test does to the live map.
    m_delayMemory = mergeSuccessfulDelayMaps(m_delayMemory, env->liveDelays());
    m_testing = true;
    rebuild();
    try {
        auto testing =
            shellCommands().testDelays(std::move(members), group.testUrl.value_or(QString()));
        co_await std::move(testing);
    } catch (...) {
        // A failed test does not return here: the flag must still be cleared and the delays that
        // did arrive saved.
        logNodePageFailure(compact, *env, "proxy delay test", std::current_exception());
    }
    if (!self) {
        co_return;
    }
    m_testing = false;
    if (m_compact) {
        // The chips appear after a test even if no node answered, so failures can be seen.
        m_delayChips = true;
    }
    m_delayMemory = mergeSuccessfulDelayMaps(m_delayMemory, env->liveDelays());
    rebuild();
    co_await save();
}

void NodePageState::testNode(int row) {
    const auto& rows = m_model.rows();
    if (!m_env || !m_shown || row < 0 || row >= int(rows.size())) {
        return;
    }
    // The lambda captures nothing: its arguments are copied into the coroutine, which therefore
    // needs neither the page nor the closure. It leaves m_testing alone, so several nodes can be
    // tested side by side.
    runUnawaited([](std::shared_ptr<const NodePageReads> env, Proxy proxy,
                    QString url) -> QCoro::Task<void> {
        const RunningTask running;
        try {
            auto testing = shellCommands().testProxyDelay(std::move(proxy), std::move(url));
            co_await std::move(testing);
        } catch (...) {
            // The failure is stored as the node's delay (-1) and shown on its chip.
        }
    }(m_env, rows[size_t(row)].proxy, m_shown->testUrl.value_or(QString())));
}

// --- server refresh ---

void NodePageState::reloadNodes() {
    runUnawaited(runReload());
}

QCoro::Task<void> NodePageState::runReload() {
    const RunningTask running;
    QPointer<NodePageState> self(this);
    const std::shared_ptr<const NodePageReads> env = m_env;
    if (!env || m_refreshing || m_testing) {
        co_return;
    }
    // A snapshot still loading is older than what the refresh brings, so its restore is outdated
    // here.
    ++m_generation;
    m_refreshing = true;
    rebuild();
    std::exception_ptr error;
    try {
        auto reloading = shellCommands().reloadNodes();
        co_await std::move(reloading);
    } catch (...) {
        error = std::current_exception();
    }
    const AppLocalizations& l = currentAppLocalizations();
    if (error) {
        logNodePageFailure(m_compact, *env, "proxy server refresh", error);
    }
    if (!self) {
        co_return;
    }
    if (error) {
        // The message depends on what is left: nodes still listed mean that the refresh failed,
        // none that there is nothing to show.
        bool anyMembers = false;
        for (const Group& g : env->liveGroups()) {
            anyMembers = anyMembers || !g.all.empty();
        }
        const QString fallback =
            anyMembers ? l.hostedNodeRefreshFailed() : l.hostedNodeFetchFailed();
        say(m_compact ? fallback : env->userMessage(error, fallback));
    } else if (!m_compact) {
        say(l.hostedOperationSuccess());
    }
    m_refreshing = false;
    if (!error) {
        // After a failure the order stays, as the list is still the old one.
        m_remembered.clear();
    }
    rebuild();
    // The desktop saves live groups even after a failed refresh. A failure without live groups
    // saves nothing, so the old snapshot stays.
    if (!m_compact && !env->liveGroups().empty()) {
        co_await save();
        co_return;
    }
    if (!error) {
        // A refresh that leaves no groups stores an empty snapshot, so reopening the page shows
        // the empty state rather than the old nodes.
        m_cachedGroups.reset();
        m_cachedPartition.reset();
        rebuild();
        // The cached groups had to be dropped first, or save() would store them again. The compact
        // page comes here with live groups as well, and then those are stored.
        co_await save(true);
    }
}

// --- selection ---

void NodePageState::selectNode(int row) {
    const auto& rows = m_model.rows();
    if (!m_shown || row < 0 || row >= int(rows.size())) {
        return;
    }
    // Group and proxy are passed by value, because rebuilds during the selection replace both
    // m_shown and the rows.
    runUnawaited(runSelect(*m_shown, rows[size_t(row)].proxy));
}

QCoro::Task<void> NodePageState::runSelect(Group group, Proxy proxy) {
    const RunningTask running;
    QPointer<NodePageState> self(this);
    const std::shared_ptr<const NodePageReads> env = m_env;
    // One selection at a time; a second tap is ignored until the first is finished.
    if (!env || m_selecting || cacheOnly()) {
        co_return;
    }
    const AppLocalizations& l = currentAppLocalizations();
    if (!selectableGroupType(group.type)) {
        say(l.notSelectedTip());
        co_return;
    }
    QString target = proxy.name;
    // With A fixed in such a group, tapping A sends an empty name, while tapping B sends B. On the
    // desktop the name is sent as it is.
    if (m_compact && (group.type == GroupType::URLTest || group.type == GroupType::Fallback) &&
        env->fixedName(group.name) == proxy.name) {
        target.clear(); // the fixed choice goes and the core picks again
    }
    const bool compact = m_compact;
    m_selecting = true;
    rebuild();
    bool stored = false;
    try {
        auto changing = shellCommands().selectProxy(group.name, target);
        co_await std::move(changing);
        // Set before connecting, so a failed connection does not undo a choice that was accepted.
        stored = true;
        const bool connecting = env->coreConnecting();
        // A client that runs or is connecting is left alone, and clearing a fixed choice on the
        // compact page does not start one.
        if (!env->started() && !connecting && (!compact || !target.isEmpty())) {
            std::exception_ptr startError;
            try {
                if (compact) {
                    auto starting = shellCommands().updateStatus(true, !env->initialised());
                    co_await std::move(starting);
                } else {
                    auto starting = shellCommands().connectAndVerify();
                    co_await std::move(starting);
                }
            } catch (...) {
                startError = std::current_exception();
                logNodePageFailure(compact, *env, "selected-node connection", startError);
            }
            // Also reached without an exception: a start that returned but left the client stopped
            // is reported, with a null startError.
            if (!env->started() && self) {
                say(compact ? l.hostedNodeConnectFailed() : env->connectionFailure(startError));
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logNodePageFailure(compact, *env, "proxy selection", error);
        if (self) {
            say(compact ? l.hostedNodeConnectFailed() : env->connectionFailure(error));
        }
    }
    if (!self) {
        co_return;
    }
    if (stored) {
        // The desktop leaves the next step to the signal's handler. The compact page opens the
        // dashboard itself, but stays after clearing a fixed choice.
        if (!compact) {
            emit nodeSelected();
        } else if (!target.isEmpty()) {
            runCommand(*env, compact, "page change",
                       [](ShellCommands& commands) { commands.showPage(PageLabel::dashboard); });
        }
    }
    m_selecting = false;
    rebuild();
}

// --- compact page controls ---

void NodePageState::changeMode(bool global) {
    // The landing lock bars only the way into global mode; going back to rule mode still works.
    if (!m_env || (global && landingLock())) {
        return;
    }
    const Mode mode = global ? Mode::global : Mode::rule;
    runCommand(*m_env, m_compact, "mode change",
               [mode](ShellCommands& commands) { runUnawaited(commands.changeMode(mode)); });
}

void NodePageState::back() {
    if (m_env) {
        runCommand(*m_env, m_compact, "page change",
                   [](ShellCommands& commands) { commands.showPage(PageLabel::dashboard); });
    }
}

} // namespace app::shell
