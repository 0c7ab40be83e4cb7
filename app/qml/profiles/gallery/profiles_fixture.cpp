/*
 * Fills the container's database with fixed sample data and replaces the profile commands by ones
 * that change nothing, so the profile screens can be shown without real content. apply() builds
 * the lists in memory according to m_empty, m_custom and m_type, marks one profile as current and
 * another as updating, swaps the commands, and then starts the database writes. readyChanged comes
 * only after the last write, so a screen that needs the data has to wait for it.
 */
#include "profiles/gallery/profiles_fixture.h"

#include "common/async/future.h"
#include "database/database.h"
#include "profiles/profiles_commands.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/qml/qml_container.h"

#include <QPointer>

namespace app::profiles {

namespace {

// Base of the sample ids. Each kind has its own offsets (profiles 0 to 3, rules 10 to 14, scripts
// 20 and 21, groups 30 to 32, custom rules 40 to 44), so they do not collide and links can name
// them.
constexpr int64_t kFirst = 7'100'000'000'000'000'001;

Profile sample(int64_t id, const QString& label, const QString& url, int order) {
    Profile profile;
    profile.id = id;
    profile.label = label;
    profile.url = url;
    profile.autoUpdateDuration = std::chrono::hours(24);
    profile.order = order;
    return profile;
}

Rule rule(int64_t id, const char* line) {
    return Rule::parse(QString::fromUtf8(line), id);
}

// A raw string, so the indentation here is the YAML's own and must stay. The names refer to each
// other: MATCH names the group Proxy, which lists "Hong Kong 01".
const char* const kPreview = R"(mixed-port: 7890
allow-lan: false
mode: rule
log-level: info
proxies:
  - name: "Hong Kong 01"
    type: ss
    server: hk01.example.net
    port: 443
    cipher: aes-128-gcm
    password: "sample"
proxy-groups:
  - name: Proxy
    type: select
    proxies: ["Hong Kong 01", DIRECT]
rules:
  - DOMAIN-SUFFIX,example.com,DIRECT
  - GEOIP,CN,DIRECT,no-resolve
  - MATCH,Proxy
)";

ProxyGroup group(int64_t id, const char* name, GroupType type, const char* order) {
    ProxyGroup g;
    g.profileId = kFirst;
    g.id = id;
    g.name = QString::fromUtf8(name);
    g.type = type;
    g.order = QString::fromUtf8(order);
    return g;
}

// The gallery's client: the preview shows a fixed configuration, and nothing is added, updated,
// stored or applied.
class GalleryProfilesCommands final : public ProfilesCommands {
public:
    QCoro::Task<void> addFromUrl(QString) override { co_return; }
    QCoro::Task<void> addFromFile() override { co_return; }
    QCoro::Task<void> addFromQrCode() override { co_return; }
    QCoro::Task<void> updateProfile(Profile, bool) override { co_return; }
    void putProfile(const Profile&) override {}
    QCoro::Task<void> deleteProfile(int64_t) override { co_return; }
    void applyCurrentProfile() override {}
    // Ignores the id, so each profile shows the same preview.
    QCoro::Task<QString> generatedConfig(int64_t) override {
        co_return QString::fromUtf8(kPreview);
    }
};

} // namespace

ProfilesFixture::ProfilesFixture(QObject* parent)
    : QObject(parent) {}

QString ProfilesFixture::firstId() const {
    // Text, because a JavaScript number holds integers exactly only up to 2^53, about 9.0e15, and
    // this id is about 7.1e18.
    return QString::number(kFirst);
}

