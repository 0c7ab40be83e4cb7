// The derived view state: layout, displayed groups, choices and delays, navigation, theme, tray
// and the custom-overwrite validity flags; and that a change reaches only what depends on it.

#include "hosted/site/hosted_config_runtime.h"
#include "hosted/subscription/delay_test_url.h"
#include "hosted/subscription/ip_pool_names.h"
#include "providers/app/flags.h"
#include "providers/app/platform_colors.h"
#include "providers/app/runtime.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/database/overwrite_lists.h"
#include "providers/database/profiles.h"
#include "providers/state/custom_overwrite_state.h"
#include "providers/state/layout.h"
#include "providers/state/navigation_state.h"
#include "providers/state/profile_state.h"
#include "providers/state/proxies_state.h"
#include "providers/state/selection_state.h"
#include "providers/state/theme_tray.h"
#include "providers_test_support.h"
#include "theme/dynamic_scheme.h"

#include <cmath>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::turnEventLoop;

// ---- helpers ----

Proxy node(const QString& name, const QString& type = QStringLiteral("ss")) {
    return Proxy{name, type, std::nullopt};
}

// The hidden flag defaults to an explicit false, not to unset, because rule mode lists a group
// only when the flag is false; a test that wants the unset state has to pass std::nullopt.
Group group(const QString& name, GroupType type, std::vector<Proxy> all,
            std::optional<QString> now = std::nullopt, std::optional<bool> hidden = false,
            std::optional<QString> testUrl = std::nullopt) {
    Group g;
    g.name = name;
    g.type = type;
    g.all = std::move(all);
    g.now = std::move(now);
    g.hidden = hidden;
    g.testUrl = std::move(testUrl);
    return g;
}

// Gives the form in which a group appears as a member of another group: its name, with the group
// type's name as the proxy type. The lookups find the real group again by that name, so both have
// to be in the list given to setGroups.
Proxy entry(const Group& g) {
    return Proxy{g.name, enumName(g.type), std::nullopt};
}

QStringList names(const std::vector<Group>& groups) {
    QStringList out;
    for (const Group& g : groups) {
        out << g.name;
    }
    return out;
}

QStringList names(const std::vector<Proxy>& proxies) {
    QStringList out;
    for (const Proxy& p : proxies) {
        out << p.name;
    }
    return out;
}

QStringList labels(const std::vector<NavigationItem>& items) {
    QStringList out;
    for (const NavigationItem& item : items) {
        out << enumName(item.label);
    }
    return out;
}

// Hosted mode and the node-visibility flags for one test; the defaults come back after it.
class HostedModeScope {
public:
    // The configuration is global, not part of a container. configure() installs an enabled site
    // first, and apply() then replaces the resolved values with a copy that differs in
    // showAutoSelect; the std::nullopt leaves the other argument's value as it was.
    explicit HostedModeScope(bool showAutoSelect = true) {
        HostedSiteConfig::Values values;
        values.enabled = true;
        hostedConfig().configure(HostedSiteConfig(values));
        hostedConfig().apply(hostedConfig().current().copyWith(std::nullopt, showAutoSelect));
    }
    // Runs also when an ASSERT leaves the test early, so hosted mode does not leak into the next
    // test.
    ~HostedModeScope() { hostedConfig().configure(HostedSiteConfig()); }
};

// A container with a current profile and the core's groups.
struct ViewFixture {
    // The caller's overrides come first, then a null database and an empty profile list, so no
    // test here needs a database. The profile override gives only a starting value: setProfile can
    // still replace it through the notifier.
    explicit ViewFixture(std::vector<Override> more = {}) {
        more.push_back(databaseProvider.overrideWithValue(nullptr));
        more.push_back(profilesProvider.overrideWithValue({}));
        container = std::make_unique<ProviderContainer>(std::move(more));
    }
    ProviderContainer& c() { return *container; }

    void setGroups(std::vector<Group> groups) {
        c().notifier(groupsProvider)->setState(std::move(groups));
    }
    // Replaces the whole list, so the fixture holds one profile at a time. The id is taken first
    // because the second statement moves the profile away.
    void setProfile(Profile profile) {
        c().notifier(currentProfileIdProvider)->setState(profile.id);
        c().notifier(profilesProvider)->setState({std::move(profile)});
    }
    // The updater receives a copy of the config and returns it, so the members other than the mode
    // keep their values.
    void setMode(Mode mode) {
        c().notifier(patchClashConfigProvider)->update([mode](PatchClashConfig p) {
            p.mode = mode;
            return p;
        });
    }
    // Sets both inputs of the content width. Leaving out the side width resets it to 0 instead of
    // keeping the one from an earlier call; the height is fixed.
    void setWidth(double view, double side = 0) {
        c().notifier(viewSizeProvider)->setState(ViewSize{view, 800});
        c().notifier(sideWidthProvider)->setState(side);
    }
    template <class P>
    void hold(const P& p) {
        // The empty listener keeps the provider in use for the life of the fixture, so later
        // changes to its inputs reach it and build counts can be compared.
        subs.push_back(c().listen(p, [](const auto&, const auto&) {}));
    }

    std::unique_ptr<ProviderContainer> container;
    // Declared after the container so that it is destroyed first: the subscriptions are released
    // while the container they belong to still exists.
    std::vector<ProviderSubscription> subs;
};

// The map goes from group name to the chosen member's name. The id is fixed at 1, which the
// profile lookups below rely on.
Profile profileWith(OrderedMap<QString, QString> selected) {
    Profile p;
    p.id = 1;
    p.selectedMap = std::move(selected);
    return p;
}

// ---- layout ----

