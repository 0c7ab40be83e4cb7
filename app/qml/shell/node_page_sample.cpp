// Fixed nodes for the gallery's node pages and the screen tests: a rule-mode group, the global
// group, and a group of 5,000 nodes.

#include "shell/node_page.h"

namespace app::shell {

namespace {

Proxy sampleProxy(const char* name, const char* type = "Shadowsocks") {
    Proxy p;
    p.name = QString::fromUtf8(name);
    p.type = QString::fromLatin1(type);
    return p;
}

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
        group.all.push_back(sampleProxy(QStringLiteral("Node %1").arg(i).toUtf8().constData()));
    }
    return {group};
}

std::optional<int64_t> sampleDelay(const QString& name) {
    if (name.contains(QStringLiteral("Russia"))) {
        return -1;
    }
    if (name.contains(QStringLiteral("Relay"))) {
        return std::nullopt;
    }
    return 40 + name.size() * 7;
}

} // namespace

void NodePageState::setSample(const QString& sample) {
    if (sample != m_sample) {
        m_sample = sample;
        applySource();
        emit liveChanged();
    }
}

void NodePageState::useSample() {
    const QString& sample = m_sample;
    const bool global = sample == QStringLiteral("global");
    const std::vector<Group> groups =
        sampleGroups(global, sample == QStringLiteral("many") ? 5000 : 0);
    NodePageEnvironment env;
    env.liveGroups = [groups] { return groups; };
    env.mode = [global] { return global ? Mode::global : Mode::rule; };
    env.profile = [] {
        Profile p;
        p.label = QStringLiteral("Lumeri");
        return std::optional<Profile>(p);
    };
    env.liveDelays = [] { return DashboardDelayMap{}; };
    env.globalHidden = [](const QString& name, const std::optional<QString>&) {
        return name == QStringLiteral("DIRECT") || name == QStringLiteral("REJECT");
    };
    env.selectedName = [](const QString&) {
        return std::optional<QString>(QString::fromUtf8("🇸🇬 Singapore 02"));
    };
    env.delay = [](const QString& proxy, const std::optional<QString>&) {
        return sampleDelay(proxy);
    };
    // Taps do nothing visible: the fixed world has no core behind it.
    env.started = [] { return true; };
    env.delayTest = [](std::vector<Proxy>, QString) -> QCoro::Task<void> { co_return; };
    env.proxyDelayTest = [](Proxy, QString) -> QCoro::Task<void> { co_return; };
    env.changeProxy = [](QString, QString) -> QCoro::Task<void> { co_return; };
    env.updateSelectedMap = [](QString, QString) {};
    env.updateCurrentGroupName = [](QString) {};
    env.notify = [](const QString&) {};
    setEnvironment(std::move(env), false);
    m_delayChips = true;
    rebuild();
}

} // namespace app::shell
