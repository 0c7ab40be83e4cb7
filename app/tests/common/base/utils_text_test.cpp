/*
 * Pins down the text helpers of the app: labels, file names, versions, locales, times, addresses,
 * digests and JSON decoding. Most tests walk a table of inputs and expected results and print the
 * input when a row fails. Helpers that depend on the present moment or on the machine's network
 * get a fixed time or a made-up listing, so their answers don't change. Coroutine helpers return a
 * task, and test::await turns it into a plain result or rethrows its error. One test sets the
 * process-wide brand values and must put them back.
 */
#include "common/base/brand.h"
#include "common/base/datetime.h"
#include "common/base/utils.h"
#include "common/data/string_ext.h"
#include "support/async.h"

#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Utils, OverwriteLabelRaisesOrAddsACounter) {
    // Only digits in brackets at the very end count as a counter, so a trailing space or line
    // break leads to a new "(1)". Leading zeros are lost, 007 becoming 8, and the 20-digit row
    // exceeds 64 bits, so the count can't go through a plain integer type.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Home", "Home(1)"},
        {"Home(1)", "Home(2)"},
        {"Home (9)", "Home (10)"},
        {"Home(99)", "Home(100)"},
        {"Home(100)", "Home(101)"},
        {"Home(x)", "Home(x)(1)"},
        {"(5)", "(6)"},
        {"A(007)", "A(8)"},
        {"", "(1)"},
        {"A(1) ", "A(1) (1)"},
        {"A(1)\n", "A(1)\n(1)"},
        {"A(99999999999999999999)", "A(100000000000000000000)"},
    };
    for (const auto& [label, expected] : cases) {
        EXPECT_EQ(Utils::getOverwriteLabel(label), expected) << label.toStdString();
    }
}

TEST(Utils, FileNameFromContentDisposition) {
    // The encoded filename* wins over filename wherever it stands, and its percent codes are
    // decoded. If it lacks the two quotes after the charset, the plain filename is used. A quoted
    // name may contain semicolons and escaped quotes, so the header can't simply be split at
    // semicolons.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {std::nullopt, std::nullopt},
        {"attachment", std::nullopt},
        {R"(attachment; filename="my profile.yaml")", "my profile.yaml"},
        {R"(attachment; filename=plain.yaml)", "plain.yaml"},
        {R"(attachment; filename*=UTF-8''%E6%B5%8B%E8%AF%95.yaml; filename="fallback.yaml")",
         "测试.yaml"},
        {R"(attachment; filename="fallback.yaml"; filename*=UTF-8''a%20b.yaml)", "a b.yaml"},
        {R"(attachment; filename*=no-quotes.yaml; filename="fallback.yaml")", "fallback.yaml"},
        {R"(attachment; FileName="Upper.yaml")", "Upper.yaml"},
        {R"(attachment; filename="semi;colon \"q\".yaml"; size=3)", R"(semi;colon "q".yaml)"},
        {R"(attachment; size=3)", std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(Utils::getFileNameForDisposition(value), expected)
            << value.value_or("none").toStdString();
    }
}

TEST(Utils, ReleaseBodyBullets) {
    EXPECT_TRUE(Utils::parseReleaseBody(std::nullopt).isEmpty());
    EXPECT_EQ(Utils::parseReleaseBody("- a\ntext\n-  b"), (QStringList{"a", "b"}));
    // The gap after the dash may run over a line break, so the next line becomes the item.
    EXPECT_EQ(Utils::parseReleaseBody("- \nnext line"), QStringList{"next line"});
    // A dash within a line also starts an item, while bullets with no text are dropped.
    EXPECT_EQ(Utils::parseReleaseBody("fixes - inline item\n-\n- "), QStringList{"inline item"});
    EXPECT_EQ(Utils::parseReleaseBody("- a\r\n- b\r\n"), (QStringList{"a", "b"}));
}

