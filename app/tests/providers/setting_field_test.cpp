// The settings fields by key: every key writes its own field of Config and nothing else, an
// equal value tells nobody, and the QML element follows its one field. The typed properties of
// SettingValues take the same road: each writes what its key writes and tells only its own signal.

#include "common/data/json.h"
#include "providers/config/settings.h"
#include "providers/overrides.h"
#include "providers/qml/qml_container.h"
#include "providers/qml/setting_field.h"
#include "providers/qml/setting_values.h"

#include <QDir>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>

namespace app {
namespace {

// The leaves of a JSON document by path ("patchClashConfig/dns/listen", arrays by index).
void flatten(const Json& j, const std::string& path, std::map<std::string, Json>& out) {
    // Empty objects and arrays fall through to the last branch and count as leaves themselves;
    // otherwise clearing a list would leave no trace of the list. Each level adds a slash before
    // its key, so starting from an empty path {"dns": {"listen": "x"}} gives "/dns/listen".
    if (j.is_object() && !j.empty()) {
        for (const auto& [key, value] : j.items()) {
            flatten(value, path + "/" + key, out);
        }
    } else if (j.is_array() && !j.empty()) {
        for (size_t i = 0; i < j.size(); ++i) {
            flatten(j[i], path + "/" + std::to_string(i), out);
        }
    } else {
        out[path] = j;
    }
}

// The paths whose leaves differ between two documents.
std::vector<std::string> changedPaths(const Json& before, const Json& after) {
    // The first pass finds leaves that were removed or changed, the second those that were added.
    // A list going from ["x"] to [] at "/l" therefore reports "/l/0" as gone and "/l" as new, and
    // both begin with the path of the list.
    std::map<std::string, Json> a;
    std::map<std::string, Json> b;
    flatten(before, "", a);
    flatten(after, "", b);
    std::vector<std::string> changed;
    for (const auto& [path, value] : a) {
        const auto other = b.find(path);
        if (other == b.end() || other->second != value) {
            changed.push_back(path);
        }
    }
    for (const auto& [path, value] : b) {
        if (!a.contains(path)) {
            changed.push_back(path);
        }
    }
    return changed;
}

// Wraps the items as one QVariantList inside a QVariant. An empty list({}) is thus a real, empty
// list, which differs from an invalid QVariant(), and a nested list stays a single item of the
// outer one.
QVariant list(std::initializer_list<QVariant> items) {
    return QVariantList(items);
}

// One row per setting key. The path is compared as a prefix, because a list value lands in leaves
// below it, such as "/networkProps/bypassDomain/0". The next value must be one that the field
// accepts, in the form that QML would hand over: enumerations by name, maps as lists of two-item
// lists.
struct FieldCase {
    const char* key;
    QVariant next;          // a value other than the default
    const char* configPath; // where it lands in the stored document
};

// Every key of the table, each with a value that differs from the default.
const std::vector<FieldCase>& fieldCases() {
    // Rows stand in the order of settingFieldKeys(), since TheCasesCoverEveryKey compares the two
    // lists item by item. A new key needs its row at the same position, and its value must differ
    // from the default or the write tests would see no change.
    static const std::vector<FieldCase> cases{
        {"app.locale", QStringLiteral("zh_CN"), "/appSettingProps/locale"},
        {"app.onlyStatisticsProxy", true, "/appSettingProps/onlyStatisticsProxy"},
        {"app.autoLaunch", true, "/appSettingProps/autoLaunch"},
        {"app.silentLaunch", true, "/appSettingProps/silentLaunch"},
        {"app.autoRun", true, "/appSettingProps/autoRun"},
        {"app.openLogs", true, "/appSettingProps/openLogs"},
        {"app.closeConnections", false, "/appSettingProps/closeConnections"},
        {"app.testUrl", QStringLiteral("ftp://127.0.0.1/x"), "/appSettingProps/testUrl"},
        {"app.isAnimateToPage", false, "/appSettingProps/isAnimateToPage"},
        {"app.autoCheckUpdate", false, "/appSettingProps/autoCheckUpdate"},
        {"app.minimizeOnExit", false, "/appSettingProps/minimizeOnExit"},
        {"app.developerMode", true, "/appSettingProps/developerMode"},
        {"app.restoreStrategy", QStringLiteral("override"), "/appSettingProps/restoreStrategy"},
        {"app.customUserAgent", QStringLiteral("ua/1"), "/appSettingProps/customUserAgent"},
        {"network.systemProxy", false, "/networkProps/systemProxy"},
        {"network.bypassDomain", list({QStringLiteral("a.lan")}), "/networkProps/bypassDomain"},
        {"network.appendSystemDns", true, "/networkProps/appendSystemDns"},
        {"network.routeMode", QStringLiteral("bypassPrivate"), "/networkProps/routeMode"},
        {"vpn.enable", false, "/vpnProps/enable"},
        {"vpn.systemProxy", false, "/vpnProps/systemProxy"},
        {"core.mixedPort", 7891, "/patchClashConfig/mixed-port"},
        {"core.port", 7892, "/patchClashConfig/port"},
        {"core.socksPort", 7893, "/patchClashConfig/socks-port"},
        {"core.redirPort", 7894, "/patchClashConfig/redir-port"},
        {"core.tproxyPort", 7895, "/patchClashConfig/tproxy-port"},
        {"core.mode", QStringLiteral("global"), "/patchClashConfig/mode"},
        {"core.allowLan", true, "/patchClashConfig/allow-lan"},
        {"core.logLevel", QStringLiteral("debug"), "/patchClashConfig/log-level"},
        {"core.ipv6", true, "/patchClashConfig/ipv6"},
        {"core.findProcessMode", false, "/patchClashConfig/find-process-mode"},
        {"core.keepAliveInterval", -3, "/patchClashConfig/keep-alive-interval"},
        {"core.unifiedDelay", false, "/patchClashConfig/unified-delay"},
        {"core.tcpConcurrent", false, "/patchClashConfig/tcp-concurrent"},
        {"core.geodataLoader", false, "/patchClashConfig/geodata-loader"},
        {"core.globalUa", QStringLiteral("ua/2"), "/patchClashConfig/global-ua"},
        {"core.externalController", true, "/patchClashConfig/external-controller"},
        {"core.hosts", list({list({QStringLiteral("a.lan"), QStringLiteral("10.0.0.2")})}),
         "/patchClashConfig/hosts"},
        {"core.geoAutoUpdate", true, "/patchClashConfig/geo-auto-update"},
        {"core.geoUpdateInterval", 12, "/patchClashConfig/geo-update-interval"},
        {"tun.enable", true, "/patchClashConfig/tun/enable"},
        {"tun.stack", QStringLiteral("gvisor"), "/patchClashConfig/tun/stack"},
        {"dns.enable", false, "/patchClashConfig/dns/enable"},
        {"dns.listen", QStringLiteral(" "), "/patchClashConfig/dns/listen"},
        {"dns.preferH3", true, "/patchClashConfig/dns/prefer-h3"},
        {"dns.useHosts", false, "/patchClashConfig/dns/use-hosts"},
        {"dns.useSystemHosts", false, "/patchClashConfig/dns/use-system-hosts"},
        {"dns.respectRules", true, "/patchClashConfig/dns/respect-rules"},
        {"dns.ipv6", true, "/patchClashConfig/dns/ipv6"},
        {"dns.defaultNameserver", list({}), "/patchClashConfig/dns/default-nameserver"},
        {"dns.enhancedMode", QStringLiteral("redirHost"), "/patchClashConfig/dns/enhanced-mode"},
        {"dns.fakeIpRange", QStringLiteral("198.19.0.1/16"), "/patchClashConfig/dns/fake-ip-range"},
        {"dns.fakeIpFilter", list({QStringLiteral("*.lan")}),
         "/patchClashConfig/dns/fake-ip-filter"},
        {"dns.nameserverPolicy", list({}), "/patchClashConfig/dns/nameserver-policy"},
        {"dns.nameserver", list({QStringLiteral("tls://10.0.0.1")}),
         "/patchClashConfig/dns/nameserver"},
        {"dns.fallback", list({}), "/patchClashConfig/dns/fallback"},
        {"dns.proxyServerNameserver", list({QStringLiteral("10.0.0.1")}),
         "/patchClashConfig/dns/proxy-server-nameserver"},
        {"dns.fallbackFilter.geoip", false, "/patchClashConfig/dns/fallback-filter/geoip"},
        {"dns.fallbackFilter.geoipCode", QStringLiteral("JP"),
         "/patchClashConfig/dns/fallback-filter/geoip-code"},
        {"dns.fallbackFilter.geosite", list({QStringLiteral("cn")}),
         "/patchClashConfig/dns/fallback-filter/geosite"},
        {"dns.fallbackFilter.ipcidr", list({}), "/patchClashConfig/dns/fallback-filter/ipcidr"},
        {"dns.fallbackFilter.domain", list({}), "/patchClashConfig/dns/fallback-filter/domain"},
        {"overrideDns", true, "/overrideDns"},
        {"excludeSSIDs", list({QStringLiteral("home"), QStringLiteral(" ")}), "/excludeSSIDs"},
        {"theme.primaryColor", QVariant::fromValue(nullptr), "/themeProps/primaryColor"},
        {"theme.primaryColors", list({0xFF006DCFLL}), "/themeProps/primaryColors"},
        {"theme.themeMode", QStringLiteral("dark"), "/themeProps/themeMode"},
        {"theme.schemeVariant", QStringLiteral("vibrant"), "/themeProps/schemeVariant"},
        {"theme.pureBlack", true, "/themeProps/pureBlack"},
        {"theme.textScale.enable", true, "/themeProps/textScale/enable"},
        {"theme.textScale.scale", 1.4, "/themeProps/textScale/scale"},
    };
    return cases;
}

// Starts from a default Config every time, so a write made in one case cannot shift the starting
// values of the next.
std::unique_ptr<ProviderContainer> makeContainer() {
    return std::make_unique<ProviderContainer>(buildConfigOverrides(Config{}));
}

// Returns the whole configuration as a JSON value of its own, so a result kept from before a write
// serves as the snapshot to compare with.
Json documentOf(ProviderContainer& c) {
    return toJsonValue(c.read(configProvider));
}

TEST(SettingFields, TheCasesCoverEveryKey) {
    QStringList covered;
    for (const FieldCase& c : fieldCases()) {
        covered.append(QString::fromUtf8(c.key));
    }
    // This compares order as well as content: a missing key, a key listed twice and a swapped pair
    // all fail here.
    EXPECT_EQ(covered, settingFieldKeys());
}

TEST(SettingFields, AWriteChangesItsFieldAloneAndTellsOnlyItsOwnWatchers) {
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.key);
        // Each case gets a fresh container, so the field still holds its default when the case
        // begins. The elements are declared after it and therefore go before it, as they refer to
        // it.
        auto container = makeContainer();
        // One element per key, each counting its notifications.
        std::vector<std::unique_ptr<SettingField>> fields;
        // Filled on the first notification of a key, so keys that were never told are absent.
        // Comparing the whole map with {{key, 1}} then shows in one step that the right element
        // was told once and that no other was told.
        std::map<QString, int> told;
        for (const QString& key : settingFieldKeys()) {
            fields.push_back(std::make_unique<SettingField>(*container, key));
            // The key is captured by value because the loop variable is gone by the time the
            // signal fires.
            QObject::connect(fields.back().get(), &SettingField::valueChanged,
                             [&told, key] { ++told[key]; });
        }
        const QString key = QString::fromUtf8(c.key);
        const Json before = documentOf(*container);
        const QVariant old = readSettingField(*container, key);