TEST(LayoutState, BreakpointsContentWidthAndOverlay) {
    ViewFixture f;
    f.hold(contentWidthProvider);
    // Before the first layout pass: zero size.
    EXPECT_EQ(f.c().read(viewModeProvider), ViewMode::mobile);
    EXPECT_EQ(f.c().read(contentWidthProvider), 0);
    // A bound belongs to the smaller mode: 600 is still mobile and 600.5 is laptop, 840 is still
    // laptop and 840.5 is desktop. A negative width counts as mobile, while NaN, which compares
    // false with every number, ends up as desktop.
    const struct {
        double width;
        ViewMode mode;
    } cases[] = {{0, ViewMode::mobile},      {600, ViewMode::mobile},
                 {600.5, ViewMode::laptop},  {840, ViewMode::laptop},
                 {840.5, ViewMode::desktop}, {std::nan(""), ViewMode::desktop},
                 {-10, ViewMode::mobile}};
    for (const auto& c : cases) {
        f.setWidth(c.width);
        EXPECT_EQ(f.c().read(viewModeProvider), c.mode) << c.width;
        EXPECT_EQ(f.c().read(isMobileViewProvider), c.mode == ViewMode::mobile) << c.width;
        // The overlay offset stays 96 whichever mode the width selects.
        EXPECT_EQ(f.c().read(overlayTopOffsetProvider), 96) << c.width;
    }
    // The content width is the view width less the side width: 1000 - 72 = 928.
    f.setWidth(1000, 72);
    EXPECT_EQ(f.c().read(contentWidthProvider), 928);
}

TEST(LayoutState, ColumnCountsByWidthAndLayout) {
    ViewFixture f;
    f.hold(proxiesColumnsProvider);
    f.hold(profilesStateProvider);
    const double nan = std::nan("");
    // In these rows standard has one column more than loose, and tight one more than standard. The
    // step lies just past 1000, where loose goes from 3 to 4, while the profile columns stay at 3.
    // Zero, negative and NaN widths still give the minimum of 1, 2, 3 and 1, so a grid never gets
    // zero columns.
    const struct {
        double width;
        int64_t loose, standard, tight, profiles;
    } cases[] = {{0, 1, 2, 3, 1},   {1000, 3, 4, 5, 3}, {1001, 4, 5, 6, 3}, {279, 1, 2, 3, 1},
                 {560, 2, 3, 4, 2}, {-40, 1, 2, 3, 1},  {nan, 1, 2, 3, 1}};
    for (const auto& c : cases) {
        f.setWidth(c.width);
        const std::pair<ProxiesLayout, int64_t> layouts[] = {{ProxiesLayout::loose, c.loose},
                                                             {ProxiesLayout::standard, c.standard},
                                                             {ProxiesLayout::tight, c.tight}};
        for (const auto& [layout, columns] : layouts) {
            // Changes only the layout, with the width held still, so the column provider has to
            // react to the style setting as well as to the size.
            f.c().notifier(proxiesStyleSettingProvider)->update([layout](ProxiesStyleProps p) {
                p.layout = layout;
                return p;
            });
            EXPECT_EQ(f.c().read(proxiesColumnsProvider), columns)
                << c.width << " " << enumName(layout).toStdString();
        }
        EXPECT_EQ(f.c().read(profilesStateProvider).columns, c.profiles) << c.width;
    }
    // A width change that keeps the profile column count tells nobody.
    f.setWidth(300);
    int told = 0;
    // Subscribed after the width was set to 300, so that change is not counted. Widths 300 and 500
    // both give one profile column; 600 gives more and causes the single call.
    auto sub = f.c().listen(profilesStateProvider,
                            [&](const ProfilesState&, const ProfilesState&) { ++told; });
    f.setWidth(500);
    EXPECT_EQ(told, 0);
    f.setWidth(600);
    EXPECT_EQ(told, 1);
}

// ---- displayed groups ----

std::vector<Group> modeGroups() {
    // The hidden flag occurs in its three states: unset, false and true. GLOBAL and Unflagged both
    // leave it unset.
    return {group("GLOBAL", GroupType::Selector, {node("a")}, "a", std::nullopt),
            group("Shown", GroupType::Selector, {node("a")}, "a", false),
            group("Hidden", GroupType::Selector, {node("a")}, "a", true),
            group("Unflagged", GroupType::Selector, {node("a")}, "a", std::nullopt)};
}

TEST(DisplayedGroups, ByOutboundMode) {
    // An unset flag is not the same as false. Global mode drops only the group marked hidden, so
    // Unflagged stays; rule mode wants an explicit false, so Unflagged and GLOBAL go too. Direct
    // mode shows nothing.
    const struct {
        Mode mode;
        QStringList shown;
    } cases[] = {{Mode::direct, {}},
                 {Mode::global, {"GLOBAL", "Shown", "Unflagged"}},
                 {Mode::rule, {"Shown"}}};
    ViewFixture f;
    f.hold(currentGroupsStateProvider);
    f.setGroups(modeGroups());
    for (const auto& c : cases) {
        f.setMode(c.mode);
        EXPECT_EQ(names(f.c().read(currentGroupsStateProvider).value), c.shown)
            << enumName(c.mode).toStdString();
    }
}

TEST(DisplayedGroups, PoolCandidatesFoldIntoTheirNodeAndChoicesAreLeftOut) {
    // A candidate's name is the internal prefix, a slot, two underscores and the node it stands
    // for, so both of these belong to N.
    const QString first = kHostedIpPoolInternalPrefix + "1__N";
    const QString origin = kHostedIpPoolInternalPrefix + "origin__N";
    const Group nodeGroup =
        group("N", GroupType::Fallback, {node(first), node(origin)}, first, true);
    ViewFixture f;
    f.setMode(Mode::global);
    f.setGroups({group("GLOBAL", GroupType::Selector,
                       {node(first), node(origin), node("X"), entry(nodeGroup)}, "X", std::nullopt),
                 nodeGroup,
                 group(kHostedIpPoolInternalPrefix + "group", GroupType::Selector, {node("X")})});
    const auto& shown = f.c().read(currentGroupsStateProvider).value;
    // Two groups are gone for different reasons: N is flagged hidden, while the last one has
    // hidden set to false and goes because of its internal name. The assertion also guards the
    // indexing below.
    ASSERT_EQ(names(shown), QStringList{"GLOBAL"});
    // The four members become two. Both candidates turn into N at the place of the first one, and
    // N's own entry is not added a second time.
    EXPECT_EQ(names(shown[0].all), (QStringList{"N", "X"}));
    // The folded entry takes the type of the group N, not the "ss" of the candidate it replaced.
    EXPECT_EQ(shown[0].all[0].type, "Fallback");
    // The group was given "X" as its current choice, but the displayed copy carries an empty one.
    // A change of choice in the core therefore leaves the displayed value equal.
    EXPECT_EQ(shown[0].now, QString());
    for (const Proxy& member : shown[0].all) {
        EXPECT_EQ(member.now, QString());
    }
}