TEST(Utils, CompareVersions) {
    struct Case {
        QString a;
        QString b;
        int expected;
    };
    // Parts compare as numbers, so 1.10.0 is above 1.9.9 and build 5 is below build 12. Absent
    // parts count as zero, a version without a build sorts below the same one with a build, and a
    // fourth part is ignored.
    const std::vector<Case> cases = {
        {"1.2.3", "1.2.3", 0},       {"1.2", "1.2.0", 0},      {"1.10.0", "1.9.9", 1},
        {"1.2.3+5", "1.2.3+12", -1}, {"1.2.3", "1.2.3+1", -1}, {"2", "1.99.99", 1},
        {"1.2.3.9", "1.2.3.1", 0},   {"0.9.0", "1.0.0", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::compareVersions(c.a, c.b), c.expected)
            << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the sides must flip the sign, so each row checks both directions.
        EXPECT_EQ(Utils::compareVersions(c.b, c.a), -c.expected);
    }
    // Each part must be a plain number: a letter, an empty part or a plus sign with no number
    // after it is an error and doesn't count as zero.
    for (const QString bad : {"1.x.0", "v1.2.3", "", "1..2", "1.2.3+", "1.2.3+beta"}) {
        EXPECT_THROW(Utils::compareVersions(bad, "1.0.0"), FormatError) << bad.toStdString();
    }
}

TEST(Utils, LocaleFromText) {
    EXPECT_EQ(Utils::getLocaleForString("en"), (LocaleName{"en", std::nullopt, std::nullopt}));
    // With two parts the second is the country; a script is read only when there are three. Four
    // parts give no locale.
    EXPECT_EQ(Utils::getLocaleForString("zh_CN"), (LocaleName{"zh", std::nullopt, "CN"}));
    EXPECT_EQ(Utils::getLocaleForString("zh_Hans_CN"), (LocaleName{"zh", "Hans", "CN"}));
    EXPECT_EQ(Utils::getLocaleForString("a_b_c_d"), std::nullopt);
    EXPECT_EQ(Utils::getLocaleForString(std::nullopt), std::nullopt);
}

TEST(Utils, TimeTexts) {
    // 3'723'999 ms is 1 h 2 min 3.999 s, and the rest of the second is cut off, not rounded.
    // 360'000'000 ms is 100 hours, which is held at 99:59:59 to keep two digits for the hours.
    const std::vector<std::pair<std::optional<int64_t>, QString>> cases = {
        {std::nullopt, "00:00:00"}, {0, "00:00:00"},           {3'723'000, "01:02:03"},
        {3'723'999, "01:02:03"},    {360'000'000, "99:59:59"}, {359'999'000, "99:59:59"},
        {86'399'000, "23:59:59"},
    };
    for (const auto& [ms, expected] : cases) {
        EXPECT_EQ(Utils::getTimeText(ms), expected) << ms.value_or(-1);
    }
    EXPECT_EQ(Utils::getDateStringLast2(7), "07");
    EXPECT_EQ(Utils::getDateStringLast2(42), "42");
    // Longer numbers keep their last two digits, so 123 gives 23.
    EXPECT_EQ(Utils::getDateStringLast2(123), "23");

    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(Utils::getTimeDifference(now.addSecs(-75), now), "00:01:15");
    // 26 hours and 61 seconds: hours run on past 24 and don't turn into days.
    EXPECT_EQ(Utils::getTimeDifference(now.addSecs(-(26 * 3600 + 61)), now), "26:01:01");
    EXPECT_EQ(Utils::getTimeDifference(now, now), "00:00:00");
    // A start that lies in the future gives zero, not a negative time.
    EXPECT_EQ(Utils::getTimeDifference(now.addSecs(30), now), "00:00:00");
}

TEST(Utils, FileNamesCarryTheBrandAndDate) {
    BrandValues brand;
    brand.displayName = "Lumeri";
    setBrandValues(brand);
    const QDateTime moment(QDate(2024, 3, 9), QTime(23, 59, 58));
    EXPECT_EQ(Utils::getBackupFileName(moment), "Lumeri_backup_2024-03-09.zip");
    EXPECT_EQ(Utils::logFile(moment), "Lumeri_2024-03-09.log");
    // The brand is shared by the whole process, so the default values go back for later tests. The
    // checks above are EXPECT and don't return early, so a failed one can't skip this.
    setBrandValues({});
}