        // The value it already has: no change, nobody told.
        ASSERT_TRUE(writeSettingField(*container, key, old));
        EXPECT_EQ(documentOf(*container), before);
        EXPECT_TRUE(told.empty());

        ASSERT_TRUE(writeSettingField(*container, key, c.next));
        const auto changed = changedPaths(before, documentOf(*container));
        // Without this check the loop below would pass over an empty list and prove nothing.
        ASSERT_FALSE(changed.empty());
        for (const std::string& path : changed) {
            // A list write can change several leaves. For the excludeSSIDs case the new leaves
            // "/excludeSSIDs/0" and "/excludeSSIDs/1" both begin with the path of the case.
            EXPECT_TRUE(path.starts_with(c.configPath)) << path;
        }
        EXPECT_EQ(told, (std::map<QString, int>{{key, 1}}));
        // What is read back is used for the next write, which shows that the read form is accepted
        // by the write and stores the same value again.
        const QVariant now = readSettingField(*container, key);
        EXPECT_NE(now, old);

        // Written again as read back: still no change.
        told.clear();
        ASSERT_TRUE(writeSettingField(*container, key, now));
        EXPECT_TRUE(told.empty());
    }
}

TEST(SettingFields, ValuesThatDoNotFitTheFieldWriteNothing) {
    struct Refused {
        const char* key;
        QVariant value;
    };
    // Wrong types are refused rather than converted: the text "7890" is no number, 1 is no
    // boolean, and an invalid variant is no text. Lists are checked down to their items, so a
    // number among domain names or a policy entry without its second half refuses the whole value.
    const Refused refused[] = {
        {"core.mixedPort", QStringLiteral("7890")},
        {"core.mixedPort", 1.5},
        {"core.allowLan", 1},
        {"dns.listen", QVariant()},
        {"dns.enhancedMode", QStringLiteral("fake-ip")},
        {"dns.nameserverPolicy", list({list({QStringLiteral("only a key")})})},
        {"network.bypassDomain", list({1})},
        {"core.findProcessMode", QStringLiteral("always")},
        {"no.such.key", true},
        // Outside the declared range of a port.
        {"core.mixedPort", 65536},
        {"core.socksPort", -1},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.key);
        auto container = makeContainer();
        const Json before = documentOf(*container);
        // The return value reports the refusal, and the unchanged document shows that no part of
        // the value was stored before it was refused.
        EXPECT_FALSE(writeSettingField(*container, QString::fromUtf8(r.key), r.value));
        EXPECT_EQ(documentOf(*container), before);
    }
}