void ProfilesFixture::apply() {
    ProviderContainer& container = qmlContainer();
    std::vector<Profile> profiles;
    std::vector<Rule> rules;
    std::vector<ProfileRuleLink> links;
    std::vector<Script> scripts;
    std::vector<ProxyGroup> groups;
    // With m_empty the lists stay empty and no profile is made current, but the commands are still
    // swapped and restore() still runs with the empty lists.
    if (!m_empty) {
        const QDateTime now = QDateTime::currentDateTime();
        Profile first = sample(kFirst, QStringLiteral("Lumeri Cloud"),
                               QStringLiteral("https://sub.example.com/lumeri?token=abc"), 0);
        first.lastUpdateDate = now.addSecs(-3 * 3600);
        // The casts come before the shifts because 3 << 30 is 3221225472, more than a 32-bit int
        // can hold. The values are 3, 41 and 200 GiB and a time 42 days ahead in seconds.
        first.subscriptionInfo =
            SubscriptionInfo{qint64(3) << 30, qint64(41) << 30, qint64(200) << 30,
                             now.addDays(42).toSecsSinceEpoch()};
        first.overwriteType = OverwriteType(m_type);
        Profile second = sample(kFirst + 1, QStringLiteral("Work (no usage data)"),
                                QStringLiteral("https://example.org/work.yaml"), 1);
        second.lastUpdateDate = now.addDays(-2);
        Profile third = sample(kFirst + 2, QStringLiteral("Local backup config"), QString(), 2);
        third.lastUpdateDate = now.addSecs(-20);
        Profile fourth = sample(kFirst + 3, QStringLiteral("Travel"),
                                QStringLiteral("https://example.net/travel"), 3);
        profiles = {first, second, third, fourth};
        rules = {rule(kFirst + 10, "DOMAIN-SUFFIX,example.com,DIRECT"),
                 rule(kFirst + 11, "GEOIP,CN,REJECT,no-resolve"),
                 rule(kFirst + 12, "DOMAIN-KEYWORD,video,Streaming"),
                 rule(kFirst + 13, "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"),
                 rule(kFirst + 14, "PROCESS-NAME,telegram,MATCH")};
        const QStringList keys{QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2")};
        for (int i = 0; i < 3; ++i) {
            links.push_back({kFirst, rules[size_t(i)].id, RuleScene::added, keys[i]});
        }
        // These two links name no profile, and their order keys start again at a0, apart from
        // those of the first profile.
        links.push_back({std::nullopt, rules[3].id, RuleScene::added, QStringLiteral("a0")});
        links.push_back({std::nullopt, rules[4].id, RuleScene::added, QStringLiteral("a1")});
        // rules[4] is linked a second time, as disabled for the first profile, so the data holds a
        // shared rule that one profile switches off. This link carries no order key.
        links.push_back({kFirst, rules[4].id, RuleScene::disabled, std::nullopt});
        Script ads = Script::create(QStringLiteral("Strip ads"));
        // A fixed id replaces the one create() gave, so the script has the same id in each run.
        ads.id = kFirst + 20;
        Script region = Script::create(QStringLiteral("Region groups"));
        region.id = kFirst + 21;
        scripts = {ads, region};
        if (m_custom) {
            ProxyGroup streaming = group(kFirst + 30, "Streaming", GroupType::Selector, "a0");
            streaming.proxies =
                QStringList{QStringLiteral("Auto select"), QStringLiteral("DIRECT")};
            streaming.icon = QStringLiteral("https://icons.example.com/streaming.svg");
            ProxyGroup autoSelect = group(kFirst + 31, "Auto select", GroupType::URLTest, "a1");
            autoSelect.includeAllProxies = true;
            autoSelect.url = QStringLiteral("https://www.gstatic.com/generate_204");
            autoSelect.interval = 300;
            autoSelect.lazy = true;
            ProxyGroup region = group(kFirst + 32, "Hong Kong", GroupType::Fallback, "a2");
            region.proxies = QStringList{QStringLiteral("HK 01"), QStringLiteral("REJECT")};
            groups = {streaming, autoSelect, region};
            // The targets Streaming and Auto select name groups above, while "Removed group" names
            // none, which gives the screen a rule with a missing target.
            const std::vector<Rule> custom = {
                rule(kFirst + 40, "DOMAIN-SUFFIX,netflix.com,Streaming"),
                rule(kFirst + 41, "GEOIP,CN,DIRECT,no-resolve"),
                rule(kFirst + 42, "DOMAIN-KEYWORD,ads,REJECT"),
                rule(kFirst + 43, "DOMAIN,old.example.com,Removed group"),
                rule(kFirst + 44, "MATCH,Auto select")};
            const QStringList customKeys{"a0", "a1", "a2", "a3", "a4"};
            for (size_t i = 0; i < custom.size(); ++i) {
                rules.push_back(custom[i]);
                links.push_back({kFirst, custom[i].id, RuleScene::custom, customKeys[int(i)]});
            }
        }
        // The empty listeners are there for their subscriptions, taken before the values below are
        // set and kept in m_holds so the providers stay listened to.
        m_holds.push_back(
            container.listen(currentProfileIdProvider,
                             [](const std::optional<int64_t>&, const std::optional<int64_t>&) {}));
        m_holds.push_back(container.listen(isUpdatingProvider(profiles[3].updatingKey()),
                                           [](const bool&, const bool&) {}));
        container.notifier(currentProfileIdProvider)->setState(kFirst);
        container.notifier(updatingKeysProvider)->set(profiles[3].updatingKey(), true);
    }
    setProfilesCommands(std::make_shared<GalleryProfilesCommands>());
    Database* db = container.read(databaseProvider);
    QPointer<ProfilesFixture> self(this);
    // The lists are passed by value into the coroutine's frame, because apply() can return and end
    // its locals while the writes still wait.
    runUnawaited([](QPointer<ProfilesFixture> self, Database* db, std::vector<Profile> profiles,
                    std::vector<Script> scripts, std::vector<Rule> rules,
                    std::vector<ProfileRuleLink> links, std::vector<ProxyGroup> groups,
                    bool custom) -> QCoro::Task<void> {
        auto writing = db->restore(profiles, scripts, rules, links, groups, true);
        co_await std::move(writing);
        if (custom) {
            for (const char* url : {"https://icons.example.com/streaming.svg",
                                    "https://icons.example.com/games.png"}) {
                auto recording = db->iconRecordsDao().put(QString::fromUtf8(url));
                co_await std::move(recording);
            }
        }
        // The writes go on even when the fixture is gone; only the ready flag and its signal are
        // then left out.
        if (self) {
            self->m_ready = true;
            emit self->readyChanged();
        }
    }(self, db, profiles, scripts, rules, links, groups, m_custom));
}

} // namespace app::profiles
