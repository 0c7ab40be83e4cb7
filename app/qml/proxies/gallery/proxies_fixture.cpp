/*
 * Fills the shared QML container with made-up proxy groups, delays, providers and a page style.
 * Each setter stores its value and calls apply(), which writes the state again from the members,
 * so the setters may be called in any order. The style is written first and therefore also takes
 * effect when the fixture is empty. In that case the groups and providers are cleared and apply()
 * ends there, leaving earlier delays in place.
 */
#include "proxies/gallery/proxies_fixture.h"

#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/qml/qml_container.h"

namespace app::proxies {

namespace {

const QString kTestUrl = QStringLiteral("https://www.gstatic.com/generate_204");

Group galleryGroup(const QString& name, GroupType type, const QStringList& members,
                   const QString& now) {
    Group group;
    group.name = name;
    group.type = type;
    group.hidden = false;
    group.now = now;
    for (const QString& member : members) {
        // A member is tied to a group by name alone: "Auto" is marked as a nested group here, and
        // apply() has to build a group of that same name for it to lead anywhere. Every other
        // member counts as a plain node.
        const bool nested = member == QStringLiteral("Auto");
        group.all.push_back({member,
                             nested ? QStringLiteral("URLTest") : QStringLiteral("Shadowsocks"),
                             std::nullopt});
    }
    return group;
}

} // namespace

ProxiesFixture::ProxiesFixture(QObject* parent)
    : QObject(parent) {
    apply();
}

void ProxiesFixture::setLayoutType(int type) {
    m_layoutType = type;
    apply();
}

void ProxiesFixture::setCardType(int type) {
    m_cardType = type;
    apply();
}

void ProxiesFixture::setEmpty(bool empty) {
    m_empty = empty;
    apply();
}

void ProxiesFixture::apply() {
    ProviderContainer& container = qmlContainer();
    ProxiesStyleProps style;
    // Any layout number but 1 gives tabs. The card type is cast as it stands, so callers must pass
    // a value that ProxyCardType has.
    style.type = m_layoutType == 1 ? ProxiesType::list : ProxiesType::tab;
    style.cardType = ProxyCardType(m_cardType);
    container.notifier(proxiesStyleSettingProvider)->setState(style);
    if (m_empty) {
        container.notifier(groupsProvider)->setState({});
        container.notifier(providersProvider)->setState({});
        return;
    }
    // The groups and delays below pick these by position, so inserting or moving a name changes
    // both the members and the selected nodes.
    const QStringList nodes{
        QStringLiteral("🇭🇰 Hong Kong 01"),
        QStringLiteral("🇭🇰 Hong Kong 02 IPLC"),
        QStringLiteral("🇯🇵 Tokyo 01"),
        QStringLiteral("🇯🇵 Osaka 02"),
        QStringLiteral("🇸🇬 Singapore 01"),
        QStringLiteral("🇺🇸 Los Angeles 01"),
        QStringLiteral("🇺🇸 San Jose 02 (premium route)"),
        QStringLiteral("🇩🇪 Frankfurt 01"),
        QStringLiteral("🇬🇧 London 01"),
        QStringLiteral("🇹🇼 Taipei 01"),
        QStringLiteral("🇰🇷 Seoul 01"),
        QStringLiteral("🇨🇦 Toronto 01"),
    };
    QStringList proxyMembers{QStringLiteral("Auto")};
    proxyMembers += nodes;
    // The last argument is the group's current node and has to lie inside the slice that fills the
    // group. For "Streaming", mid(4, 5) takes indexes 4 to 8, which include nodes[5]; for the AI
    // group, mid(5, 2) takes 5 and 6, and nodes[6] is the second of them.
    container.notifier(groupsProvider)
        ->setState(
            {galleryGroup(QStringLiteral("Proxy"), GroupType::Selector, proxyMembers, nodes[2]),
             galleryGroup(QStringLiteral("Auto"), GroupType::URLTest, nodes.mid(0, 6), nodes[4]),
             galleryGroup(QStringLiteral("Streaming"), GroupType::Selector, nodes.mid(4, 5),
                          nodes[5]),
             galleryGroup(QStringLiteral("Spread"), GroupType::LoadBalance, nodes.mid(0, 3),
                          nodes[0]),
             galleryGroup(QStringLiteral("🎬 Netflix"), GroupType::Selector, nodes.mid(2, 4),
                          nodes[3]),
             galleryGroup(QStringLiteral("📺 YouTube"), GroupType::Selector, nodes.mid(5, 4),
                          nodes[5]),
             galleryGroup(QStringLiteral("🤖 AI services (US only)"), GroupType::Selector,
                          nodes.mid(5, 2), nodes[6]),
             galleryGroup(QStringLiteral("🐟 Everything else"), GroupType::Fallback, nodes.mid(0, 4),
                          nodes[0])});
    // Paired with the nodes by index, so this list needs at least as many entries as there are
    // nodes, 12 now. The values mix short and long delays with 0, -1 and none: Tokyo gets 0, Los
    // Angeles -1, and Frankfurt and Seoul have none.
    const QList<std::optional<int64_t>> delays{88,  143,          0,    612, 56,           -1,
                                               231, std::nullopt, 1203, 75,  std::nullopt, 402};
    std::vector<Delay> written;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        written.push_back({nodes[i], kTestUrl, delays[i]});
    }
    container.notifier(delayDataSourceProvider)->setDelays(written);

    // Providers: two proxy providers (one with its subscription) and a rule set.
    const QDateTime now = QDateTime::currentDateTime();
    ExternalProvider airport;
    airport.name = QStringLiteral("✈️ Airport subscription");
    airport.type = QStringLiteral("Proxy");
    airport.path = QStringLiteral("providers/airport.yaml");
    airport.count = 42;
    airport.vehicleType = QStringLiteral("HTTP");
    // Times are counted back from the moment apply() runs, so the ages shown start at 3 hours, 2
    // days and 40 seconds whenever the gallery is opened.
    airport.updateAt = now.addSecs(-3 * 3600);
    // The first three figures are 12, 50 and 200 GiB in bytes.
    airport.subscriptionInfo =
        SubscriptionInfo{12'884'901'888, 53'687'091'200, 214'748'364'800, 1'798'761'600};
    // Starts as a copy and so shares the path, type and vehicle of the first provider. The
    // subscription has to be cleared explicitly, or both entries would show the same one.
    ExternalProvider backup = airport;
    backup.name = QStringLiteral("Backup nodes");
    backup.count = 6;
    backup.subscriptionInfo.reset();
    backup.updateAt = now.addDays(-2);
    ExternalProvider rules;
    rules.name = QStringLiteral("reject-list");
    rules.type = QStringLiteral("Rule");
    rules.path = QStringLiteral("rules/reject.yaml");
    rules.count = 1834;
    rules.vehicleType = QStringLiteral("File");
    rules.updateAt = now.addSecs(-40);
    container.notifier(providersProvider)->setState({airport, backup, rules});
}

} // namespace app::proxies