TEST(DisplayedGroups, HostedHidingOfStrategyEntries) {
    const std::vector<Group> groups{
        group("Proxy", GroupType::Selector, {node("Auto Select", "URLTest"), node("HK")})};
    // The first row sets showAutoSelect to false without hosted mode and still expects both
    // members: the flag counts only in hosted mode.
    const struct {
        bool hosted;
        bool showAutoSelect;
        QStringList members;
    } cases[] = {{false, false, {"Auto Select", "HK"}},
                 {true, true, {"Auto Select", "HK"}},
                 {true, false, {"HK"}}};
    for (const auto& c : cases) {
        // Optional because one row must run without hosted mode. It is declared before the
        // fixture, so the configuration is in place before the container is built and is reset
        // only after the container is gone.
        std::optional<HostedModeScope> hosted;
        if (c.hosted) {
            hosted.emplace(c.showAutoSelect);
        }
        ViewFixture f;
        f.setGroups(groups);
        const auto& shown = f.c().read(currentGroupsStateProvider).value;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(names(shown[0].all), c.members) << c.hosted << c.showAutoSelect;
    }
}

TEST(DisplayedGroups, ANewlyAppliedHostedConfigurationRecomputesThem) {
    HostedModeScope hosted(true);
    ViewFixture f;
    // Here "Auto Select" has the default type "ss", not "URLTest", so the entry has to be
    // recognised by its name.
    f.setGroups({group("Proxy", GroupType::Selector, {node("Auto Select"), node("HK")})});
    f.hold(currentGroupsStateProvider);
    // The scope applied its configuration before anything listened, and that earlier change is not
    // replayed: the provider is still loading until the next apply().
    EXPECT_EQ(f.c().read(hostedResolvedConfigChangesProvider).status,
              AsyncValue<HostedResolvedConfig>::Status::loading);
    EXPECT_EQ(f.c().read(currentGroupsStateProvider).value[0].all.size(), 2u);
    // Changes the global configuration while the container lives. The held group provider has to
    // pick this up without any change to the groups themselves.
    hostedConfig().apply(hostedConfig().current().copyWith(std::nullopt, false));
    EXPECT_EQ(f.c().read(hostedResolvedConfigChangesProvider).status,
              AsyncValue<HostedResolvedConfig>::Status::data);
    EXPECT_EQ(names(f.c().read(currentGroupsStateProvider).value[0].all), QStringList{"HK"});
}

TEST(DisplayedGroups, SearchIgnoresCaseAndDropsEmptyGroups) {
    ViewFixture f;
    f.setGroups({group("A", GroupType::Selector, {node("HK 01"), node("hk-02"), node("JP")}),
                 group("B", GroupType::Selector, {node("US")})});
    // An empty query keeps both groups with all their members.
    const auto& all = f.c().read(filterGroupsStateProvider(QString())).value;
    EXPECT_EQ(names(all), (QStringList{"A", "B"}));
    // The query matches member names. Group B has only "US", loses it, and is dropped instead of
    // being shown empty; "JP" goes from A for the same reason.
    const auto& found = f.c().read(filterGroupsStateProvider("hk")).value;
    ASSERT_EQ(names(found), QStringList{"A"});
    EXPECT_EQ(names(found[0].all), (QStringList{"HK 01", "hk-02"}));
}

TEST(ProxyState, RunningFlagsAndSystemProxy) {
    ViewFixture f;
    f.hold(proxyStateProvider);
    f.hold(isStartProvider);
    // A run time that is set means running; the number itself does not matter here.
    f.c().notifier(runTimeProvider)->setState(5);
    EXPECT_TRUE(f.c().read(proxyStateProvider).systemProxy);
    f.c().notifier(patchClashConfigProvider)->update([](PatchClashConfig p) {
        p.tun.enable = true;
        return p;
    });
    EXPECT_FALSE(f.c().read(proxyStateProvider).systemProxy) << "TUN on: no system proxy";
    EXPECT_FALSE(f.c().read(suspendProvider)) << "no Wi-Fi";
    // Being on an excluded network suspends the proxy. The proxy state then reports not started,
    // while isStartProvider stays true because the core still has a run time.
    f.c().notifier(excludeSSIDsProvider)->setState({"home"});
    f.c().notifier(currentSSIDProvider)->setState(QStringLiteral("home"));
    EXPECT_FALSE(f.c().read(proxyStateProvider).isStart);
    EXPECT_TRUE(f.c().read(isStartProvider));
    // A pending verification hides the running state although the run time is still set.
    f.c().notifier(connectionVerificationPendingProvider)->setState(true);
    EXPECT_FALSE(f.c().read(isStartProvider));
}

// ---- choices, descriptions and delays ----

