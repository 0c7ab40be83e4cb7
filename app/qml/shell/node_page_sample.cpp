// Fixed nodes for the gallery's node pages and the screen tests: a rule-mode group, the global
// group, and a group of 5,000 nodes.

#include "shell/node_page.h"

namespace app::shell {

namespace {

// Names are decoded as UTF-8 because they hold flags and Chinese text; the types are plain ASCII.
Proxy sampleProxy(const char* name, const char* type = "Shadowsocks") {
    Proxy p;
    p.name = QString::fromUtf8(name);
    p.type = QString::fromLatin1(type);
    return p;
}

// Returns a single group. The nine fixed nodes are always in it; global mode puts four entries
// before them, making 13, and many adds its numbered nodes after them, so 5000 gives 5009 members.
std::vector<Group> sampleGroups(bool global, int many) {
    Group group;
    group.type = GroupType::Selector;
    group.name = global ? QStringLiteral("GLOBAL") : QString::fromUtf8("节点选择");
    if (global) {
        group.all = {sampleProxy("DIRECT", "Direct"), sampleProxy("REJECT", "Reject"),
                     sampleProxy("故障转移", "Fallback"), sampleProxy("自动选择", "URLTest")};
    }
    for (const char* name :
         {"🇭🇰 香港 01 | IEPL", "🇸🇬 Singapore 02", "日本 Tokyo 03", "🇺🇸 US West 04", "Russia 01",
          "德国 Frankfurt", "台湾 Taipei 07", "UK London 08", "🇭🇰🇸🇬 Relay"}) {
        group.all.push_back(sampleProxy(name));
    }
    for (int i = 0; i < many; ++i) {
        // The temporary byte array lives until the end of the full expression, long enough for
        // sampleProxy to copy the name.
        group.all.push_back(sampleProxy(QStringLiteral("Node %1").arg(i).toUtf8().constData()));
    }
    return {group};
}

// Gives a list all three kinds of result: -1, none, and a number that depends on the name alone,
// so it is the same on every run. Length counts UTF-16 units: "Node 0" has 6 and gives 40 + 42 =
// 82, "UK London 08" has 12 and gives 124.
std::optional<int64_t> sampleDelay(const QString& name) {
    if (name.contains(QStringLiteral("Russia"))) {
        return -1;
    }
    if (name.contains(QStringLiteral("Relay"))) {
        return std::nullopt;
    }
    return 40 + name.size() * 7;
}

// Fixed reads with no account, no cache partition and no core behind them; a tap reaches the
// shell's commands of the program, as on a live page.
class SampleNodePageReads final : public NodePageReads {
public:
    SampleNodePageReads(bool global, std::vector<Group> groups)
        : m_global(global)
        , m_groups(std::move(groups)) {}

    std::optional<NodePagePartition> partition(bool) const override { return std::nullopt; }
    std::vector<Group> liveGroups() const override { return m_groups; }
    Mode mode() const override { return m_global ? Mode::global : Mode::rule; }
    std::optional<Profile> profile() const override {
        Profile p;
        p.label = QStringLiteral("Lumeri");
        return p;
    }
    bool loading() const override { return false; }
    DashboardDelayMap liveDelays() const override { return {}; }
    std::vector<Proxy> visibleMembers(const std::vector<Proxy>& members) const override {
        return members;
    }
    // Matches two exact names, so 11 of the global group's 13 members remain, the fallback and
    // automatic entries among them.
    bool globalHidden(const QString& name, const std::optional<QString>&) const override {
        return name == QStringLiteral("DIRECT") || name == QStringLiteral("REJECT");
    }
    // The same answer for every group; this node is one of the fixed nine, so each sample has a
    // row for it.
    std::optional<QString> selectedName(const QString&) const override {
        return QString::fromUtf8("🇸🇬 Singapore 02");
    }
    std::optional<QString> fixedName(const QString&) const override { return std::nullopt; }
    std::optional<int64_t> delay(const QString& proxy,
                                 const std::optional<QString>&) const override {
        return sampleDelay(proxy);
    }
    bool started() const override { return true; }
    bool coreConnecting() const override { return false; }
    bool initialised() const override { return true; }
    std::optional<bool> showSsNodes() const override { return std::nullopt; }
    std::optional<bool> showAutoSelect() const override { return std::nullopt; }
    std::optional<bool> showFallback() const override { return std::nullopt; }
    bool landingLock() const override { return false; }
    QString userMessage(std::exception_ptr, const QString& fallback) const override {
        return fallback;
    }
    QString connectionFailure(std::exception_ptr) const override { return {}; }
    QString errorCategory(std::exception_ptr) const override { return QStringLiteral("unknown"); }

    // Without a partition the page never reaches its cache.
    DashboardGroupCache& cache() const override { return m_cache; }

private:
    bool m_global;
    std::vector<Group> m_groups;
    // Mutable because cache() is const yet hands out a reference that can be written through.
    mutable DashboardGroupCache m_cache;
};

} // namespace

// The name is stored before the source is applied, since useSample reads it from the member.
// Setting the same name again does nothing.
void NodePageState::setSample(const QString& sample) {
    if (sample != m_sample) {
        m_sample = sample;
        applySource();
        emit liveChanged();
    }
}

// A name other than "global" or "many" gives the plain nine-node rule group.
void NodePageState::useSample() {
    const QString& sample = m_sample;
    const bool global = sample == QStringLiteral("global");
    const std::vector<Group> groups =
        sampleGroups(global, sample == QStringLiteral("many") ? 5000 : 0);
    // False turns off the delay test on entry, as the delays here are fixed.
    setReads(std::make_shared<const SampleNodePageReads>(global, groups), false);
    // Set directly, without a signal, so the rebuild has to come after it.
    m_delayChips = true;
    rebuild();
}

} // namespace app::shell