TEST(SettingFields, EachDeclaredDefaultIsTheRecordsOwn) {
    auto container = makeContainer();
    for (const QString& key : settingFieldKeys()) {
        // A default is declared with the field and also stands in the record, so the two can drift
        // apart when one is edited; this ties them together for every key.
        EXPECT_EQ(settingFieldDefault(key), readSettingField(*container, key)) << key.toStdString();
    }
    // An unknown key answers with an invalid variant, which a caller can tell apart from a valid
    // variant holding null.
    EXPECT_FALSE(settingFieldDefault(QStringLiteral("no.such.key")).isValid());
}

TEST(SettingFields, APortTakesBothEndsOfItsRange) {
    // These are the last accepted numbers: -1 and 65536 are refused in the test above. Passing
    // qint64 also shows that a 64-bit variant fits the field, where the case table passes int.
    for (const qint64 port : {qint64(0), qint64(65535)}) {
        auto container = makeContainer();
        ASSERT_TRUE(writeSettingField(*container, QStringLiteral("core.port"), port));
        EXPECT_EQ(container->read(patchClashConfigProvider).port, port);
    }
}

TEST(SettingFields, EnumerationSwitchesWriteTheirOnAndOffValues) {
    auto container = makeContainer();
    // Reads the record anew on each call, so every expectation below sees the state after the
    // latest write. The reference extends the life of the lambda it is bound to.
    const auto& core = [&]() -> const PatchClashConfig& {
        return container->read(patchClashConfigProvider);
    };
    EXPECT_EQ(readSettingField(*container, "core.findProcessMode"), QVariant(true));
    // The field is a boolean to its users but an enumeration in the record, so false has to be
    // mapped to the value that means off: off here, standard for the geodata loader.
    writeSettingField(*container, "core.findProcessMode", false);
    EXPECT_EQ(core().findProcessMode, FindProcessMode::off);
    writeSettingField(*container, "core.geodataLoader", false);
    EXPECT_EQ(core().geodataLoader, GeodataLoader::standard);
    writeSettingField(*container, "core.externalController", true);
    EXPECT_EQ(core().externalController, ExternalControllerStatus::open);
    // The stored document holds an address text for this switch, neither a boolean nor the name of
    // the enumeration value, so the JSON form is checked apart from the record.
    EXPECT_EQ(toJsonValue(core())["external-controller"], "127.0.0.1:9090");
    writeSettingField(*container, "core.externalController", false);
    EXPECT_EQ(toJsonValue(core())["external-controller"], "");
}