TEST(Utils, LocalAddressPrefersWifiThenIPv4) {
    using Address = QHostAddress;
    const NetworkInterfaceInfo loopback{"lo", {Address("127.0.0.1")}, true};
    // The IPv6 address comes first on purpose: taking the first address of an interface would give
    // the wrong answer.
    const NetworkInterfaceInfo wired{"enp3s0", {Address("fe80::1"), Address("192.168.1.5")}};
    const NetworkInterfaceInfo wifi{"wlan0", {Address("2001:db8::5"), Address("10.0.0.7")}};
    const NetworkInterfaceInfo v6only{"tun0", {Address("2001:db8::9")}};
    const NetworkInterfaceInfo linkLocalOnly{"docker0", {Address("169.254.3.4")}};
    struct Case {
        QList<NetworkInterfaceInfo> interfaces;
        QString expected;
    };
    // Wifi wins though listed last. Without it, the wired IPv4 address beats the IPv6 one listed
    // before it. A 169.254 address is passed over even when only IPv6 is left, and with nothing
    // usable the answer is empty text.
    const std::vector<Case> cases = {
        {{loopback, wired, wifi}, "10.0.0.7"},
        {{loopback, v6only, wired}, "192.168.1.5"},
        {{linkLocalOnly, v6only}, "2001:db8::9"},
        {{loopback, linkLocalOnly}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::getLocalIpAddress([&] { return c.interfaces; }), c.expected);
    }
    EXPECT_TRUE(isWifi({"Wi-Fi 2", {}}));
    // The name eth0 counts as wifi while eth1 doesn't, so the match is on the exact name and not
    // on the prefix.
    EXPECT_TRUE(isWifi({"eth0", {}}));
    EXPECT_FALSE(isWifi({"eth1", {}}));
    EXPECT_TRUE(includesIPv4(wired));
    EXPECT_FALSE(includesIPv4(v6only));
    // The machine's own listing works and never offers a loopback address.
    EXPECT_NE(Utils::getLocalIpAddress(), "127.0.0.1");
}

TEST(Utils, HandleWatchPassesTheResultThrough) {
    auto task = Utils::handleWatch([]() -> QCoro::Task<int> { co_return 9; });
    EXPECT_EQ(test::await(task), 9);
}

