// Fixed nodes for the gallery's node pages: a rule-mode group and the global group.

#include "shell/node_page.h"

namespace app::shell {

namespace {

Proxy sampleProxy(const char* name, const char* type = "Shadowsocks") {
    Proxy p;
    p.name = QString::fromUtf8(name);
    p.type = QString::fromLatin1(type);
    return p;
}

std::vector<Group> sampleGroups(bool global) {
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
    if (sample == m_sample) {
        return;
    }
    m_sample = sample;
    if (sample.isEmpty()) {
        emit liveChanged();
        return;
    }
    const bool global = sample == QStringLiteral("global");
    const std::vector<Group> groups = sampleGroups(global);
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
    setEnvironment(std::move(env), false);
    m_delayChips = true;
    emit liveChanged();
    rebuild();
}

} // namespace app::shell