TEST(SettingFields, OptionalFieldsReadNullAndStoreNoneForNull) {
    auto container = makeContainer();
    EXPECT_TRUE(readSettingField(*container, "core.globalUa").isNull());
    writeSettingField(*container, "core.globalUa", QStringLiteral("ua"));
    EXPECT_EQ(container->read(patchClashConfigProvider).globalUa, QStringLiteral("ua"));
    // A variant made from nullptr is valid and null, which is how a JavaScript null arrives. It is
    // stored as no value here, while the invalid QVariant() given to dns.listen is refused.
    writeSettingField(*container, "core.globalUa", QVariant::fromValue(nullptr));
    EXPECT_EQ(container->read(patchClashConfigProvider).globalUa, std::nullopt);
}

// The aliases expose the values of the inner elements to C++ by name. The counter goes up with
// each change signal of the listen element, and the two functions return the result of write so
// that the test can check it.
const char* const kFieldScreen = R"(
import QtQuick
import Lumeri.State 1.0

Item {
    property int listenNotifications: 0
    property alias listen: listenField.value
    property alias policy: policyField.value
    SettingField { id: listenField; key: "dns.listen"; onValueChanged: listenNotifications++ }
    SettingField { id: policyField; key: "dns.nameserverPolicy" }
    function writeListen(text) { return listenField.write(text) }
    function writePolicy() { return policyField.write([["a.lan", "10.0.0.1"], ["b.lan", "10.0.0.1"]]) }
}
)";