TEST(Selection, ChoiceInEffect) {
    // The group type decides which source goes first: automatic groups prefer the core's choice,
    // selectors the stored one, and each falls back to the other. An empty string from the core
    // counts as no choice, as the Fallback row shows.
    const struct {
        const char* name;
        GroupType type;
        std::optional<QString> now;
        std::optional<QString> stored;
        std::optional<QString> expected;
    } cases[] = {
        {"automatic group: the core's choice", GroupType::URLTest, "B", "A", "B"},
        {"automatic group without one: the stored", GroupType::Fallback, QString(), "A", "A"},
        {"selector: the stored choice", GroupType::Selector, "B", "A", "A"},
        {"selector without one: the core's", GroupType::Selector, "B", std::nullopt, "B"},
        {"nothing at all: empty", GroupType::Selector, std::nullopt, std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        OrderedMap<QString, QString> selected;
        if (c.stored) {
            selected.insert("G", *c.stored);
            // A choice stored for a group that is missing from the core's list. It has to give no
            // value at all, unlike the last row, where the group exists and the result is an empty
            // string.
            selected.insert("Unreported", *c.stored);
        }
        f.setProfile(profileWith(selected));
        f.setGroups({group("G", c.type, {node("A"), node("B")}, c.now)});
        EXPECT_EQ(f.c().read(selectedProxyNameProvider("G")), c.expected);
        // This provider returns the stored choice as it is, whatever the group type and the core's
        // choice.
        EXPECT_EQ(f.c().read(proxyNameProvider("G")), c.stored);
        EXPECT_EQ(f.c().read(selectedProxyNameProvider("Unreported")), std::nullopt);
    }
}

TEST(Selection, HostedHidingOfTheChoice) {
    for (const bool show : {false, true}) {
        HostedModeScope hosted(show);
        ViewFixture f;
        f.setProfile(profileWith({{"G", "Auto Select"}}));
        f.setGroups({group("G", GroupType::Selector, {node("Auto Select"), node("HK")})});
        // A hidden choice reads as none; it is not replaced by the visible member "HK".
        EXPECT_EQ(f.c().read(selectedProxyNameProvider("G")),
                  show ? std::optional<QString>("Auto Select") : std::nullopt);
    }
}

TEST(Selection, DescriptionsAndLeafProxies) {
    // U is automatic, so its choice comes from the core's "N" and needs no entry in the profile's
    // map.
    const Group urlTest = group("U", GroupType::URLTest, {node("N"), node("M")}, "N");
    const Group selector = group("S", GroupType::Selector, {entry(urlTest)});
    const Group empty = group("E", GroupType::Selector, {node("N")});
    // Choices that lead back to a group already passed.
    const Group loopA = group("LA", GroupType::Selector, {node("LB", "Selector")});
    const Group loopB = group("LB", GroupType::Selector, {node("LA", "Selector")});
    ViewFixture f;
    // The description follows choices down to the leaf. S has "U" stored, and U is at "N", which
    // gives "Selector(N)". E has neither a stored nor a reported choice and shows "*".
    f.setProfile(profileWith({{"S", "U"}, {"LA", "LB"}, {"LB", "LA"}}));
    f.setGroups({urlTest, selector, empty, loopA, loopB});
    EXPECT_EQ(f.c().read(proxyDescProvider(entry(selector))), "Selector(N)");
    EXPECT_EQ(f.c().read(proxyDescProvider(entry(empty))), "Selector(*)");
    EXPECT_EQ(f.c().read(proxyDescProvider(node("N"))), "ss");
    // A member whose type says "Selector" but which has no group in the list is described by its
    // type alone, without brackets.
    EXPECT_EQ(f.c().read(proxyDescProvider(node("Gone", "Selector"))), "Selector");
    EXPECT_EQ(f.c().read(realSelectedProxyStateProvider("N")),
              (SelectedProxyState{"N", true, std::nullopt}));
    EXPECT_EQ(f.c().read(realSelectedProxyStateProvider("")),
              (SelectedProxyState{"", false, std::nullopt}));
    // LA leads to LB and LB back to LA, so the walk has to notice the repeat and end. The result
    // counts as a group, not a leaf, and the description shows "*" as if nothing were chosen.
    EXPECT_TRUE(f.c().read(realSelectedProxyStateProvider("LA")).group);
    EXPECT_EQ(f.c().read(proxyDescProvider(entry(loopA))), "Selector(*)");
}

TEST(Selection, DelayUnderNestedTestUrls) {
    const QString setting = "http://setting/204";
    const QString asked = "http://asked/204";
    const QString ownA = "http://group-a/204";
    const QString ownB = "http://group-b/204";
    // A (own URL) → B (own URL or none) → N.
    const struct {
        const char* name;
        std::optional<QString> bUrl;
        std::optional<QString> askedUrl;
        int64_t expected;
    } cases[] = {
        {"the last group without a URL: the one asked for", std::nullopt, asked, 2},
        {"the last group without a URL, none asked: the setting's", std::nullopt, std::nullopt, 1},
        {"the last group's own URL", ownB, asked, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.c().notifier(appSettingProvider)->update([&](AppSettingProps p) {
            p.testUrl = setting;
            return p;
        });
        const Group b = group("B", GroupType::Selector, {node("N")}, std::nullopt, false, c.bUrl);
        // Neither group reports a current choice, so the path from A to N rests on these stored
        // choices.
        f.setProfile(profileWith({{"A", "B"}, {"B", "N"}}));
        f.setGroups({group("A", GroupType::Selector, {entry(b)}, std::nullopt, false, ownA), b});
        // The same proxy has a different delay under each URL, so the number returned tells which
        // URL was used. The 4 under A's own URL is expected in no row.
        DelayMap delays;
        delays.insert(setting, {{"N", 1}});
        delays.insert(asked, {{"N", 2}});
        delays.insert(ownB, {{"N", 3}});
        delays.insert(ownA, {{"N", 4}});
        f.c().notifier(delayDataSourceProvider)->setState(delays);
        EXPECT_EQ(f.c().read(delayProvider({"A", c.askedUrl})), c.expected);
        // A proxy without a result gives no value, which keeps it apart from a delay of zero.
        EXPECT_EQ(f.c().read(delayProvider({"Untested", c.askedUrl})), std::nullopt);
    }
}

TEST(Selection, EffectiveTestUrl) {
    ViewFixture f;
    f.c().notifier(appSettingProvider)->update([](AppSettingProps p) {
        // Blanks only: the setting is trimmed before use, so it counts as empty. Outside hosted
        // mode the result then stays empty.
        p.testUrl = "  ";
        return p;
    });
    EXPECT_EQ(f.c().read(realTestUrlProvider(std::nullopt)), QString());
    EXPECT_EQ(f.c().read(realTestUrlProvider(" http://x/204 ")), "http://x/204");
    // Hosted mode begins here, and a second fixture is built under it so that nothing computed
    // earlier is reused. With an empty setting the default URL now steps in.
    HostedModeScope hosted;
    ViewFixture h;
    h.c().notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.testUrl = QString();
        return p;
    });
    EXPECT_EQ(h.c().read(realTestUrlProvider(std::nullopt)), kDefaultTestUrl);
}

