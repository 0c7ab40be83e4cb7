/*
 * Checks the shell's rule functions, which turn names, connection facts and account figures into
 * the texts, orders and flags the screens show. Most tests walk a table: each row gives the input
 * and the expected result, and the row's name or input is printed on failure. The connection tests
 * start from one ready baseline and let each row change a few facts, so a row shows which fact
 * wins. The loaded language catalogue is shared by the whole process. Tests that quote Chinese
 * texts therefore load Chinese first, while others compare with strings read from the same
 * catalogue they pass in.
 */
#include "common/base/saturating.h"
#include "hosted/subscription/ip_pool_names.h"
#include "l10n/l10n.h"
#include "shell/desktop_preferences.h"
#include "shell/shell_rules.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

namespace app::shell {
namespace {

// Looks the catalogue up at call time, so the loops that switch languages call it again after each
// load instead of holding one reference.
const AppLocalizations& l10n() {
    return currentAppLocalizations();
}

// The texts these cases quote are the Chinese catalogue's.
void speakChinese() {
    // This replaces the catalogue for the whole process and nothing here puts the old one back. A
    // test that quotes Chinese literals has to call it itself and not count on the order in which
    // tests run.
    AppLocalizations::load(Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
}

// Sets nothing but the name, so the order and split rules tested with these lists have to work
// from names alone.
std::vector<Proxy> proxies(const QStringList& names) {
    std::vector<Proxy> out;
    for (const QString& n : names) {
        Proxy p;
        p.name = n;
        out.push_back(p);
    }
    return out;
}

// Flattens a result back to its names so that one comparison covers content, order and duplicates.
QStringList names(const std::vector<Proxy>& list) {
    QStringList out;
    for (const Proxy& p : list) {
        out.push_back(p.name);
    }
    return out;
}

TEST(NodeNames, FlagsMatchNamesAnywhereAndCodesAsWholeWords) {
    struct Case {
        const char* name;
        // Passed as the second argument of regionFlag. When it is on, the auto-select and failover
        // names get symbols of their own; when it is off, the same auto-select name falls back to
        // the globe. A name that matches nothing gets the globe either way.
        bool symbols;
        // Compared as a whole string: the failover shield has to come with its U+FE0F variation
        // selector, or the row fails.
        const char* flag;
    } cases[] = {
        {"Russia 01", false, "🌐"}, // "us" inside a word
        {"plus node", true, "🌐"},
        {"Hong Kong SG 02", false, "🇭🇰"}, // Hong Kong is tried first
        {"HK-01", false, "🇭🇰"},
        {"香港 IPLC", false, "🇭🇰"},
        {"sg2", false, "🇸🇬"}, // a digit ends the word
        {"Tokyo-jp", false, "🇯🇵"},
        {"US West", false, "🇺🇸"},
        {"美国 洛杉矶", false, "🇺🇸"},
        {"Frankfurt de", false, "🇩🇪"},
        {"德国", false, "🇩🇪"},
        {"Taipei TW", false, "🇹🇼"},
        {"London UK", false, "🇬🇧"},
        {"United Kingdom 3", false, "🇬🇧"},
        {"自动选择", true, "✨"},
        {"自动选择", false, "🌐"},
        {"故障转移", true, "\U0001F6E1\uFE0F"},
        {"Direct", true, "🌐"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(regionFlag(QString::fromUtf8(c.name), c.symbols), QString::fromUtf8(c.flag))
            << c.name;
    }
}

// A flag is a pair of regional indicator characters, four UTF-16 units in a QString. Exactly one
// pair is cut from the front, together with the spaces after it, so two joined flags lose the
// first one only. A flag further on stays, and so does the globe, which is not such a pair. A name
// that is only a flag becomes empty.
TEST(NodeNames, DisplayNameDropsOneLeadingFlag) {
    const std::pair<const char*, const char*> cases[] = {
        {"🇭🇰 Hong Kong 01", "Hong Kong 01"},
        {"🇭🇰🇸🇬 Relay", "🇸🇬 Relay"},
        {"🇯🇵  Tokyo", "Tokyo"},
        {"🇭🇰", ""},
        {"Relay 🇭🇰", "Relay 🇭🇰"},
        {"🌐 Global", "🌐 Global"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(nodeDisplayName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

TEST(NodeNames, DelayLabels) {
    speakChinese();
    // No value, zero and a negative value are three separate states, so zero must not be read as a
    // very fast node. For a real measurement the label gives a word and not the figure: 187 reads
    // as online.
    EXPECT_EQ(delayLabel(std::nullopt), QStringLiteral("-- ms"));
    EXPECT_EQ(delayLabel(0), QStringLiteral("..."));
    EXPECT_EQ(delayLabel(-1), QStringLiteral("超时"));
    EXPECT_EQ(delayLabel(187), QStringLiteral("在线"));
}

TEST(NodeOrder, KeepsFirstSeenPlacesAndAppendsNewcomers) {
    // Maps a group name to the order first seen for it. The first call for a group fills its
    // entry, and later calls read it: names still present come first in the remembered order, then
    // the others as reported. With a, b, c remembered, the report e, c, a, d gives a, c and then
    // e, d.
    std::map<QString, QStringList> remembered;
    EXPECT_EQ(names(stableOrder(proxies({"a", "b", "c"}), "G", remembered)),
              (QStringList{"a", "b", "c"}));
    // The core reports another order, drops b and adds d and e.
    EXPECT_EQ(names(stableOrder(proxies({"e", "c", "a", "d"}), "G", remembered)),
              (QStringList{"a", "c", "e", "d"}));
    // b returns to its old place; the remembered list was never extended.
    EXPECT_EQ(names(stableOrder(proxies({"d", "b", "a"}), "G", remembered)),
              (QStringList{"a", "b", "d"}));
    EXPECT_EQ(remembered["G"], (QStringList{"a", "b", "c"}));
    // Another group keeps its own order.
    EXPECT_EQ(names(stableOrder(proxies({"z", "y"}), "H", remembered)), (QStringList{"z", "y"}));
}

TEST(NodeOrder, GlobalSplitPutsStrategiesFirstAndDropsHiddenNames) {
    // The caller decides which names are hidden; both the split and the compact order leave them
    // out of their results.
    const auto hidden = [](const QString& n) { return n == "DIRECT" || n == "REJECT"; };
    const GlobalSplit split = globalModeSplit(
        proxies({"DIRECT", "HK 1", "Fallback", "自动选择", "REJECT", "JP 1", "Auto Select"}),
        hidden);
    // Fallback stands before both auto-select names in the input but comes last here, so
    // strategies follow a fixed rank and not the reported order. Ordinary nodes keep their
    // reported order.
    EXPECT_EQ(names(split.strategies), (QStringList{"自动选择", "Auto Select", "Fallback"}));
    EXPECT_EQ(names(split.nodes), (QStringList{"HK 1", "JP 1"}));
    // The compact page moves only the Chinese names.
    EXPECT_EQ(
        names(compactGlobalOrder(proxies({"HK 1", "auto select", "故障转移", "自动选择"}), hidden)),
        (QStringList{"自动选择", "故障转移", "HK 1", "auto select"}));
}

// Without a scope the key is built from the second argument; with one, that argument is ignored.
// Both parts of the scope are trimmed and lowercased, so spelling variants share a key. A blank
// first part is replaced by the second, which is how AbC alone gives orlest:abc:abc.
TEST(NodeOrder, PartitionScopeKeys) {
    EXPECT_EQ(nodePageScopeKey(std::nullopt, "lumeri"), QStringLiteral("hosted:lumeri"));
    EXPECT_EQ(nodePageScopeKey(OrlestScope{" SVC-1 ", " AbC "}, "x"),
              QStringLiteral("orlest:svc-1:abc"));
    EXPECT_EQ(nodePageScopeKey(OrlestScope{"  ", "AbC"}, "x"), QStringLiteral("orlest:abc:abc"));
}

// A signed-in account with a selected node and a ready core, stopped.
ConnectionFacts ready() {
    // hostedMode, sessionInitialised and canUseService are not set here. Rows below switch them
    // off to get another result, so this baseline depends on their defaults being on.
    ConnectionFacts f;
    f.hasProfiles = true;
    f.hasGroup = true;
    f.groupName = "Proxy";
    f.groupHasProxies = true;
    f.selectedName = "🇭🇰 Hong Kong 01";
    // Both this and coreStatus are needed: the compact "core not ready" row clears this one, while
    // the desktop row changes coreStatus.
    f.initialised = true;
    f.coreStatus = CoreStatus::connected;
    return f;
}

TEST(ConnectionTexts, DesktopStatusHintAndNode) {
    speakChinese();
    const AppLocalizations& l = l10n();
    struct Case {
        const char* what;
        // Applied to a fresh copy of the baseline, so a row lists only what differs from a ready,
        // stopped connection.
        std::function<void(ConnectionFacts&)> change;
        QString status;
        QString hint;
        QString node;
        // A core that is not ready leaves the switch usable, in line with the retry hint shown
        // beside it. Loading, node sync, verification, an unavailable service or a missing
        // selection turns it off.
        bool canToggle;
    } cases[] = {
        {"ready", [](ConnectionFacts&) {}, l.disconnected(), "点击右侧按钮建立安全连接",
         "🇭🇰 Hong Kong 01", true},
        {"running", [](ConnectionFacts& f) { f.started = true; }, l.connected(), "累计连接时间  ",
         "🇭🇰 Hong Kong 01", true},
        {"plan query, no nodes",
         [](ConnectionFacts& f) {
             // Two facts change at once to show which text each one controls: the plan query takes
             // the status line, while the missing nodes still decide the hint and the node name.
             f.sessionInitialised = false;
             f.hasProfiles = false;
         },
         l.hostedPlanQuerying(), l.hostedNodeFetchFailed(), l.hostedNodeFetchFailed(), false},
        {"service unavailable", [](ConnectionFacts& f) { f.canUseService = false; },
         l.hostedServiceUnavailable(), "点击右侧按钮建立安全连接", "🇭🇰 Hong Kong 01", false},
        {"profiles loading", [](ConnectionFacts& f) { f.profilesLoading = true; }, "正在准备连接",
         l.hostedWaitForNodesBeforeConnect(), "正在获取节点", false},
        {"node sync", [](ConnectionFacts& f) { f.nodeSyncPending = true; }, "正在获取节点",
         l.hostedWaitForNodesBeforeConnect(), "正在获取节点", false},
        {"hidden selection", [](ConnectionFacts& f) { f.selectedName.clear(); },
         l.hostedNoAvailableNodes(), l.hostedNodeFetchFailed(), l.hostedNodeFetchFailed(), false},
        {"core not ready", [](ConnectionFacts& f) { f.coreStatus = CoreStatus::disconnected; },
         l.hostedCoreUnavailable(), l.hostedCoreRetryHint(), "🇭🇰 Hong Kong 01", true},
        {"verifying", [](ConnectionFacts& f) { f.verificationPending = true; }, l.connecting(),
         "点击右侧按钮建立安全连接", "🇭🇰 Hong Kong 01", false},
        {"ip pool candidate",
         [](ConnectionFacts& f) {
             // The internal name is the prefix, an id, two underscores and the label. Only the
             // label may reach the screen, so a1__JP 02 after the prefix is shown as JP 02.
             f.selectedName = kHostedIpPoolInternalPrefix + QStringLiteral("a1__JP 02");
         },
         l.disconnected(), "点击右侧按钮建立安全连接", "JP 02", true},
    };
    for (const Case& c : cases) {
        ConnectionFacts f = ready();
        c.change(f);
        const DesktopConnectionView v = desktopConnectionView(f, l);
        EXPECT_EQ(v.status, c.status) << c.what;
        EXPECT_EQ(v.hint, c.hint) << c.what;
        EXPECT_EQ(v.node, c.node) << c.what;
        EXPECT_EQ(v.canToggle, c.canToggle) << c.what;
    }
}

TEST(ConnectionTexts, CompactStatusHintNodeAndControl) {
    // No language is loaded here: the expected texts and the view use the same catalogue object.
    const AppLocalizations& l = l10n();
    struct Case {
        const char* what;
        std::function<void(ConnectionFacts&)> change;
        QString status;
        QString hint;
        // Normally the selected name; a blank selection falls back to the group name, here Proxy.
        // Without profiles, or in hosted mode without the service, it reads Auto Select, whereas
        // the desktop view keeps the selected name when the service is unavailable.
        QString node;
        bool enabled;
        // True in just the rows that set started. It is independent of enabled: a running
        // connection that is syncing nodes shows its time although the control is off.
        bool runTime;
    } cases[] = {
        {"ready", [](ConnectionFacts&) {}, l.disconnected(), l.hostedTapToConnect(),
         "🇭🇰 Hong Kong 01", true, false},
        {"no profile",
         [](ConnectionFacts& f) {
             // Drops the whole baseline, group and selection included. initialised is set again so
             // that the row tests the missing profile and not a core that is not ready.
             f = ConnectionFacts();
             f.initialised = true;
         },
         l.hostedNoAvailableNodes(), l.hostedNodeFetchFailed(), "Auto Select", false, false},
        {"no profile while syncing",
         [](ConnectionFacts& f) {
             // A pending sync outranks the missing profile: the texts ask the user to wait instead
             // of reporting that no node is available. The control stays off in both cases.
             f.hasProfiles = false;
             f.nodeSyncPending = true;
         },
         l.connecting(), l.hostedWaitForNodesBeforeConnect(), "Auto Select", false, false},
        {"running while syncing",
         [](ConnectionFacts& f) {
             // The sync also outranks the running state, so the status reads connecting although
             // started is set.
             f.started = true;
             f.nodeSyncPending = true;
         },
         l.connecting(), l.hostedWaitForNodesBeforeConnect(), "🇭🇰 Hong Kong 01", false, true},
        {"plan query keeps the control", [](ConnectionFacts& f) { f.sessionInitialised = false; },
         l.hostedPlanQuerying(), l.hostedTapToConnect(), "🇭🇰 Hong Kong 01", true, false},
        {"service unavailable", [](ConnectionFacts& f) { f.canUseService = false; },
         l.hostedServiceUnavailable(), l.hostedAccountCenter(), "Auto Select", false, false},
        {"outside hosted mode",
         [](ConnectionFacts& f) {
             // Three facts that would each change the hosted view are set together. With hosted
             // mode off none of them counts, and the result equals the ready row.
             f.hostedMode = false;
             f.sessionInitialised = false;
             f.canUseService = false;
             f.profilesLoading = true;
         },
         l.disconnected(), l.hostedTapToConnect(), "🇭🇰 Hong Kong 01", true, false},
        {"busy", [](ConnectionFacts& f) { f.busy = true; }, l.connecting(), l.connecting(),
         "🇭🇰 Hong Kong 01", false, false},
        {"failure held",
         [](ConnectionFacts& f) { f.failureText = QStringLiteral("Connection failed"); },
         l.disconnected(), "Connection failed", "🇭🇰 Hong Kong 01", true, false},
        {"failure hidden while running",
         [](ConnectionFacts& f) {
             // A failure text may still be held after a later start succeeds; once started is set
             // it must not replace the normal hint.
             f.started = true;
             f.failureText = QStringLiteral("Connection failed");
         },
         l.connected(), l.hostedTapToConnect(), "🇭🇰 Hong Kong 01", true, true},
        {"core not ready", [](ConnectionFacts& f) { f.initialised = false; },
         l.hostedCoreUnavailable(), l.hostedCoreRetryHint(), "🇭🇰 Hong Kong 01", true, false},
        {"group only", [](ConnectionFacts& f) { f.selectedName = QStringLiteral("   "); },
         l.disconnected(), l.hostedTapToConnect(), "Proxy", true, false},
    };
    for (const Case& c : cases) {
        ConnectionFacts f = ready();
        c.change(f);
        const CompactConnectionView v = compactConnectionView(f, l);
        EXPECT_EQ(v.status, c.status) << c.what;
        EXPECT_EQ(v.hint, c.hint) << c.what;
        EXPECT_EQ(v.node, c.node) << c.what;
        EXPECT_EQ(v.controlEnabled, c.enabled) << c.what;
        EXPECT_EQ(v.showRunTime, c.runTime) << c.what;
    }
}

TEST(DesktopShellRules, SectionsAndPageLabels) {
    // Four sections have no page label of their own in this table and share dashboard, so a label
    // cannot always be turned back into its section.
    const std::pair<HostedDesktopSection, PageLabel> written[] = {
        {HostedDesktopSection::dashboard, PageLabel::dashboard},
        {HostedDesktopSection::nodes, PageLabel::proxies},
        {HostedDesktopSection::store, PageLabel::dashboard},
        {HostedDesktopSection::account, PageLabel::account},
        {HostedDesktopSection::invite, PageLabel::dashboard},
        {HostedDesktopSection::support, PageLabel::dashboard},
        {HostedDesktopSection::preferences, PageLabel::tools},
    };
    for (const auto& [section, label] : written) {
        EXPECT_EQ(sectionPageLabel(section), label) << sectionName(section).toStdString();
        // Names must survive the round trip for each section, since a name is all the reverse
        // lookup has to go by.
        EXPECT_EQ(sectionFromName(sectionName(section)), section);
    }
    // The reverse lookup is checked with labels that a single section uses. A label without a
    // section, or an unknown name, gives no value instead of a default section.
    EXPECT_EQ(sectionForPageLabel(PageLabel::proxies), HostedDesktopSection::nodes);
    EXPECT_EQ(sectionForPageLabel(PageLabel::tools), HostedDesktopSection::preferences);
    EXPECT_EQ(sectionForPageLabel(PageLabel::profiles), std::nullopt);
    EXPECT_EQ(sectionFromName("nowhere"), std::nullopt);
}

TEST(DesktopShellRules, AvatarBalanceAndExpiry) {
    speakChinese();
    // The text is trimmed before its first character is taken and uppercased; otherwise the
    // leading spaces would become the avatar.
    EXPECT_EQ(avatarLetter("  mei@example.com "), QStringLiteral("M"));
    EXPECT_EQ(avatarLetter(QString::fromUtf8("émile@example.com")), QString::fromUtf8("É"));
    // A whole user-perceived character, not half of a surrogate pair.
    EXPECT_EQ(avatarLetter(QString::fromUtf8("👩‍💻dev@example.com")),
              QString::fromUtf8("👩‍💻"));
    // Nothing is left after trimming, so a fixed letter stands in.
    EXPECT_EQ(avatarLetter("   "), QStringLiteral("U"));

    // Amounts are whole hundredths: 1234 reads 12.34 and 5 reads 0.05. An empty symbol becomes ¥,
    // a missing amount counts as zero, a minus sign goes after the symbol, and large amounts get
    // no thousands separators.
    EXPECT_EQ(balanceText("", 1234), QStringLiteral("¥12.34"));
    EXPECT_EQ(balanceText("", std::nullopt), QStringLiteral("¥0.00"));
    EXPECT_EQ(balanceText("$", 5), QStringLiteral("$0.05"));
    EXPECT_EQ(balanceText("€", -150), QStringLiteral("€-1.50"));
    EXPECT_EQ(balanceText("¥", 100000000), QStringLiteral("¥1000000.00"));

    EXPECT_EQ(formatExpiry(0), QStringLiteral("长期有效"));
    // A QDateTime built this way is in local time, so the seconds depend on the machine's time
    // zone while the local day stays 7 March. Noon keeps it well away from either midnight.
    const int64_t at = QDateTime(QDate(2026, 3, 7), QTime(12, 0)).toSecsSinceEpoch();
    EXPECT_EQ(formatExpiry(at), QStringLiteral("2026-03-07"));
}

TEST(DesktopShellRules, PlanAndAccountTexts) {
    speakChinese();
    AccountFacts none;
    PlanView v = planView(none);
    EXPECT_EQ(v.planName, QStringLiteral("未购买套餐"));
    EXPECT_EQ(v.status, QStringLiteral("需续费"));
    EXPECT_EQ(v.remaining, QStringLiteral("剩余 0B"));
    // The total is 0 here, so a plain division of used by total would give no usable number;
    // progress has to be an exact zero.
    EXPECT_EQ(v.progress, 0.0);
    EXPECT_EQ(v.totalLine, QStringLiteral("总流量 0B  ·  到期 长期有效"));
    EXPECT_EQ(v.storeAction, QStringLiteral("购买套餐"));
    EXPECT_EQ(v.email, QStringLiteral("--"));
    EXPECT_EQ(v.balance, QStringLiteral("¥0.00"));

    AccountFacts f;
    f.hasAccount = true;
    f.email = "mei@example.com";
    f.balance = 1234;
    f.hasSubscription = true;
    // A blank name counts as no name, so the title reads as if no plan was bought, yet the store
    // action further down says renew because a subscription exists.
    f.planName = "  ";
    f.upload = 600;
    f.download = 900; // more than the total: remaining 0, progress 1
    // Used traffic is 600 + 900 = 1500 against 1024. Unclamped, that would give a negative
    // remainder and a progress of about 1.46.
    f.total = 1024;
    f.active = true;
    v = planView(f);
    EXPECT_EQ(v.planName, QStringLiteral("未购买套餐"));
    EXPECT_EQ(v.status, QStringLiteral("正常"));
    EXPECT_EQ(v.remaining, QStringLiteral("剩余 0B"));
    EXPECT_EQ(v.progress, 1.0);
    EXPECT_EQ(v.storeAction, QStringLiteral("续费套餐"));
    EXPECT_EQ(v.balance, QStringLiteral("¥12.34"));
    EXPECT_EQ(v.accountCaption, QStringLiteral("账户状态正常"));
}

// A used-up plan at the 64-bit limits reads as used up, never as a negative figure.
TEST(DesktopShellRules, TrafficAtTheLimitsSaturates) {
    speakChinese();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // In the first three rows the sum of upload and download passes the 64-bit maximum and must
    // stop there, which leaves 0B. In the last row both counters are negative and count as nothing
    // used, so the whole total remains: 2^63 - 1 bytes divided by 2^40 rounds to 8388608TB.
    struct Case {
        int64_t upload, download, total;
        double progress;
        const char* remaining;
    };
    for (const Case& c :
         {Case{kMax, kMax, kMax, 1.0, "剩余 0B"}, Case{kMax, 1, kMax, 1.0, "剩余 0B"},
          Case{1, kMax, 1024, 1.0, "剩余 0B"}, Case{kMin, kMin, kMax, 0.0, "剩余 8388608TB"}}) {
        AccountFacts f;
        f.hasSubscription = true;
        f.upload = c.upload;
        f.download = c.download;
        f.total = c.total;
        const PlanView v = planView(f);
        // A wrapped sum would show up as a minus sign in the used text, even where progress and
        // remainder happen to be clamped.
        EXPECT_FALSE(v.used.contains(QLatin1Char('-'))) << v.used.toStdString();
        EXPECT_EQ(v.progress, c.progress) << v.used.toStdString();
        EXPECT_EQ(v.remaining, QString::fromUtf8(c.remaining)) << c.upload << " " << c.download;
    }
    // Signed overflow is undefined in C++, so the helpers must detect the limit before they
    // compute. Subtracting a negative number can overflow upwards, which is why that case is
    // listed as well.
    EXPECT_EQ(saturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(saturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(saturatingSubtract(kMax, -1), kMax);
    EXPECT_EQ(saturatingSubtract(kMin, 1), kMin);
    EXPECT_EQ(saturatingAdd(40, 2), 42);
}

// Figures from the screens' map come as doubles: out of range they stop at the limits.
TEST(DesktopShellRules, PanelDoublesConvertWithinRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        // Converting a double outside the target range, or NaN, to an integer is undefined in C++,
        // so the value must be tested first. The largest int64_t has no exact double: it rounds up
        // to 2^63, which is already out of range, so the upper test has to include equality. The
        // minimum, -2^63, is exact. NaN fails every ordered comparison and needs its own path to
        // 0.
        double value;
        // Fractions are cut towards zero and not rounded: 1024.9 gives 1024 and -2.5 gives -2.
        int64_t expected;
    } cases[] = {{1e30, kMax},
                 {-1e30, kMin},
                 {9223372036854775808.0, kMax},
                 {-9223372036854775808.0, kMin},
                 {std::numeric_limits<double>::infinity(), kMax},
                 {-std::numeric_limits<double>::infinity(), kMin},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {1024.9, 1024},
                 {-2.5, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(saturatingInt64(c.value), c.expected) << c.value;
    }
}

// A panel that cannot be reached says nothing about the plan: the plan card and the account chip
// say the service is unreachable and keep a plan that is known, never "no plan".
TEST(DesktopShellRules, OfflineIsNotNoPlan) {
    const AppLocalizations& l = l10n();
    AccountFacts offline;
    offline.hasAccount = true;
    offline.email = "mei@example.com";
    offline.unreachable = true;
    PlanView v = planView(offline);
    EXPECT_EQ(v.planName, l.hostedServiceUnreachable());
    EXPECT_EQ(v.status, l.hostedPlanStatusUnreachable());
    EXPECT_EQ(v.accountCaption, l.hostedAccountUnreachable());
    EXPECT_EQ(v.balance, QStringLiteral("¥0.00"));

    // Restored offline, the account's figures were never fetched: the balance is unknown.
    AccountFacts restored;
    // hasAccount stays off here. Both facts matter: the empty account in the plan test has no
    // account either, but its service is reachable, and it shows ¥0.00.
    restored.unreachable = true;
    EXPECT_EQ(planView(restored).balance, l.unknown());

    // With a known plan its name comes back, but the status still reports the service, so being
    // unreachable outranks the plan's own state.
    offline.hasSubscription = true;
    offline.planName = "Pro";
    offline.total = 100;
    v = planView(offline);
    EXPECT_EQ(v.planName, QStringLiteral("Pro"));
    EXPECT_EQ(v.status, l.hostedPlanStatusUnreachable());
}

// The compact home's node selector on a first start (no node page yet) opens the profiles page
// instead of leaving the user on the same page without the bottom bar.
TEST(StandardHome, TheNodeSelectorWithoutANodePageOpensTheProfiles) {
    const struct {
        QStringList pages;
        const char* asked;
        // A page that is in the list opens as asked. Only a missing node page is redirected, and
        // only if the profiles page exists; with neither, the asked label comes back unchanged, so
        // the result is not always one of the pages.
        const char* opened;
    } cases[] = {
        {{"dashboard", "proxies", "profiles", "tools"}, "proxies", "proxies"},
        {{"dashboard", "profiles", "tools"}, "proxies", "profiles"},
        {{"dashboard", "tools"}, "proxies", "proxies"},
        {{"dashboard", "account", "tools"}, "account", "account"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(homeButtonTarget(c.pages, QString::fromLatin1(c.asked)),
                  QString::fromLatin1(c.opened))
            << c.pages.join(u',').toStdString();
    }
}

TEST(StandardHome, CompactBarOffersThreePagesByMode) {
    const QStringList items{"dashboard", "proxies", "profiles", "account", "tools", "logs"};
    // The flag swaps just the middle entry, account or profiles. The other pages offered, such as
    // proxies and logs, are left out of the bar in both modes.
    EXPECT_EQ(compactBarLabels(items, true), (QStringList{"dashboard", "account", "tools"}));
    EXPECT_EQ(compactBarLabels(items, false), (QStringList{"dashboard", "profiles", "tools"}));
    EXPECT_EQ(dashboardNavigationLabel(l10n(), true), l10n().hostedHome());
    EXPECT_EQ(dashboardNavigationLabel(l10n(), false), l10n().dashboard());
}

TEST(ProxyPort, ReservedPortsLeaveOutZeroAndTheCurrentPort) {
    // The fields must be named in the order the struct declares them. 7890 is the current port and
    // both zeros mean unset, so these drop out; 9090 is in the result although it is not passed
    // here.
    const QSet<int> reserved = reservedProxyPorts({.helperPort = 47890,
                                                   .port = 7890,
                                                   .socksPort = 0,
                                                   .redirPort = 7892,
                                                   .tproxyPort = 0,
                                                   .mixedPort = 7890});
    EXPECT_EQ(reserved, (QSet<int>{47890, 9090, 7892}));
}

TEST(ProxyPort, FieldChecks) {
    const AppLocalizations& l = l10n();
    const QString label = l.proxyPort();
    // No value means the text is accepted. Spaces are trimmed first, then come the checks for
    // empty, for a number and for the range, each with its own message. Rows sit on both sides of
    // each limit: 1023 and 1024, 49151 and 49152.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"", l.emptyTip(label)},     {"  ", l.emptyTip(label)}, {"7a", l.numberTip(label)},
        {"0", l.portTip(label)},     {"80", l.portTip(label)},  {"1023", l.portTip(label)},
        {"1024", std::nullopt},      {" 49151 ", std::nullopt}, {"49152", l.portTip(label)},
        {"65535", l.portTip(label)},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(validateProxyPort(text, std::nullopt, l), message) << text;
    }
    // A held failure stands only for an in-range number.
    EXPECT_EQ(validateProxyPort("8080", QStringLiteral("in use"), l), QStringLiteral("in use"));
    EXPECT_EQ(validateProxyPort("80", QStringLiteral("in use"), l), l.portTip(label));
}

// The screens' texts come from the catalogue of the language in use, Chinese included.
TEST(DesktopPreferencesTexts, TextsFollowTheLanguage) {
    struct Case {
        // The Chinese row starts with a script part, Hans, which speakChinese leaves out;
        // catalogueLocale converts it before it is used for the load and for the lookup by name.
        Locale locale;
        const char16_t* timeout;
        const char16_t* noPlan;
        const char16_t* maintenance;
        const char16_t* restart;
    };
    const Case cases[] = {
        {Locale("en"), u"Timeout", u"No plan purchased", u"Maintenance",
         u"Click the button on the right to connect securely"},
        {Locale("ja"), u"タイムアウト", u"プラン未購入", u"メンテナンス",
         u"右側のボタンを押して安全に接続します"},
        {Locale("ru"), u"Тайм-аут", u"Тариф не приобретён", u"Обслуживание",
         u"Нажмите кнопку справа, чтобы подключиться"},
        {catalogueLocale(Locale("zh", QStringLiteral("Hans"), QStringLiteral("CN"))), u"超时",
         u"未购买套餐", u"维护", u"点击右侧按钮建立安全连接"},
    };
    // The facts hold no translated text, so one object serves all languages; the wording is chosen
    // when the view is built.
    const ConnectionFacts idle = ready();
    for (const Case& c : cases) {
        AppLocalizations::load(c.locale);
        const QString name = c.locale.toString();
        const std::string where = name.toStdString();
        EXPECT_EQ(delayLabel(-1), QString::fromUtf16(c.timeout)) << where;
        EXPECT_EQ(planView(AccountFacts{}).planName, QString::fromUtf16(c.noPlan)) << where;
        // This lookup gets the locale's name, while the checks around it depend on the catalogue
        // loaded at the top of the loop. A language has to be right by both routes.
        EXPECT_EQ(PreferencesTexts::forLocale(name).value("maintenance").toString(),
                  QString::fromUtf16(c.maintenance))
            << where;
        EXPECT_EQ(desktopConnectionView(idle, l10n()).hint, QString::fromUtf16(c.restart)) << where;
    }
    const AppLocalizations& l = l10n();
    EXPECT_EQ(currentVersionLine(QStringLiteral(" 2.1.0 "), l),
              l.hostedCurrentVersion() + QStringLiteral(": 2.1.0"));
    // A blank version must not leave a label with nothing after the colon, so the update
    // description takes its place.
    EXPECT_EQ(currentVersionLine(QStringLiteral("   "), l), l.autoCheckUpdateDesc());
}

TEST(InitError, CopyText) {
    speakChinese();
    EXPECT_EQ(initErrorCopyText("id1", QStringLiteral("/tmp/app.log"), "boom", "#0 main"),
              QStringLiteral("错误编号：id1\n诊断日志：/tmp/app.log\n=== ERROR ===\nboom\n\n"
                             "=== STACK TRACE ===\n#0 main"));
    // Without a log path its whole line disappears, but an empty stack trace keeps its heading, so
    // the copied text always ends with that section.
    const QString bare = initErrorCopyText("id2", std::nullopt, "boom", "");
    EXPECT_TRUE(bare.startsWith(QStringLiteral("错误编号：id2\n=== ERROR ===\n")));
    EXPECT_TRUE(bare.endsWith(QStringLiteral("=== STACK TRACE ===\n")));
}

TEST(ShellRules, SupportTilesAreThoseThisBuildCanOpenInTheirOrder) {
    speakChinese();
    const AppLocalizations& l = currentAppLocalizations();
    struct Case {
        bool chat, tickets, notices;
        // The website key is in every row, since no flag controls it, and it comes last; the other
        // three follow their flags and keep their relative order.
        QStringList keys;
    };
    const Case cases[] = {
        {true, true, true, {"chat", "tickets", "notices", "website"}},
        {false, true, false, {"tickets", "website"}},
        {false, false, false, {"website"}},
        {true, false, true, {"chat", "notices", "website"}},
    };
    for (const Case& c : cases) {
        QStringList keys;
        for (const SupportTile& tile : supportTiles(c.chat, c.tickets, c.notices, l)) {
            keys << tile.key;
        }
        EXPECT_EQ(keys, c.keys);
    }
    const std::vector<SupportTile> all = supportTiles(true, true, true, l);
    // Compares all four parts of the tile at once, so a change to its key, title, description or
    // icon shows up here.
    EXPECT_EQ(all[0],
              (SupportTile{"chat", l.hostedCustomerService(),
                           QStringLiteral("打开已预加载的 Crisp 客服与聊天记录"), "headset_mic"}));
    EXPECT_EQ(all[3].title, l.hostedOfficialWebsite());
    EXPECT_EQ(all[3].icon, QStringLiteral("public"));
}

TEST(ShellRules, TheNodeListHintIsTheCataloguesInEveryLanguage) {
    const std::pair<Locale, const char16_t*> cases[] = {
        {Locale("en"), u"Delay is tested on entry; nodes refresh only on request"},
        {Locale("ja"), u"表示時に遅延を測定し、ノードは更新時にのみ取得します"},
        {Locale("ru"), u"Задержка проверяется при открытии; узлы обновляются только по запросу"},
        {Locale("zh", std::nullopt, QStringLiteral("CN")),
         u"进入页面自动测速，刷新时才从服务端拉取节点"},
    };
    for (const auto& [locale, hint] : cases) {
        // The load has to come before the hint is read, because the hint is taken from the
        // catalogue current at that moment.
        AppLocalizations::load(locale);
        EXPECT_EQ(nodeListHint(l10n()), QString::fromUtf16(hint))
            << locale.toString().toStdString();
    }
}

} // namespace
} // namespace app::shell
