/*
 * Covers the values a running session produces: log lines, traffic counters, connections, proxy
 * groups, address lookups and results. Most tests feed JSON to recordFromJson, check the defaults,
 * conversions and exact error texts, and then check the strings or selections derived from the
 * record. The last two build a state in memory and change its keywords and query step by step,
 * reading list() again after each change. The current language is shared by the whole process, so
 * the test that switches it must put English back, because other tests compare English unit texts.
 */
#include "models/runtime.h"

#include "l10n/app_localizations.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// A log line gets its time when it is read, not from the JSON. The input carries a date in 2019
// which must be ignored.
TEST(Log, ReadLinesAreStampedWhenRead) {
    const Log old = recordFromJson<Log>(Json::parse(
        R"({"LogLevel": "warning", "Payload": "dial failed", "dateTime": "2019-01-01 00:00:00"})"));
    EXPECT_EQ(old.logLevel, LogLevel::warning);
    EXPECT_EQ(old.payload, u"dial failed");
    // Parsing with the exact pattern checks the format and gives a time to compare with the clock.
    const QDateTime stamped =
        QDateTime::fromString(old.dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(stamped.isValid()) << old.dateTime.toStdString();
    // Allows a few seconds between reading and checking, while still ruling out the 2019 value.
    EXPECT_LT(std::abs(stamped.secsTo(QDateTime::currentDateTime())), 5);

    // Missing keys fall back to info and an empty payload, but a level that is present and unknown
    // is an error; it does not fall back.
    const Log empty = recordFromJson<Log>(Json::object());
    EXPECT_EQ(empty.logLevel, LogLevel::info);
    EXPECT_EQ(empty.payload, QString());
    EXPECT_THROW(recordFromJson<Log>(Json::parse(R"({"LogLevel": "trace"})")), JsonReadError);

    const Log line = Log::app(u"started"_qs);
    // "yyyy-MM-dd HH:mm:ss" is 10 characters of date, a space and 8 of time, 19 in all.
    EXPECT_EQ(line.dateTime.size(), 19);
    const Json written = toJson(line);
    EXPECT_EQ(written["dateTime"], line.dateTime.toStdString());
    // The time is written out, yet reading it back stamps the line anew. That is why only level
    // and payload are compared: a check on dateTime would fail whenever a second passes in
    // between.
    const Log again = recordFromJson<Log>(written);
    EXPECT_EQ(again.logLevel, line.logLevel);
    EXPECT_EQ(again.payload, line.payload);
}

// Amounts are doubles, so fractions survive reading, while a number sent as a string is refused.
TEST(Traffic, NumbersAsReceivedAndTheirTexts) {
    EXPECT_EQ(recordFromJson<Traffic>(Json::object()), (Traffic{0, 0}));
    EXPECT_EQ(recordFromJson<Traffic>(Json::parse(R"({"up": 1.5})")).up, 1.5);
    EXPECT_THROW(recordFromJson<Traffic>(Json::parse(R"({"up": "1"})")), JsonReadError);
    // A whole double is written without a decimal point, and the keys follow the order up, down
    // instead of the alphabet.
    EXPECT_EQ(toJson(Traffic{2048, 1.5}).dump(), R"({"up":2048,"down":1.5})");

    // The unit is chosen before rounding. 1023.96 is below 1024 and stays in bytes, then rounds to
    // one decimal as 1024.0 and loses the zero, giving "1024B" and not "1KB". TB is the last step:
    // 1024 times 1024^4 bytes has no larger unit to move to and shows as "1024TB".
    const std::pair<double, const char*> shown[] = {
        {0, "0B"},       {500, "500B"},    {1000, "1000B"},    {1024, "1KB"},
        {1536, "1.5KB"}, {2097152, "2MB"}, {1023.96, "1024B"}, {1099511627776.0 * 1024, "1024TB"},
    };
    for (const auto& [bytes, text] : shown) {
        EXPECT_EQ(trafficText(bytes), QString::fromUtf8(text)) << bytes;
    }
    EXPECT_EQ(trafficShow(1536), (TrafficShow{u"1.5"_qs, u"KB"_qs}));
    const Traffic sample{1024, 2097152};
    // The speed is the sum of both directions: 1024 + 2097152 = 2098176.
    EXPECT_EQ(sample.speed(), 2098176);
    EXPECT_EQ(sample.speedText(), u"↑ 1KB/s   ↓ 2MB/s");
    EXPECT_EQ(sample.desc(), u"1KB ↑ 2MB ↓");
}

// The units and the rate are written as the language writes them.
TEST(Traffic, UnitsAndRatesInTheCurrentLanguage) {
    const struct {
        const char* locale;
        const char* zero;
        const char* rate;
    } cases[] = {
        {"en", "0B", "↑ 0B/s   ↓ 2MB/s"},
        {"ru", "0Б", "↑ 0Б/с   ↓ 2МБ/с"},
        {"ja", "0B", "↑ 0B/秒   ↓ 2MB/秒"},
        {"zh_CN", "0B", "↑ 0B/秒   ↓ 2MB/秒"},
    };
    for (const auto& c : cases) {
        // Switches the language for everything that runs afterwards; trafficText and speedText
        // take no locale and read the current one.
        AppLocalizations::load(Locale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(trafficText(0), QString::fromUtf8(c.zero)) << c.locale;
        EXPECT_EQ((Traffic{0, 2097152}).speedText(), QString::fromUtf8(c.rate)) << c.locale;
    }
    // Puts English back for the tests that follow. The checks above use EXPECT, which carries on
    // after a failure, so this line is still reached; a failing ASSERT would return before it.
    AppLocalizations::load(Locale(QStringLiteral("en")));
}

// Fills only the metadata that desc() and the connection filter need here; the rest keeps its
// defaults. An empty host stands for a connection known by address alone.
TrackerInfo connection(const QString& network, const QString& host, const QString& ip,
                       const QString& port) {
    TrackerInfo info;
    info.metadata.network = network;
    info.metadata.host = host;
    info.metadata.destinationIP = ip;
    info.metadata.destinationPort = port;
    return info;
}

// Reading is lenient about numbers and nulls but strict about types. An upload of 12.9 is cut to
// 12, not rounded to 13, and a null sourceGeoIP is accepted.
TEST(TrackerInfo, ReadingAndTexts) {
    const auto info = recordFromJson<TrackerInfo>(Json::parse(R"({
        "id": "c1", "upload": 12.9, "start": "2024-05-01T08:30:12.5+08:00",
        "metadata": {"network": "tcp", "dnsMode": "redir-host", "sourceGeoIP": null},
        "chains": ["DIRECT"], "rule": "Match", "rulePayload": ""})"));
    EXPECT_EQ(info.upload, 12);
    EXPECT_EQ(info.downloadSpeed, std::nullopt);
    EXPECT_EQ(info.metadata.dnsMode, DnsMode::redirHost);
    // An absent optional is written as an explicit null, so the key stays in the output.
    EXPECT_TRUE(toJson(info)["downloadSpeed"].is_null());

    // Each message starts with the path to the bad value, including list positions such as
    // sourceGeoIP[0], then states the problem. The dnsMode row shows that JSON uses the hyphenated
    // names: "fakeIp" is refused, "fake-ip" would be read.
    const std::pair<const char*, const char*> failures[] = {
        {R"({"id":"c","start":"2024-01-01","metadata":{},"chains":[],"rule":"r"})",
         "rulePayload: missing required value"},
        {R"({"id":"c","start":"later","metadata":{},"chains":[],"rule":"r","rulePayload":""})",
         "start: invalid date-time \"later\""},
        {R"({"id":"c","start":"2024-01-01","metadata":{"dnsMode":"fakeIp"},"chains":[],"rule":"r",
             "rulePayload":""})",
         "metadata.dnsMode: unknown value \"fakeIp\" (supported: \"normal\", \"fake-ip\", "
         "\"redir-host\", \"hosts\")"},
        {R"({"id":"c","start":"2024-01-01","metadata":{"sourceGeoIP":[1]},"chains":[],"rule":"r",
             "rulePayload":""})",
         "metadata.sourceGeoIP[0]: expected string, got number"},
        {R"({"id":"c","start":"2024-01-01","metadata":{"sourcePort":443},"chains":[],"rule":"r",
             "rulePayload":""})",
         "metadata.sourcePort: expected string, got number"},
    };
    for (const auto& [json, error] : failures) {
        // errorOf returns "<no error>" when nothing is thrown, so input that is accepted by
        // mistake shows up as a text mismatch.
        EXPECT_EQ(test::errorOf([&] { recordFromJson<TrackerInfo>(Json::parse(json)); }), error);
    }

    // A uid of 0 counts as unknown and is left out. The process name is trimmed, and with both
    // present the uid follows in parentheses.
    TrackerInfo p;
    p.metadata.uid = 501;
    EXPECT_EQ(p.progressText(), u"(501)");
    p.metadata.uid = 0;
    p.metadata.process = u"  chrome.exe "_qs;
    EXPECT_EQ(p.progressText(), u"chrome.exe");
    p.metadata.uid = 7;
    EXPECT_EQ(p.progressText(), u"chrome.exe (7)");

    EXPECT_EQ(connection(u"udp"_qs, {}, u"1.1.1.1"_qs, u"53"_qs).desc(), u"udp://1.1.1.1:53");
    EXPECT_EQ(connection(u"udp"_qs, {}, {}, u"53"_qs).desc(), u"udp://:53");
    EXPECT_EQ(connection(u"tcp"_qs, u"a.example"_qs, u"1.2.3.4"_qs, u"443"_qs).desc(),
              u"tcp://a.example/1.2.3.4:443");
}