TEST(SettingFields, TheQmlElementFollowsItsFieldAndWritesFromJavaScript) {
    auto container = makeContainer();
    // The QML engine constructs the elements itself and cannot pass them a container as the C++
    // tests do, so the container is set here before the component is created.
    setQmlContainer(container.get());
    registerStateTypes();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The source is given inline; the URL just serves as the base address and name of the
    // component, and no file has to exist there.
    component.setData(kFieldScreen,
                      QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/fields.qml")));
    std::unique_ptr<QObject> screen(component.create());
    ASSERT_TRUE(screen) << component.errorString().toStdString();
    // The element has its value as soon as it is created, without waiting for a first change.
    EXPECT_EQ(screen->property("listen").toString(), Dns{}.listen);

    // Another DNS field changes: the listen field stays quiet.
    container->notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
        c.dns.ipv6 = true;
        return c;
    });
    EXPECT_EQ(screen->property("listenNotifications").toInt(), 0);

    QVariant ok;
    // Functions in QML without declared types take and return QVariant, so both the argument and
    // the result must be declared as QVariant for the call to match.
    QMetaObject::invokeMethod(screen.get(), "writeListen", Q_RETURN_ARG(QVariant, ok),
                              Q_ARG(QVariant, QStringLiteral("127.0.0.1:53")));
    EXPECT_TRUE(ok.toBool());
    EXPECT_EQ(container->read(patchClashConfigProvider).dns.listen, "127.0.0.1:53");
    // The earlier change of ipv6 replaced the same record without raising the counter, so this one
    // notification comes from the write alone.
    EXPECT_EQ(screen->property("listenNotifications").toInt(), 1);

    QMetaObject::invokeMethod(screen.get(), "writePolicy", Q_RETURN_ARG(QVariant, ok));
    EXPECT_TRUE(ok.toBool());
    const auto& policy = container->read(patchClashConfigProvider).dns.nameserverPolicy;
    // The script passes an array of two-item arrays; it arrives as a map with one entry per pair,
    // even though both pairs hold the same value.
    ASSERT_EQ(policy.size(), 2u);
    EXPECT_EQ(policy.value("b.lan"), "10.0.0.1");
    // The elements go while their container is still set and alive; after that the shared pointer
    // is cleared, so it does not outlast the container of this test.
    screen.reset();
    setQmlContainer(nullptr);
}

// The typed property of a key: "dns.fallbackFilter.geoip" -> dnsFallbackFilterGeoip.
QByteArray propertyOf(const QString& key) {
    const QStringList parts = key.split(QLatin1Char('.'));
    QString name = parts.first();
    // Starts at 1 because the first part keeps its lower case. A later part has just its first
    // letter raised and the rest kept, so "fallbackFilter" becomes "FallbackFilter"; a key without
    // a dot, such as "overrideDns", comes out unchanged.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        name += parts[i].left(1).toUpper() + parts[i].mid(1);
    }
    return name.toUtf8();
}

