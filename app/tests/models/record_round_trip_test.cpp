// Every record: the fixtures are written forms (every field, declaration order, absent values as
// null); reading one and writing it again gives the same text, and reading the written form gives
// an equal record with an equal hash. Records that never cross a boundary are checked through the
// same generic form, which pins their field names and order.

#include "models/app.h"
#include "models/clash_config.h"
#include "models/common.h"
#include "models/config.h"
#include "models/core.h"
#include "models/core_settings.h"
#include "models/generation.h"
#include "models/profile.h"
#include "models/rule.h"
#include "models/runtime.h"
#include "models/script.h"
#include "models/state.h"
#include "test_util.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace app {
namespace {

// Works for a type that has recordFromJson, toJson, hashValue and equality. The expectations do
// not stop the function, so one run can report a difference in the text, the value and the hash
// together.
template <class T>
void checkRoundTrip(const Json& fixture) {
    const T record = recordFromJson<T>(fixture);
    const Json written = toJson(record);
    // Comparing text is stricter than comparing Json values: it also notices a changed field
    // order, and 1 written as 1.0, which count as equal numbers.
    EXPECT_EQ(written.dump(), fixture.dump());
    const T again = recordFromJson<T>(written);
    EXPECT_EQ(again, record);
    // Equality and hash are separate functions, so a field that only one of them treats specially
    // would show up here.
    EXPECT_EQ(hashValue(again), hashValue(record));
}

// A log line read from JSON is stamped with the time of reading, not the time it carries.
void checkLogRoundTrip(const Json& fixture) {
    const Log log = recordFromJson<Log>(fixture);
    // Not const, because the time is overwritten below.
    Json written = toJson(log);
    // Only the length can be checked, as the value depends on the clock.
    EXPECT_EQ(written["dateTime"].get<std::string>().size(), 19u);
    // With the fixture's own time put back, the whole text can be compared. The key already
    // exists, so assigning to it keeps its place in the field order.
    written["dateTime"] = fixture["dateTime"];
    EXPECT_EQ(written.dump(), fixture.dump());
    Log again = recordFromJson<Log>(written);
    // The second read stamped its own time, which may differ from the first; copying it over
    // leaves the other fields to decide equality and hash.
    again.dateTime = log.dateTime;
    EXPECT_EQ(again, log);
    EXPECT_EQ(hashValue(again), hashValue(log));
}

using Check = std::function<void(const Json&)>;

// Maps the type names used as keys in the fixture file to their checks. std::function gives the
// instances for different types one common type. A new record needs an entry here and a fixture
// under the same name, because the test below looks for gaps on both sides.
const std::map<std::string, Check>& registry() {
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. The map is sorted, so checks run in order of name and not in the order listed.
    static const std::map<std::string, Check> checks = {
        {"SubscriptionInfo", checkRoundTrip<SubscriptionInfo>},
        {"Profile", checkRoundTrip<Profile>},
        {"ProfileRuleLink", checkRoundTrip<ProfileRuleLink>},
        {"Rule", checkRoundTrip<Rule>},
        {"ProxyGroup", checkRoundTrip<ProxyGroup>},
        {"Proxy", checkRoundTrip<Proxy>},
        {"ClashConfig", checkRoundTrip<ClashConfig>},
        {"Script", checkRoundTrip<Script>},
        {"FallbackFilter", checkRoundTrip<FallbackFilter>},
        {"Dns", checkRoundTrip<Dns>},
        {"Tun", checkRoundTrip<Tun>},
        {"PatchClashConfig", checkRoundTrip<PatchClashConfig>},
        {"Action", checkRoundTrip<Action>},
        {"ActionResult", checkRoundTrip<ActionResult>},
        {"CoreEvent", checkRoundTrip<CoreEvent>},
        {"InitParams", checkRoundTrip<InitParams>},
        {"SetupParams", checkRoundTrip<SetupParams>},
        {"UpdateParams", checkRoundTrip<UpdateParams>},
        {"ChangeProxyParams", checkRoundTrip<ChangeProxyParams>},
        {"Delay", checkRoundTrip<Delay>},
        {"ExternalProvider", checkRoundTrip<ExternalProvider>},
        {"ProxiesData", checkRoundTrip<ProxiesData>},
        {"AppSettingProps", checkRoundTrip<AppSettingProps>},
        {"NetworkProps", checkRoundTrip<NetworkProps>},
        {"AccessControlProps", checkRoundTrip<AccessControlProps>},
        {"VpnProps", checkRoundTrip<VpnProps>},
        {"TextScale", checkRoundTrip<TextScale>},
        {"ThemeProps", checkRoundTrip<ThemeProps>},
        {"ProxiesStyleProps", checkRoundTrip<ProxiesStyleProps>},
        {"WindowProps", checkRoundTrip<WindowProps>},
        {"DAVProps", checkRoundTrip<DAVProps>},
        {"HotKeyAction", checkRoundTrip<HotKeyAction>},
        {"Config", checkRoundTrip<Config>},
        {"Metadata", checkRoundTrip<Metadata>},
        {"TrackerInfo", checkRoundTrip<TrackerInfo>},
        {"Traffic", checkRoundTrip<Traffic>},
        {"TrafficShow", checkRoundTrip<TrafficShow>},
        {"Group", checkRoundTrip<Group>},
        {"UpdatingMessage", checkRoundTrip<UpdatingMessage>},
        {"NavigationItem", checkRoundTrip<NavigationItem>},
        {"FileInfo", checkRoundTrip<FileInfo>},
        {"Log", checkLogRoundTrip},
        {"IpInfo", checkRoundTrip<IpInfo>},
        {"CustomOverwriteDate", checkRoundTrip<CustomOverwriteDate>},
        {"SetupState", checkRoundTrip<SetupState>},
        {"MakeRealProfileState", checkRoundTrip<MakeRealProfileState>},
        {"MigrationData", checkRoundTrip<MigrationData>},
        {"LogsState", checkRoundTrip<LogsState>},
        {"TrackerInfosState", checkRoundTrip<TrackerInfosState>},
        {"GroupsState", checkRoundTrip<GroupsState>},
        {"NavigationItemsState", checkRoundTrip<NavigationItemsState>},
        {"NavigationState", checkRoundTrip<NavigationState>},
        {"DashboardState", checkRoundTrip<DashboardState>},
        {"ProfilesState", checkRoundTrip<ProfilesState>},
        {"ProxiesListState", checkRoundTrip<ProxiesListState>},
        {"ProxiesTabState", checkRoundTrip<ProxiesTabState>},
        {"ProxiesListHeaderSelectorState", checkRoundTrip<ProxiesListHeaderSelectorState>},
        {"MoreToolsSelectorState", checkRoundTrip<MoreToolsSelectorState>},
        {"ProxyState", checkRoundTrip<ProxyState>},
        {"TrayState", checkRoundTrip<TrayState>},
        {"NetworkDetectionState", checkRoundTrip<NetworkDetectionState>},
        {"SelectedProxyState", checkRoundTrip<SelectedProxyState>},
        {"ComputeGroupsState", checkRoundTrip<ComputeGroupsState>},
        {"ViewSize", checkRoundTrip<ViewSize>},
        {"Package", checkRoundTrip<Package>},
    };
    return checks;
}

TEST(RecordRoundTrip, EveryFixtureReadsAndWritesBackUnchanged) {
    const Json fixtures = test::parseFixture("records.json");
    for (const auto& [type, check] : registry()) {
        // This must stop the test: the lookup on the next line works on a const Json, where a
        // missing key is not allowed.
        ASSERT_TRUE(fixtures.contains(type)) << "no fixture for " << type;
        const Json& cases = fixtures[type];
        for (size_t i = 0; i < cases.size(); ++i) {
            // Failures are reported at lines inside the shared check functions, so the trace, such
            // as "Profile[0]", is what names the type and the case.
            SCOPED_TRACE(type + "[" + std::to_string(i) + "]");
            check(cases[i]);
        }
    }
    // The loop above starts from the registry and would pass over a fixture with a misspelt or
    // unregistered name. Here EXPECT is enough, and it lists each such name in one run.
    for (auto it = fixtures.begin(); it != fixtures.end(); ++it) {
        EXPECT_TRUE(registry().count(it.key())) << "fixture without a check: " << it.key();
    }
}

} // namespace
} // namespace app
