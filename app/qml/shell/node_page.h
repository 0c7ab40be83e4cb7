#pragma once

// The state both node pages share: the desktop node list and the compact node page. It shows one
// group of the current profile, lets the user pick a node, tests the group's delays, fetches the
// nodes again from the server and keeps a snapshot of what it showed in the dashboard group cache,
// so that a page that finds no groups from the core still shows the last nodes and delays of the
// same account and profile. Where the two pages differ, `compact` says which one this is.
//
// What it reads goes through a NodePageReads (LiveNodePageReads over the process's providers, a
// fixed one in tests and the gallery); what it runs in the client, the shell's commands
// (shell_commands.h), like every other screen of the shell.

#include "hosted/subscription/dashboard_cache.h"
#include "models/enum/enums.h"
#include "models/profile.h"
#include "models/runtime.h"
#include "providers/container.h"
#include "providers/qml/change_notifier.h"
#include "shell/node_list_model.h"
#include "shell/shell_rules.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace app::shell {

// What a node page reads of the client. Every part is a pure virtual function, so a world that
// leaves one out does not build.
class NodePageReads {
public:
    virtual ~NodePageReads() = default;
    // Where the page keeps its snapshots.
    virtual DashboardGroupCache& cache() const = 0;
    // Where the snapshot lives; none while signed out, without a current profile, or with hosted
    // mode off (the desktop page checks it first, the compact page only for the hosted form).
    virtual std::optional<NodePagePartition> partition(bool compact) const = 0;
    // The groups of the current mode, as the core reported them.
    virtual std::vector<Group> liveGroups() const = 0;
    virtual Mode mode() const = 0;
    virtual std::optional<Profile> profile() const = 0;
    virtual bool loading() const = 0; // the proxies are being loaded
    virtual DashboardDelayMap liveDelays() const = 0;
    // The members a user may see, in their order.
    virtual std::vector<Proxy> visibleMembers(const std::vector<Proxy>& members) const = 0;
    // DIRECT, REJECT and the brand's own aliases, which global mode leaves out.
    virtual bool globalHidden(const QString& name,
                              const std::optional<QString>& profileLabel) const = 0;
    virtual std::optional<QString> selectedName(const QString& group) const = 0; // in effect
    virtual std::optional<QString> fixedName(const QString& group) const = 0;    // stored
    virtual std::optional<int64_t> delay(const QString& proxy,
                                         const std::optional<QString>& url) const = 0;
    virtual bool started() const = 0;
    virtual bool coreConnecting() const = 0;
    virtual bool initialised() const = 0;
    // The hosted node visibility written with a snapshot.
    virtual std::optional<bool> showSsNodes() const = 0;
    virtual std::optional<bool> showAutoSelect() const = 0;
    virtual std::optional<bool> showFallback() const = 0;
    // A configured and enabled landing proxy keeps the routing mode at rule.
    virtual bool landingLock() const = 0;
    // Turns a failure into the user's text; the fallback when it has none of its own.
    virtual QString userMessage(std::exception_ptr error, const QString& fallback) const = 0;
    virtual QString connectionFailure(std::exception_ptr error) const = 0;
    virtual QString errorCategory(std::exception_ptr error) const = 0;
};

// Over the process-wide providers, hosted runtime and dashboard group cache; tests derive from it
// to give their own cache file or partition.
class LiveNodePageReads : public NodePageReads {
public:
    DashboardGroupCache& cache() const override;
    std::optional<NodePagePartition> partition(bool compact) const override;
    std::vector<Group> liveGroups() const override;
    Mode mode() const override;
    std::optional<Profile> profile() const override;
    bool loading() const override;
    DashboardDelayMap liveDelays() const override;
    std::vector<Proxy> visibleMembers(const std::vector<Proxy>& members) const override;
    bool globalHidden(const QString& name,
                      const std::optional<QString>& profileLabel) const override;
    std::optional<QString> selectedName(const QString& group) const override;
    std::optional<QString> fixedName(const QString& group) const override;
    std::optional<int64_t> delay(const QString& proxy,
                                 const std::optional<QString>& url) const override;
    bool started() const override;
    bool coreConnecting() const override;
    bool initialised() const override;
    std::optional<bool> showSsNodes() const override;
    std::optional<bool> showAutoSelect() const override;
    std::optional<bool> showFallback() const override;
    bool landingLock() const override;
    QString userMessage(std::exception_ptr error, const QString& fallback) const override;
    QString connectionFailure(std::exception_ptr error) const override;
    QString errorCategory(std::exception_ptr error) const override;
};

class NodePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The compact page's behaviour where the two differ; set once, before `live`.
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    // Follows the process's providers and runs the real actions.
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    // Fixed nodes for the gallery and the screen tests: "" none, "rule", "global", "many".
    Q_PROPERTY(QString sample READ sample WRITE setSample NOTIFY liveChanged)
    Q_PROPERTY(app::shell::NodeListModel* model READ model CONSTANT)
    Q_PROPERTY(bool testing READ testing NOTIFY testingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectingChanged)
    Q_PROPERTY(bool cacheOnly READ cacheOnly NOTIFY cacheOnlyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasGroup READ hasGroup NOTIFY hasGroupChanged)
    Q_PROPERTY(QString groupName READ groupName NOTIFY groupNameChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY canTestChanged)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY canRefreshChanged)
    Q_PROPERTY(bool rowsEnabled READ rowsEnabled NOTIFY rowsEnabledChanged)
    Q_PROPERTY(bool global READ global NOTIFY globalChanged)
    Q_PROPERTY(bool landingLock READ landingLock NOTIFY landingLockChanged)
    // Desktop global mode: how many strategy entries and nodes the two sections hold.
    Q_PROPERTY(int strategyCount READ strategyCount NOTIFY strategyCountChanged)
    Q_PROPERTY(int nodeCount READ nodeCount NOTIFY nodeCountChanged)
    // Compact: the page is the current one, and its cards show delay chips.
    Q_PROPERTY(bool pageVisible READ pageVisible WRITE setPageVisible NOTIFY pageVisibleChanged)
    Q_PROPERTY(bool delayChips READ delayChips NOTIFY delayChipsChanged)
    // The empty state's text when no row is shown.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    explicit NodePageState(QObject* parent = nullptr);
    ~NodePageState() override;

    // `live` and `sample` take effect once every property of the declaration is set, so the
    // page kind is known first.
    // Declared in QML, the page is live unless the declaration says otherwise (live: false).
    void classBegin() override {
        m_declaring = true;
        m_live = true;
    }
    void componentComplete() override;

    bool compact() const { return m_compact; }
    void setCompact(bool compact);
    bool live() const { return m_live; }
    void setLive(bool live);
    QString sample() const { return m_sample; }
    void setSample(const QString& sample);
    NodeListModel* model() { return &m_model; }
    bool testing() const { return m_testing; }
    bool refreshing() const { return m_refreshing; }
    bool selecting() const { return m_selecting; }
    bool cacheOnly() const;
    bool loading() const;
    bool hasGroup() const { return m_shown.has_value(); }
    QString groupName() const { return m_shown ? m_shown->name : QString(); }
    bool canTest() const;
    bool canRefresh() const { return !m_testing && !m_refreshing; }
    bool rowsEnabled() const { return !m_selecting && !cacheOnly(); }
    bool global() const { return m_mode == Mode::global; }
    bool landingLock() const;
    int strategyCount() const { return m_strategyCount; }
    int nodeCount() const { return m_nodeCount; }
    bool pageVisible() const { return m_visible; }
    void setPageVisible(bool visible);
    bool delayChips() const { return m_delayChips; }
    QString emptyText() const;

    // Starts with the given reads: registers nothing; the desktop page restores at once and then
    // tests the shown group unless testOnEntry is off.
    void setReads(std::shared_ptr<const NodePageReads> reads, bool testOnEntry = true);
    // Follows the process's providers like a live page, over reads whose parts may differ from
    // the process's (tests give their own cache file and partition).
    void followLive(std::shared_ptr<const NodePageReads> reads, bool testOnEntry = true);
    // What the listeners of the live page call.
    void groupsChanged();
    void liveDelaysChanged();
    Q_INVOKABLE void rebuild();
    // The rows under a section title (the counts are passed only to tie a binding to them).
    Q_INVOKABLE int sectionCount(const QString& section, int strategies = 0, int nodes = 0) const;

    // The hint under the desktop list's title in the locale's language (nodeListHint).
    Q_INVOKABLE static QString hint(const QString& localeName);
    Q_INVOKABLE void testGroup();
    Q_INVOKABLE void reloadNodes();
    Q_INVOKABLE void selectNode(int row);
    // Compact: a single node's test from its delay chip.
    Q_INVOKABLE void testNode(int row);
    // Compact: the mode switch and the back control.
    Q_INVOKABLE void changeMode(bool global);
    Q_INVOKABLE void back();
    // Compact: the list's scroll position kept under a storage key ("mobile-proxies-" and the
    // group's name) for the life of the process; 0 for a new key.
    Q_INVOKABLE static double savedScroll(const QString& key);
    Q_INVOKABLE static void saveScroll(const QString& key, double position);

    // Awaitable forms for tests.
    QCoro::Task<void> restore();
    QCoro::Task<void> save(bool allowEmpty = false);
    QCoro::Task<void> runTest();
    QCoro::Task<void> runReload();
    QCoro::Task<void> runSelect(Group group, Proxy proxy);

    std::optional<NodePagePartition> partition() const;
    std::vector<Group> groupsForDisplay(const std::vector<Group>& live) const;
    const std::optional<std::vector<Group>>& cachedGroups() const { return m_cachedGroups; }
    const DashboardDelayMap& delayMemory() const { return m_delayMemory; }
    const std::optional<Group>& shownGroup() const { return m_shown; }
    int64_t generation() const { return m_generation; }
    // Restores, saves, tests, refreshes and selections not yet ended, of every page.
    static int runningTasks();