TEST(SettingValues, EveryKeyIsOneTypedPropertyWithASignalOfItsOwn) {
    const QMetaObject& meta = SettingValues::staticMetaObject;
    QList<QByteArray> names;
    // Starting at propertyOffset() skips the inherited properties, such as objectName of QObject,
    // which have no setting key.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        names.append(property.name());
        EXPECT_TRUE(property.isWritable()) << property.name();
        // The signal name must follow the property name exactly: the write test counts signals per
        // property, and QML handlers such as onCoreMixedPortChanged are found by it.
        EXPECT_EQ(property.notifySignal().name(), QByteArray(property.name()) + "Changed");
    }
    QList<QByteArray> expected;
    for (const QString& key : settingFieldKeys()) {
        expected.append(propertyOf(key));
    }
    // The comparison includes order, so properties have to be declared in the order of the keys; a
    // new setting needs both, at matching positions.
    EXPECT_EQ(names, expected);
    // Typed as the screens use them, not as a variant, where the field cannot hold none.
    // A whole number is a JavaScript number.
    EXPECT_EQ(meta.property(meta.indexOfProperty("coreMixedPort")).metaType(),
              QMetaType::fromType<double>());
    EXPECT_EQ(meta.property(meta.indexOfProperty("coreIpv6")).metaType(),
              QMetaType::fromType<bool>());
    EXPECT_EQ(meta.property(meta.indexOfProperty("dnsListen")).metaType(),
              QMetaType::fromType<QString>());
    EXPECT_EQ(meta.property(meta.indexOfProperty("dnsNameserver")).metaType(),
              QMetaType::fromType<QStringList>());
    // An enumeration in the record, but a switch on screen, so the property is a boolean like the
    // value of its key.
    EXPECT_EQ(meta.property(meta.indexOfProperty("coreFindProcessMode")).metaType(),
              QMetaType::fromType<bool>());
}

TEST(SettingValues, ReadTheDeclaredDefaults) {
    auto container = makeContainer();
    SettingValues values(*container);
    for (const QString& key : settingFieldKeys()) {
        // Whole numbers are doubles here, whatever numeric type the default has; QVariant compares
        // numeric types by value, so 7890.0 equals 7890.
        EXPECT_EQ(values.property(propertyOf(key)), settingFieldDefault(key)) << key.toStdString();
    }
}

TEST(SettingValues, AWriteStoresWhatItsKeyStoresAndTellsOnlyItsOwnSignal) {
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        // The same value is written by key into one container and through the property into
        // another. Comparing the two documents then shows that both ways store the same thing,
        // without repeating the expected JSON.
        auto byKey = makeContainer();
        ASSERT_TRUE(writeSettingField(*byKey, key, c.next));

        auto container = makeContainer();
        SettingValues values(*container);
        // One spy per property's own signal.
        std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> spies;
        const QMetaObject& meta = SettingValues::staticMetaObject;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            spies.emplace_back(
                meta.property(i).name(),
                std::make_unique<QSignalSpy>(&values, meta.property(i).notifySignal()));
        }
        // Leaves out signals that never fired, so comparing with a map of one entry also shows
        // that all other properties stayed quiet.
        const auto told = [&spies] {
            std::map<QByteArray, int> out;
            for (const auto& [name, spy] : spies) {
                if (spy->count() > 0) {
                    out[name] = int(spy->count());
                }
            }
            return out;
        };
        const Json before = documentOf(*container);
        // The value it already has: no change, nobody told.
        ASSERT_TRUE(values.setProperty(propertyOf(key), values.property(propertyOf(key))));
        EXPECT_EQ(documentOf(*container), before);
        EXPECT_TRUE(told().empty());

        // The variant is converted to the type of the property before the setter sees it: the int
        // 7891 for a port reaches it as the double 7891.0.
        ASSERT_TRUE(values.setProperty(propertyOf(key), c.next));
        EXPECT_EQ(documentOf(*container), documentOf(*byKey));
        // Two writes that both did nothing would also give equal documents; this rules that out.
        EXPECT_NE(documentOf(*container), before);
        EXPECT_EQ(told(), (std::map<QByteArray, int>{{propertyOf(key), 1}}));
        EXPECT_EQ(values.property(propertyOf(key)), readSettingField(*byKey, key));
    }
}