// ---- silence: a change reaches only what depends on it ----

TEST(Silence, ChangesElsewhereRebuildNothing) {
    ViewFixture f;
    f.setProfile(profileWith({{"G", "a"}}));
    f.setGroups({group("G", GroupType::Selector, {node("a"), node("b")}, "a"),
                 group("H", GroupType::URLTest, {node("a"), node("b")}, "b")});
    // Running from the start, so the later changes to 2 and 3 move the number without changing
    // whether the core runs.
    f.c().notifier(runTimeProvider)->setState(1);
    // The order matters: the checks below use 0 for the displayed groups, 1 for the tray and 2 for
    // the proxy state.
    const std::vector<const ProviderBase*> watched{&currentGroupsStateProvider, &trayStateProvider,
                                                   &proxyStateProvider};
    f.hold(currentGroupsStateProvider);
    f.hold(trayStateProvider);
    f.hold(proxyStateProvider);
    int paramsTold = 0;
    auto params = f.c().listen(updateParamsProvider,
                               [&](const UpdateParams&, const UpdateParams&) { ++paramsTold; });
    f.hold(delayProvider({"a", std::nullopt}));
    f.hold(selectedProxyNameProvider("G"));
    // Takes the build counts in the order of the watched list, to be compared before and after the
    // changes.
    const auto counts = [&] {
        std::vector<size_t> n;
        for (const auto* p : watched) {
            n.push_back(f.c().buildCount(*p));
        }
        return n;
    };
    const auto before = counts();
    const size_t delayBuilds = f.c().buildCount(delayProvider({"a", std::nullopt}));

    // Another member of a watched record.
    f.c().notifier(patchClashConfigProvider)->update([](PatchClashConfig p) {
        // Toggled instead of set, so the value differs from the default whichever that is. Of the
        // two changes in this update only tcpConcurrent belongs to the live parameters, which
        // accounts for the single call expected below.
        p.tcpConcurrent = !p.tcpConcurrent;
        p.tun.routeAddress = {"10.0.0.0/8"};
        return p;
    });
    f.c().notifier(networkSettingProvider)->update([](NetworkProps p) {
        // Picks whichever mode is not the current one, so the update is a real change and not a
        // write of an equal value.
        p.routeMode =
            p.routeMode == RouteMode::config ? RouteMode::bypassPrivate : RouteMode::config;
        return p;
    });
    f.c().notifier(appSettingProvider)->update([](AppSettingProps p) {
        p.developerMode = !p.developerMode;
        return p;
    });
    // The run time ticking.
    f.c().notifier(runTimeProvider)->setState(2);
    f.c().notifier(runTimeProvider)->setState(3);
    // A refresh from the core that only moves its current choices.
    f.setGroups({group("G", GroupType::Selector, {node("a"), node("b")}, "b"),
                 group("H", GroupType::URLTest, {node("a"), node("b")}, "a")});
    // A delay result for another proxy.
    const QString url = f.c().read(realTestUrlProvider(std::nullopt));
    f.c().notifier(delayDataSourceProvider)->setDelay({"b", url, 80});

    const auto after = counts();
    EXPECT_EQ(after[0], before[0]) << "displayed groups";
    EXPECT_EQ(after[1], before[1]) << "tray";
    EXPECT_EQ(after[2], before[2]) << "system proxy";
    EXPECT_EQ(paramsTold, 1) << "the live parameters: tcpConcurrent, not the route";
    // The core now reports "b" for G, but G is a selector with "a" stored in the profile, and the
    // stored choice goes first.
    EXPECT_EQ(f.c().read(selectedProxyNameProvider("G")), "a") << "stored choice kept";

    // The one delay result for this proxy reaches its provider.
    const size_t delayAfterOthers = f.c().buildCount(delayProvider({"a", std::nullopt}));
    f.c().notifier(delayDataSourceProvider)->setDelay({"a", url, 40});
    EXPECT_EQ(f.c().read(delayProvider({"a", std::nullopt})), 40);
    EXPECT_EQ(f.c().buildCount(delayProvider({"a", std::nullopt})), delayAfterOthers + 1);
    EXPECT_EQ(delayAfterOthers, delayBuilds) << "a refresh that leaves its target rebuilt it";

    // Stopping the core reaches the tray.
    f.c().notifier(runTimeProvider)->setState(std::nullopt);
    EXPECT_FALSE(f.c().read(trayStateProvider).isStart);
    EXPECT_EQ(f.c().buildCount(trayStateProvider), before[1] + 1);
}