signals:
    void compactChanged();
    void liveChanged();
    void testingChanged();
    void refreshingChanged();
    void selectingChanged();
    void cacheOnlyChanged();
    void loadingChanged();
    void hasGroupChanged();
    void groupNameChanged();
    void canTestChanged();
    void canRefreshChanged();
    void rowsEnabledChanged();
    void globalChanged();
    void landingLockChanged();
    void strategyCountChanged();
    void nodeCountChanged();
    void pageVisibleChanged();
    void delayChipsChanged();
    void emptyTextChanged();
    // Desktop: a selection was stored; the shell shows the dashboard.
    void nodeSelected();

private:
    void ensureCurrentGroup();
    void writePendingGroup();
    std::vector<NodeRow> buildRows();
    // A change of delays alone: the shown rows take their new delays, without building the list
    // again (a large group's rows are rebuilt at every batch of test results otherwise).
    void refreshDelays(bool chipsChanged);
    void emitIfChanged();
    QCoro::Task<void> enter();
    void listenLive();

    void applySource();
    void useSample();

    bool m_declaring = false;
    bool m_compact = false;
    bool m_live = false;
    bool m_testOnEntry = true;
    QString m_sample;
    std::shared_ptr<const NodePageReads> m_env;
    NodeListModel m_model;
    std::vector<ProviderSubscription> m_subscriptions;

    bool m_testing = false;
    bool m_refreshing = false;
    bool m_selecting = false;
    std::optional<QString> m_pendingGroup;
    std::optional<std::vector<Group>> m_cachedGroups;
    std::optional<NodePagePartition> m_cachedPartition;
    DashboardDelayMap m_delayMemory;
    std::shared_ptr<AsyncMutex> m_pageLock = std::make_shared<AsyncMutex>();
    int64_t m_generation = 0;
    std::map<QString, QStringList> m_remembered; // desktop: first-seen order per group
    bool m_visible = false;                      // compact
    bool m_delayChips = false;                   // compact

    // Derived on rebuild.
    Mode m_mode = Mode::rule;
    std::optional<Group> m_shown;
    int m_strategyCount = 0;
    int m_nodeCount = 0;
    ChangeNotifier m_notify{this, {"compactChanged", "liveChanged"}};
};

} // namespace app::shell