TEST(StringExtension, DigestsAndShapes) {
    EXPECT_EQ(toMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // A text beyond ASCII also fixes the encoding used before hashing; another encoding would give
    // a different digest.
    EXPECT_EQ(toMd5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");

    struct UrlCase {
        QString text;
        bool url;
        bool web; // http or https only
    };
    const std::vector<UrlCase> urls = {
        {"https://example.com/path?q=1", true, true},
        {"http://example.com", true, true},
        {"ftp://files.example.com/a", true, false},
        {"mailto:someone@example.com", false, false},
        {"http://", false, false},
        {"file:///etc/hosts", false, false},
        {"qrc:/assets/brand/config.json", false, false},
        {"javascript:alert(1)", false, false},
        {"HTTP://example.com", true, true},
        {"not a url", false, false},
    };
    for (const auto& c : urls) {
        EXPECT_EQ(isUrl(c.text), c.url) << c.text.toStdString();
        EXPECT_EQ(isWebUrl(c.text), c.web) << c.text.toStdString();
    }
    EXPECT_TRUE(isSvg("icon.svg"));
    // The ending is compared with its letter case, and it must be the last one.
    EXPECT_FALSE(isSvg("icon.SVG"));
    EXPECT_FALSE(isSvg("icon.svg.png"));
}

TEST(StringExtension, Base64FromDataAddresses) {
    EXPECT_EQ(getBase64("data:image/png;base64,aGVsbG8="), QByteArray("hello"));
    // The payload ends at the first line break, whether LF or CRLF, and what follows is ignored.
    EXPECT_EQ(getBase64("data:text/plain;base64,aGk=\nnext line"), QByteArray("hi"));
    EXPECT_EQ(getBase64("data:text/plain;base64,aGk=\r\nnext line"), QByteArray("hi"));
    // An empty payload gives no value, not an empty byte array, and one foreign character refuses
    // the whole text.
    EXPECT_EQ(getBase64("data:image/png;base64,"), std::nullopt);
    EXPECT_EQ(getBase64("https://example.com/icon.png"), std::nullopt);
    EXPECT_EQ(getBase64("data:image/png;base64,not*base64"), std::nullopt);
}

TEST(StringExtension, TakeFirstValid) {
    EXPECT_EQ(takeFirstValid("  x ", {"y"}), "x");
    // Candidates are tried in order after trimming; null and blank ones are skipped, and " y "
    // comes back as "y". If none is left, the result is empty text.
    EXPECT_EQ(takeFirstValid(" ", {std::nullopt, " ", " y "}), "y");
    EXPECT_EQ(takeFirstValid(std::nullopt, {"z"}), "z");
    EXPECT_EQ(takeFirstValid(std::nullopt, {std::nullopt, "\t"}), "");
}

// A value type whose reading notes the thread it ran on.
struct ThreadProbe {
    Json value;
    QThread* thread = nullptr;
};

} // namespace

// A specialization can't be declared inside the unnamed namespace, so that one is closed before
// this and opened again after it.
template <>
struct JsonCodec<ThreadProbe> {
    static Json write(const ThreadProbe& v) { return v.value; }
    static void read(const Json& j, ThreadProbe& out) {
        out.value = j;
        // Noted while the value is being read, so it tells where the decoding ran and not where
        // the result was picked up.
        out.thread = QThread::currentThread();
    }
};

namespace {

// A JSON text of exactly size characters.
QString jsonOfSize(qsizetype size) {
    // The frame has 14 characters and index 12 lies between the two empty quotes, so size - 14
    // letters fill it up. The size must be at least 14.
    const QString frame = QStringLiteral("{\"padding\":\"\"}");
    return QString(frame).insert(12, QString(size - frame.size(), QLatin1Char('x')));
}

TEST(StringExtension, CommonToJSONDecodesLongTextsInAWorker) {
    // One character below the threshold and exactly on it: the first is decoded on the calling
    // thread, the second already in a worker.
    for (const qsizetype size : {kJsonWorkerThreshold - 1, kJsonWorkerThreshold}) {
        const QString text = jsonOfSize(size);
        ASSERT_EQ(text.size(), size);
        auto task = commonToJSON<ThreadProbe>(text);
        const ThreadProbe probe = test::await(task);
        EXPECT_EQ(probe.value["padding"].get<std::string>().size(), size_t(size - 14));
        EXPECT_EQ(probe.thread == QThread::currentThread(), size < kJsonWorkerThreshold) << size;
    }
    auto typed = commonToJSON<QMap<QString, int>>(R"({"a":1,"b":2})");
    EXPECT_EQ(test::await(typed), (QMap<QString, int>{{"a", 1}, {"b", 2}}));
}

TEST(StringExtension, CommonToJSONFailsOnBadText) {
    // Text that isn't JSON gives FormatError; sound JSON of the wrong type gives JsonReadError.
    EXPECT_THROW(test::await(commonToJSON<Json>("{oops")), FormatError);
    EXPECT_THROW(test::await(commonToJSON<int>(R"("text")")), JsonReadError);
    const QString longBroken = jsonOfSize(kJsonWorkerThreshold).chopped(1);
    EXPECT_THROW(test::await(commonToJSON<Json>(longBroken)), FormatError);
    // At the threshold the read fails in the worker, and the error must still reach the thread
    // that awaits it.
    EXPECT_THROW(test::await(commonToJSON<int>(jsonOfSize(kJsonWorkerThreshold))), JsonReadError);
}

TEST(DateTimeExtension, ShowAndTimeAgo) {
    const QDateTime moment(QDate(2024, 5, 1), QTime(8, 30, 12, 345));
    EXPECT_EQ(show(moment), "2024-05-01");
    EXPECT_EQ(showFull(moment), "2024-05-01 08:30:12");

    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
    // The largest whole unit wins and the rest is cut off: 3599 seconds are 59 minutes. A month
    // starts at 30 days, so 29 stay days. Times under a minute and times in the future both read
    // "Just now".
    const std::vector<std::pair<int64_t, QString>> cases = {
        {400 * 86400, "1 year ago"},   {800 * 86400, "2 years ago"},
        {45 * 86400, "1 month ago"},   {30 * 86400, "1 month ago"},
        {29 * 86400, "29 days ago"},   {86400, "1 day ago"},
        {2 * 3600 + 5, "2 hours ago"}, {3599, "59 minutes ago"},
        {60, "1 minute ago"},          {30, "Just now"},
        {-3600, "Just now"},
    };
    for (const auto& [secondsAgo, expected] : cases) {
        EXPECT_EQ(getLastUpdateTimeDesc(now.addSecs(-secondsAgo), englishTimeAgoTexts(), now),
                  expected)
            << secondsAgo;
    }
    // The wording is a set of functions taking the count, so a language can place the number
    // itself. Only the months entry is replaced, and 61 days come out as 2 months.
    TimeAgoTexts counted = englishTimeAgoTexts();
    counted.monthsAgo = [](int64_t n) { return QStringLiteral("%1か月前").arg(n); };
    EXPECT_EQ(getLastUpdateTimeDesc(now.addDays(-61), counted, now), "2か月前");
}

} // namespace
} // namespace app