// Several spellings of a group type are read, such as "Selector" and "select", but one is written:
// "URLTest" comes back as "url-test". An unknown type or a missing name is an error, while a
// missing member list is just empty.
TEST(Group, ReadingAndCurrentSelection) {
    const auto group = recordFromJson<Group>(Json::parse(
        R"({"type": "URLTest", "name": "Auto", "all": [{"name": "a", "type": "Vmess"}]})"));
    EXPECT_EQ(group.type, GroupType::URLTest);
    EXPECT_EQ(toJson(group)["type"], "url-test");
    EXPECT_EQ(group.all.size(), 1u);
    EXPECT_EQ(recordFromJson<Group>(Json::parse(R"({"type": "Selector", "name": "G"})")).all.size(),
              0u);
    EXPECT_EQ(test::errorOf(
                  [] { recordFromJson<Group>(Json::parse(R"({"type": "Smart", "name": "G"})")); }),
              "type: unknown group type \"Smart\"");
    EXPECT_THROW(recordFromJson<Group>(Json::parse(R"({"type": "select"})")), JsonReadError);
    EXPECT_THROW(recordFromJson<Group>(Json::parse(R"({"type": "select", "name": "G",
        "all": ["a"]})")),
                 JsonReadError);

    struct Case {
        GroupType type;
        std::optional<QString> now;
        const char* chosen;
        const char* expected;
    };
    // For URLTest and Fallback the core decides: now wins when it has a value, and the user's
    // choice fills in when it is absent or empty. For Selector the user's choice comes first and
    // now is the fallback, so now "core" with chosen "pick" gives "pick". With neither, the result
    // is an empty name.
    const Case cases[] = {
        {GroupType::URLTest, std::nullopt, "pick", "pick"},
        {GroupType::URLTest, u""_qs, "pick", "pick"},
        {GroupType::Fallback, u"core"_qs, "pick", "core"},
        {GroupType::Selector, u"core"_qs, "pick", "pick"},
        {GroupType::Selector, u"core"_qs, "", "core"},
        {GroupType::Selector, std::nullopt, "", ""},
        {GroupType::LoadBalance, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        Group g;
        g.type = c.type;
        g.now = c.now;
        EXPECT_EQ(g.getCurrentSelectedName(QString::fromUtf8(c.chosen)),
                  QString::fromUtf8(c.expected))
            << enumName(c.type).toStdString() << " " << c.chosen;
    }

    // Names may repeat. The first match is returned, which the icon proves, and an unknown name
    // gives a null pointer that callers have to check.
    std::vector<Group> groups(3);
    groups[0].name = u"A"_qs;
    groups[1].name = u"B"_qs;
    groups[1].icon = u"first"_qs;
    groups[2].name = u"B"_qs;
    EXPECT_EQ(getGroup(groups, u"B"_qs)->icon, u"first");
    EXPECT_EQ(getGroup(groups, u"C"_qs), nullptr);
}

TEST(IpInfo, ReadersOfTheLookupShapes) {
    using Reader = IpInfo (*)(const Json&);
    // Each reader knows one pair of key names, so a reader must be matched to the reply it is
    // meant for.
    const std::tuple<Reader, const char*, const char*> shapes[] = {
        {IpInfo::fromIpCountryJson, "ip", "country"},
        {IpInfo::fromIpCountryCodeJson, "ip", "country_code"},
        {IpInfo::fromQueryCountryCodeJson, "query", "countryCode"},
        {IpInfo::fromIpCcJson, "ip", "cc"},
    };
    for (const auto& [reader, ipKey, ccKey] : shapes) {
        SCOPED_TRACE(ccKey);
        Json good = Json::object();
        good[ipKey] = "203.0.113.7";
        good[ccKey] = "JP";
        EXPECT_EQ(reader(good), (IpInfo{u"203.0.113.7"_qs, u"JP"_qs}));
        Json nullCode = good;
        nullCode[ccKey] = nullptr;
        Json missing = good;
        missing.erase(ccKey);
        Json numericIp = good;
        numericIp[ipKey] = 7;
        // A null code, a missing code, a numeric address and a reply that is no object all end in
        // the same short message, so callers need not tell the cases apart.
        for (const Json& bad : {nullCode, missing, numericIp, Json::array()}) {
            EXPECT_EQ(test::errorOf([&] { reader(bad); }), "invalid json") << bad.dump();
        }
    }
}

// Success and error with the same text differ, because one keeps it as data and the other as the
// message.
TEST(Result, EqualityByContent) {
    EXPECT_EQ(Result<QStringList>::success({u"a"_qs}), Result<QStringList>::success({u"a"_qs}));
    EXPECT_NE(Result<QString>::success(u"x"_qs), Result<QString>::error(u"x"_qs));
    EXPECT_EQ(Result<int>::error(u"boom"_qs).data, std::nullopt);
    EXPECT_EQ(debugValue(Result<int>::success(3)),
              u"Result(data: 3, type: ResultType.success, message: )");
}

Log log(LogLevel level, const char* payload) {
    return Log{level, QString::fromUtf8(payload), u"2024-05-01 08:30:12"_qs};
}

// Keywords and the query work differently. Each keyword must equal the level, so "info" does not
// find the error line "Info missing", and "info" with "error" finds nothing since a line has one
// level. The query is a case-insensitive search in both level and payload, so "INFO" also finds
// "started" through its level.
TEST(LogsState, Filter) {
    LogsState state;
    state.logs = {log(LogLevel::info, "started"), log(LogLevel::error, "Info missing"),
                  log(LogLevel::debug, "dial"), log(LogLevel::info, "INFO again")};
    const auto payloads = [&] {
        QStringList out;
        for (const auto& l : state.list()) {
            out << l.payload;
        }
        return out;
    };
    EXPECT_EQ(payloads(), (QStringList{"started", "Info missing", "dial", "INFO again"}));
    state.keywords = {u"info"_qs, u"error"_qs};
    EXPECT_TRUE(payloads().isEmpty());
    state.keywords = {u"info"_qs};
    EXPECT_EQ(payloads(), (QStringList{"started", "INFO again"}));
    state.keywords.clear();
    state.query = u"INFO"_qs;
    EXPECT_EQ(payloads(), (QStringList{"started", "Info missing", "INFO again"}));
    state.query = u" dial"_qs; // not trimmed
    EXPECT_TRUE(payloads().isEmpty());
}

// The two connections are told apart by network, tcp for a and udp for b, which is what ids()
// returns.
TEST(TrackerInfosState, Filter) {
    TrackerInfo a = connection(u"tcp"_qs, u"api.10.0.0.example"_qs, u"1.1.1.1"_qs, u"443"_qs);
    a.chains = {u"HK 01"_qs, u"Proxy"_qs};
    a.metadata.process = u"Chrome"_qs;
    TrackerInfo b = connection(u"udp"_qs, {}, u"10.0.0.8"_qs, u"53"_qs);
    b.chains = {u"DIRECT"_qs};
    TrackerInfosState state;
    state.trackerInfos = {a, b};
    const auto ids = [&] {
        QStringList out;
        for (const auto& t : state.list()) {
            out << t.metadata.network;
        }
        return out;
    };
    EXPECT_EQ(ids(), (QStringList{"tcp", "udp"}));
    // Keywords may match a chain entry or the process name, and all of them must match: a has both
    // "Proxy" and "Chrome". The next pair is split between a and b, so nothing is left.
    state.keywords = {u"Proxy"_qs, u"Chrome"_qs};
    EXPECT_EQ(ids(), (QStringList{"tcp"}));
    state.keywords = {u"Proxy"_qs, u"DIRECT"_qs};
    EXPECT_TRUE(ids().isEmpty());
    state.keywords.clear();
    // The trimmed query matches the host; the untrimmed one is what the address must contain.
    state.query = u" 10.0.0"_qs;
    EXPECT_EQ(ids(), (QStringList{"tcp"}));
    // Without the leading space the query fits the host of a and the address of b.
    state.query = u"10.0.0"_qs;
    EXPECT_EQ(ids(), (QStringList{"tcp", "udp"}));
    // The chain names are searched as one text with nothing between them: "HK 01" and "Proxy"
    // become "hk 01proxy", which contains "hk 01pro".
    state.query = u"hk 01pro"_qs;
    EXPECT_EQ(ids(), (QStringList{"tcp"}));
    state.query = u"chrome"_qs;
    EXPECT_EQ(ids(), (QStringList{"tcp"}));
}

} // namespace
} // namespace app