TEST(SettingValues, ValuesThatDoNotFitTheFieldStoreNothing) {
    auto container = makeContainer();
    SettingValues values(*container);
    const Json before = documentOf(*container);
    // Nothing is reported back by these calls as used here, so the document compared after them is
    // the evidence. The calls share one container, and a single accepted value would show up in
    // that comparison.
    values.setCoreMixedPort(65536);
    values.setCoreSocksPort(-1);
    // The parameter is a double, so fractions and infinity pass the C++ types and must be refused
    // by the field, which holds a whole number.
    values.setCoreKeepAliveInterval(1.5);
    values.setCoreGeoUpdateInterval(std::numeric_limits<double>::infinity());
    values.setDnsEnhancedMode(QStringLiteral("fake-ip"));
    values.setCoreMode(QString());
    // The outer braces build the list parameter and the inner list is one policy entry, which
    // lacks its second half.
    values.setDnsNameserverPolicy({list({QStringLiteral("only a key")})});
    values.setThemePrimaryColors({QStringLiteral("blue")});
    // This property takes a variant, so the compiler lets a number through and the check for text
    // has to happen at run time.
    values.setAppLocale(QVariant(3));
    // The scale does take fractions such as 1.4, but NaN is refused. It is unequal even to itself,
    // so a stored NaN would look like a change at every comparison.
    values.setThemeTextScaleScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(documentOf(*container), before);
    // Both ends of a port's range are taken.
    values.setCorePort(65535);
    values.setCoreSocksPort(0);
    EXPECT_EQ(container->read(patchClashConfigProvider).port, 65535);
}

// SettingValues is used by its type name without creating an element. The two readonly properties
// are bindings that follow the settings, while Connections counts the signal itself, so the test
// can tell a changed value from a notification.
const char* const kTypedScreen = R"(
import QtQuick
import Lumeri.State 1.0

Item {
    property int portNotifications: 0
    readonly property int port: SettingValues.coreMixedPort
    readonly property bool ipv6: SettingValues.coreIpv6
    Connections {
        target: SettingValues
        function onCoreMixedPortChanged() { portNotifications++ }
    }
    function writePort(port) { SettingValues.coreMixedPort = port }
    function writeHosts() { SettingValues.coreHosts = [["a.lan", "10.0.0.1"]] }
    function clearUa() { SettingValues.coreGlobalUa = null }
}
)";

TEST(SettingValues, TheScreensBindToThePropertiesAndWriteThemFromJavaScript) {
    auto container = makeContainer();
    setQmlContainer(container.get());
    registerStateTypes();
    {
        // The inner block destroys the screen, the component and the engine, in that order, before
        // the shared container pointer is cleared below.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kTypedScreen,
                          QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/typed.qml")));
        std::unique_ptr<QObject> screen(component.create());
        ASSERT_TRUE(screen) << component.errorString().toStdString();
        EXPECT_EQ(screen->property("port").toInt(), 7890);

        // Another field of the same record: the port's signal stays quiet.
        container->notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
            c.ipv6 = true;
            c.globalUa = QStringLiteral("ua");
            return c;
        });
        // The binding was evaluated again by the change of ipv6, so the quiet port counter that
        // follows is not due to a missed update.
        EXPECT_TRUE(screen->property("ipv6").toBool());
        EXPECT_EQ(screen->property("portNotifications").toInt(), 0);

        QMetaObject::invokeMethod(screen.get(), "writePort", Q_ARG(QVariant, 8080));
        EXPECT_EQ(container->read(patchClashConfigProvider).mixedPort, 8080);
        EXPECT_EQ(screen->property("port").toInt(), 8080);
        EXPECT_EQ(screen->property("portNotifications").toInt(), 1);
        // 70000 is outside the range of a port, so the assignment from JavaScript stores nothing
        // and the record keeps the 8080 written just before.
        QMetaObject::invokeMethod(screen.get(), "writePort", Q_ARG(QVariant, 70000));
        EXPECT_EQ(container->read(patchClashConfigProvider).mixedPort, 8080);

        // Assigning the nested array to the property goes through the same conversion into a map
        // as writing the key does.
        QMetaObject::invokeMethod(screen.get(), "writeHosts");
        EXPECT_EQ(container->read(patchClashConfigProvider).hosts.value("a.lan"), "10.0.0.1");
        // The update above set this text to "ua", so finding no value afterwards shows that the
        // JavaScript null really cleared it.
        QMetaObject::invokeMethod(screen.get(), "clearUa");
        EXPECT_EQ(container->read(patchClashConfigProvider).globalUa, std::nullopt);
    }
    setQmlContainer(nullptr);
}

} // namespace
} // namespace app