TEST(Silence, UpdateParamsFollowTheirOwnRules) {
    ViewFixture f;
    int told = 0;
    auto sub = f.c().listen(updateParamsProvider,
                            [&](const UpdateParams&, const UpdateParams&) { ++told; });
    EXPECT_FALSE(f.c().read(updateParamsProvider).ipv6);
    EXPECT_TRUE(f.c().read(updateParamsProvider).tun.autoRoute);
    // IPv6 is switched off explicitly in the same update that turns TUN on, yet the parameters
    // report it on: TUN overrides the user's setting. The listener hears one change for the whole
    // update.
    f.c().notifier(patchClashConfigProvider)->update([](PatchClashConfig p) {
        p.tun.enable = true;
        p.ipv6 = false;
        return p;
    });
    EXPECT_TRUE(f.c().read(updateParamsProvider).ipv6) << "TUN forces IPv6";
    EXPECT_EQ(told, 1);
    HostedModeScope hosted;
    ViewFixture h;
    // A fresh fixture with the default settings, so the value is owed to hosted mode.
    EXPECT_TRUE(h.c().read(updateParamsProvider).unifiedDelay);
}

// ---- navigation ----

TEST(Navigation, PagesPerLayoutAndEdition) {
    // The widths stand for the layouts: 400 is mobile, 700 laptop and 1200 desktop. On the wider
    // ones requests, connections and logs move from the extra tools to the bar. Hosted mode adds
    // the account page and sends profiles to the extra tools.
    const struct {
        bool hosted;
        double width;
        QStringList bar;
        QStringList more;
    } cases[] = {
        {false,
         400,
         {"dashboard", "proxies", "profiles", "tools"},
         {"requests", "connections", "resources", "logs"}},
        {false,
         1200,
         {"dashboard", "proxies", "profiles", "requests", "connections", "logs", "tools"},
         {"resources"}},
        {true,
         400,
         {"dashboard", "account", "proxies", "tools"},
         {"profiles", "requests", "connections", "resources", "logs"}},
        {true,
         700,
         {"dashboard", "account", "proxies", "requests", "connections", "logs", "tools"},
         {"profiles", "resources"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("hosted %1, width %2").arg(c.hosted).arg(c.width).toStdString());
        std::optional<HostedModeScope> hosted;
        if (c.hosted) {
            hosted.emplace();
        }
        ViewFixture f;
        f.c().notifier(appSettingProvider)->update([](AppSettingProps p) {
            // Logs are listed only while this setting is on; without it they would be missing from
            // both lists.
            p.openLogs = true;
            return p;
        });
        // Without a profile the proxies page would be missing from the bar.
        f.setProfile(profileWith({}));
        f.setWidth(c.width);
        EXPECT_EQ(labels(f.c().read(navigationStateProvider).navigationItems), c.bar);
        EXPECT_EQ(labels(f.c().read(moreToolsSelectorStateProvider).navigationItems), c.more);
    }
}

TEST(Navigation, ProxiesFlagLogsSettingAndCurrentIndex) {
    ViewFixture f;
    f.hold(navigationStateProvider);
    f.setWidth(1200);
    // Reads the state anew on each call, so the checks see the bar as it is after the latest
    // change.
    const auto bar = [&] { return labels(f.c().read(navigationStateProvider).navigationItems); };
    EXPECT_FALSE(bar().contains("proxies")) << "no profile yet";
    EXPECT_FALSE(bar().contains("logs")) << "logs are off";
    EXPECT_FALSE(
        labels(f.c().read(moreToolsSelectorStateProvider).navigationItems).contains("logs"));
    f.setProfile(profileWith({}));
    EXPECT_TRUE(bar().contains("proxies")) << "before init a profile is enough";
    // From here on a profile no longer suffices. No groups have been set, so the proxies page
    // disappears until the next step brings one.
    f.c().notifier(initProvider)->setState(true);
    EXPECT_FALSE(bar().contains("proxies")) << "once attached, only with groups to show";
    f.setMode(Mode::rule);
    f.setGroups({group("G", GroupType::Selector, {node("a")})});
    EXPECT_TRUE(bar().contains("proxies"));
    // The group is still there, but direct mode displays none, so the page goes again.
    f.setMode(Mode::direct);
    EXPECT_FALSE(bar().contains("proxies"));

    // The index counts positions in the visible bar, not in the full list of pages. At this width
    // resources sits among the extra tools, so selecting it falls back to 0.
    f.c().notifier(currentPageLabelProvider)->setState(PageLabel::tools);
    EXPECT_EQ(f.c().read(navigationStateProvider).currentIndex, bar().indexOf("tools"));
    f.c().notifier(currentPageLabelProvider)->setState(PageLabel::resources);
    EXPECT_EQ(f.c().read(navigationStateProvider).currentIndex, 0) << "not in the side bar";
}

// ---- theme, tray and lookups ----

TEST(ThemeState, SchemeFollowsOnlyColourAndVariant) {
    ViewFixture f({platformColorsProvider.overrideWithValue({0xFF3366CC})});
    // The request is the key of the provider family: asking with an equal request reaches the same
    // provider, which is why its build count can be followed.
    const ColorSchemeRequest dark{Brightness::dark, std::nullopt, false};
    f.hold(genColorSchemeProvider(dark));
    f.c().notifier(themeSettingProvider)->update([](ThemeProps t) {
        t.primaryColor = 0xFF112233;
        t.schemeVariant = SchemeVariant::vibrant;
        return t;
    });
    EXPECT_EQ(f.c().read(genColorSchemeProvider(dark)),
              generateColorScheme(0xFF112233, SchemeVariant::vibrant, Brightness::dark));
    const size_t builds = f.c().buildCount(genColorSchemeProvider(dark));
    // Both members lie in the same theme record as the colour and the variant. The scheme is keyed
    // by its own brightness and has no use for them, so it must not be built again.
    f.c().notifier(themeSettingProvider)->update([](ThemeProps t) {
        t.themeMode = ThemeMode::dark;
        t.pureBlack = true;
        return t;
    });
    EXPECT_EQ(f.c().buildCount(genColorSchemeProvider(dark)), builds);
    // ignoreConfig: the platform's colour, not the user's.
    EXPECT_EQ(f.c().read(genColorSchemeProvider({Brightness::light, std::nullopt, true})),
              generateColorScheme(0xFF3366CC, SchemeVariant::vibrant, Brightness::light));
    // A given colour wins even with ignoreConfig. The flag covers only the user's colour: the
    // variant in both of these schemes is still the user's "vibrant".
    EXPECT_EQ(f.c().read(genColorSchemeProvider({Brightness::light, 0xFF445566, true})),
              generateColorScheme(0xFF445566, SchemeVariant::vibrant, Brightness::light));
}

TEST(ThemeState, ApplicationSchemesHostedSeedAndPureBlack) {
    // Only the pair of true and false yields the fixed green; the other two yield none, which
    // leaves the choice to the general seed rule.
    EXPECT_EQ(appSchemeSeed(true, false), 0xFF16A34Au);
    EXPECT_EQ(appSchemeSeed(true, true), std::nullopt);
    EXPECT_EQ(appSchemeSeed(false, false), std::nullopt);

    HostedModeScope hosted;
    // The accent differs from the green, so a scheme seeded by the platform instead of the hosted
    // colour would fail the comparison.
    ViewFixture f({platformColorsProvider.overrideWithValue({0xFF3366CC})});
    f.c().notifier(themeSettingProvider)->update([](ThemeProps t) {
        t.primaryColor = std::nullopt;
        t.pureBlack = true;
        return t;
    });
    // Read from the settings, so the expected schemes follow the default variant without naming
    // it.
    const SchemeVariant variant = f.c().read(themeSettingProvider).schemeVariant;
    EXPECT_EQ(f.c().read(appColorSchemeProvider(Brightness::light)),
              generateColorScheme(0xFF16A34A, variant, Brightness::light));
    const ColorScheme dark = generateColorScheme(0xFF16A34A, variant, Brightness::dark);
    // Pure black is on for both schemes but changes only the dark one; the light one above is
    // compared without it.
    EXPECT_EQ(f.c().read(appColorSchemeProvider(Brightness::dark)), toPureBlack(dark, true));
}

TEST(ThemeState, BrightnessTrayTriggerAndHotKeys) {
    ViewFixture f;
    f.c().notifier(themeSettingProvider)->update([](ThemeProps t) {
        // In system mode the brightness follows the platform, so each of the two changes below has
        // to come through.
        t.themeMode = ThemeMode::system;
        return t;
    });
    f.c().notifier(systemBrightnessProvider)->setState(Brightness::light);
    EXPECT_EQ(f.c().read(currentBrightnessProvider), Brightness::light);
    f.c().notifier(systemBrightnessProvider)->setState(Brightness::dark);
    EXPECT_EQ(f.c().read(currentBrightnessProvider), Brightness::dark);

    f.c().notifier(initProvider)->setState(true);
    EXPECT_EQ(f.c().read(checkIpProvider), (VM3<bool, int64_t, bool>{true, 0, true}));
    f.c().notifier(appSettingProvider)->update([](AppSettingProps p) {
        // The last member of the trigger follows this widget: it is on the dashboard by default,
        // and without it the value turns false while the other two stay.
        std::erase(p.dashboardWidgets, DashboardWidget::networkDetection);
        return p;
    });
    EXPECT_EQ(f.c().read(checkIpProvider), (VM3<bool, int64_t, bool>{true, 0, false}));

    // An action without a stored key still gives a record that names the action, with no key and
    // no modifiers, so callers need not handle a missing one.
    const HotKeyAction none = f.c().read(getHotKeyActionProvider(HotAction::tun));
    EXPECT_EQ(none.action, HotAction::tun);
    EXPECT_EQ(none.key, std::nullopt);
    EXPECT_TRUE(none.modifiers.empty());
    f.c().notifier(hotKeyActionsProvider)->setState({HotKeyAction{HotAction::tun, 23, {}}});
    EXPECT_EQ(f.c().read(getHotKeyActionProvider(HotAction::tun)).key, 23);
}

// ---- custom overwrite validity ----

class ConfigSource final : public Notifier<AsyncValue<ClashConfig>> {
protected:
    // Begins as a default value without data, which stands for a configuration that is not parsed
    // yet. The test pushes later states through setState.
    AsyncValue<ClashConfig> build(Ref&) override { return {}; }
};
const NotifierProvider<ConfigSource> configSourceProvider("configSourceProvider");

ClashConfig configWith(QStringList proxies, QStringList providers) {
    ClashConfig config;
    for (const QString& name : proxies) {
        config.proxies.push_back(node(name));
    }
    config.proxyProviders = std::move(providers);
    return config;
}

TEST(CustomOverwrite, ValidityFlags) {
    constexpr int64_t id = 4;
    ProxyGroup custom;
    custom.name = "Mine";
    // The configuration is routed through a watched source so that it can change during the test,
    // while the custom groups are fixed. Both overrides apply to this id alone, so the lookups
    // below have to use the same one.
    ViewFixture f({clashConfigProvider(id).overrideWith(
                       [](Ref& ref) { return ref.watch(configSourceProvider); }),
                   proxyGroupsProvider(id).overrideWithValue(
                       AsyncValue<std::vector<ProxyGroup>>::withData({custom}))});
    const auto target = [&](std::optional<QString> name) {
        return f.c().read(customOverwriteTargetIsValidProvider({id, std::move(name)}));
    };
    // Checks a group called "G" that is not among the custom groups of the profile. Inside this
    // test the name hides the helper function group().
    const auto group = [&](std::optional<QStringList> proxies, std::optional<QStringList> use) {
        ProxyGroup g;
        g.name = "G";
        g.proxies = std::move(proxies);
        g.use = std::move(use);
        return f.c().read(customOverwriteGroupIsValidProvider({id, g}));
    };
    // No parsed configuration yet.
    EXPECT_TRUE(target("DIRECT"));
    EXPECT_TRUE(target("Mine"));
    EXPECT_FALSE(target("HK"));
    EXPECT_FALSE(target(std::nullopt));
    // Nothing named means nothing wrong: an empty list is valid, and so are lists that are not
    // set.
    EXPECT_TRUE(f.c().read(customOverwriteUseIsValidProvider({id, {}})));
    EXPECT_TRUE(group(std::nullopt, std::nullopt));

    f.c()
        .notifier(configSourceProvider)
        ->setState(AsyncValue<ClashConfig>::withData(configWith({"HK", "JP"}, {"prov"})));
    EXPECT_TRUE(target("HK"));
    EXPECT_FALSE(target("hk")) << "names compare exactly";
    EXPECT_TRUE(f.c().read(customOverwriteProxyProviderIsValidProvider({id, "prov"})));
    EXPECT_FALSE(f.c().read(customOverwriteProxyProviderIsValidProvider({id, std::nullopt})));
    // A repeated name does no harm and the built-in REJECT counts as known, but one unknown name,
    // such as "US" in the next check, makes the whole list invalid.
    EXPECT_TRUE(f.c().read(customOverwriteProxiesIsValidProvider({id, {"HK", "REJECT", "HK"}})));
    EXPECT_FALSE(f.c().read(customOverwriteProxiesIsValidProvider({id, {"HK", "US"}})));
    EXPECT_FALSE(group(QStringList{"HK", "G"}, QStringList{"prov"})) << "G is not a target";
    EXPECT_TRUE(group(QStringList{"HK", "Mine"}, QStringList{"prov"})) << "a custom group is";
    // The proxies are fine here; the unknown provider alone makes the group invalid, so both lists
    // have to pass.
    EXPECT_FALSE(group(QStringList{"HK"}, QStringList{"missing"}));

    // A row hears only its own flag: JP going away is no news for HK's row.
    int hkTold = 0;
    int jpTold = 0;
    // Both listeners start while the two names are valid, so a call means that the flag has
    // turned, not that the configuration was loaded.
    auto hk = f.c().listen(customOverwriteTargetIsValidProvider({id, "HK"}),
                           [&](const bool&, const bool&) { ++hkTold; });
    auto jp = f.c().listen(customOverwriteTargetIsValidProvider({id, "JP"}),
                           [&](const bool&, const bool&) { ++jpTold; });
    f.c()
        .notifier(configSourceProvider)
        ->setState(AsyncValue<ClashConfig>::withData(configWith({"HK"}, {"prov"})));
    EXPECT_EQ(hkTold, 0);
    EXPECT_EQ(jpTold, 1);
    EXPECT_FALSE(target("JP"));
    // A reload that fails keeps the last lists.
    AsyncValue<ClashConfig> failed = AsyncValue<ClashConfig>::withData(configWith({"HK"}, {}));
    // Only the status is changed, so the value goes on carrying the list with "HK". Validity is
    // judged by the value still held, not by the status.
    failed.status = AsyncValue<ClashConfig>::Status::error;
    f.c().notifier(configSourceProvider)->setState(failed);
    EXPECT_TRUE(target("HK"));
    f.c()
        .notifier(configSourceProvider)
        ->setState(AsyncValue<ClashConfig>::withData(configWith({"HK", "JP"}, {"prov"})));
    EXPECT_TRUE(target("JP"));
    // JP's flag has turned twice, to false and back to true. HK stayed valid through the three new
    // states, so its listener was never called.
    EXPECT_EQ(jpTold, 2);
    EXPECT_EQ(hkTold, 0);
}

TEST(ProfileLookups, CurrentProfileOverwriteTypeHoldersAndGroupTrigger) {
    ViewFixture f;
    Profile p = profileWith({});
    p.overwriteType = OverwriteType::script;
    f.setProfile(p);
    EXPECT_EQ(f.c().read(currentProfileProvider)->id, 1);
    EXPECT_EQ(f.c().read(overwriteTypeProvider(1)), OverwriteType::script);
    // No profile has the id 9; the lookup answers with the standard type and does not fail.
    EXPECT_EQ(f.c().read(overwriteTypeProvider(9)), OverwriteType::standard);
    // The current id now points to a profile that is not in the list. The profile is then absent
    // and the map of choices empty, though profile 1 is still there.
    f.c().notifier(currentProfileIdProvider)->setState(9);
    EXPECT_EQ(f.c().read(currentProfileProvider), std::nullopt);
    EXPECT_TRUE(f.c().read(selectedMapProvider).empty());

    // This provider has no value of its own and throws until a scope overrides it. The failure
    // after the read catches the case in which nothing is thrown.
    try {
        f.c().read(proxyGroupProvider);
        ADD_FAILURE() << "read outside a scope";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Initialization proxyGroupProvider error");
    }
    try {
        f.c().read(ruleProvider);
        ADD_FAILURE() << "read outside a scope";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "Initialization RuleProvider error");
    }
    ProxyGroup editing;
    editing.name = "Edited";
    // A child container with the fixture's container as its parent, in which the override supplies
    // the group. Declared after the fixture, it is destroyed before its parent.
    ProviderContainer sheet({proxyGroupProvider.overrideWithValue(editing)}, &f.c());
    EXPECT_EQ(sheet.read(proxyGroupProvider).name, "Edited");

    int told = 0;
    auto sub = f.c().listen(needUpdateGroupsProvider, [&](const auto&, const auto&) { ++told; });
    f.c().notifier(currentPageLabelProvider)->setState(PageLabel::tools);
    f.c().notifier(currentPageLabelProvider)->setState(PageLabel::logs);
    EXPECT_EQ(told, 0) << "between two pages other than proxies";
    f.c().notifier(currentPageLabelProvider)->setState(PageLabel::proxies);
    // Two calls in all: one for coming to the proxies page and one for the new sort number.
    f.c().notifier(sortNumProvider)->add();
    EXPECT_EQ(told, 2);
}

} // namespace
} // namespace app
