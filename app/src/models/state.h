#pragma once

// Derived state that the state holders hand to the screens, the tray, the system-proxy handling
// and the background group computation. Equality is what they are for: listeners rebuild only
// when a new value differs from the previous one.

#include "models/common.h"
#include "models/core.h"
#include "models/enum/enums.h"
#include "models/profile.h"
#include "models/runtime.h"
#include "models/values.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

APP_ENUM(Brightness, light, dark)

// Test URL → proxy name → delay (absent while unknown).
using DelayMap = OrderedMap<QString, OrderedMap<QString, std::optional<int64_t>>>;

namespace detail {
template <class... T>
QString tupleText(const char* name, const std::pair<const char*, const T*>&... fields) {
    QStringList parts;
    ((parts << QString::fromUtf8(fields.first) + QStringLiteral(": ") + debugValue(*fields.second)),
     ...);
    return QString::fromUtf8(name) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}
} // namespace detail

// Tuples that a listener selects to hear about a change of any of their values.
template <class A>
struct VM {
    A a;
    bool operator==(const VM&) const = default;
    size_t hash() const { return hashValue(a); }
    QString debugText() const { return detail::tupleText("VM", std::pair{"a", &a}); }
};

template <class A, class B>
struct VM2 {
    A a;
    B b;
    bool operator==(const VM2&) const = default;
    size_t hash() const { return hashCombine(hashValue(a), hashValue(b)); }
    QString debugText() const {
        return detail::tupleText("VM2", std::pair{"a", &a}, std::pair{"b", &b});
    }
};

template <class A, class B, class C>
struct VM3 {
    A a;
    B b;
    C c;
    bool operator==(const VM3&) const = default;
    size_t hash() const {
        return hashCombine(hashCombine(hashValue(a), hashValue(b)), hashValue(c));
    }
    QString debugText() const {
        return detail::tupleText("VM3", std::pair{"a", &a}, std::pair{"b", &b}, std::pair{"c", &c});
    }
};

template <class A, class B, class C, class D>
struct VM4 {
    A a;
    B b;
    C c;
    D d;
    bool operator==(const VM4&) const = default;
    size_t hash() const {
        return hashCombine(hashCombine(hashCombine(hashValue(a), hashValue(b)), hashValue(c)),
                           hashValue(d));
    }
    QString debugText() const {
        return detail::tupleText("VM4", std::pair{"a", &a}, std::pair{"b", &b}, std::pair{"c", &c},
                                 std::pair{"d", &d});
    }
};

template <class A, class B, class C, class D, class E>
struct VM5 {
    A a;
    B b;
    C c;
    D d;
    E e;
    bool operator==(const VM5&) const = default;
    size_t hash() const {
        return hashCombine(
            hashCombine(hashCombine(hashCombine(hashValue(a), hashValue(b)), hashValue(c)),
                        hashValue(d)),
            hashValue(e));
    }
    QString debugText() const {
        return detail::tupleText("VM5", std::pair{"a", &a}, std::pair{"b", &b}, std::pair{"c", &c},
                                 std::pair{"d", &d}, std::pair{"e", &e});
    }
};

// The proxy groups the proxies screens show for the current routing mode.
struct GroupsState {
    std::vector<Group> value;
    bool operator==(const GroupsState&) const = default;
};
APP_RECORD(GroupsState, APP_FIELD(value))

struct NavigationItemsState {
    std::vector<NavigationItem> value;
    bool operator==(const NavigationItemsState&) const = default;
};
APP_RECORD(NavigationItemsState, APP_FIELD(value))

struct NavigationState {
    PageLabel pageLabel = PageLabel::dashboard;
    std::vector<NavigationItem> navigationItems;
    ViewMode viewMode = ViewMode::desktop;
    std::optional<QString> locale;
    // The last item that shows the current page; 0 when none does.
    int64_t currentIndex = 0;

    // The state of the bar for a page, its currentIndex derived from the items.
    static NavigationState of(PageLabel page, std::vector<NavigationItem> items, ViewMode viewMode,
                              std::optional<QString> locale) {
        int64_t index = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].label == page) {
                index = int64_t(i);
            }
        }
        return {page, std::move(items), viewMode, std::move(locale), index};
    }

    bool operator==(const NavigationState&) const = default;
};
APP_RECORD(NavigationState, APP_FIELD(pageLabel), APP_FIELD(navigationItems), APP_FIELD(viewMode),
           APP_FIELD(locale), APP_FIELD(currentIndex))

struct DashboardState {
    std::vector<DashboardWidget> dashboardWidgets;
    double contentWidth = 0;
    bool operator==(const DashboardState&) const = default;
};
APP_RECORD(DashboardState, APP_FIELD(dashboardWidgets), APP_FIELD(contentWidth))

struct ProfilesState {
    std::vector<Profile> profiles;
    std::optional<int64_t> currentProfileId;
    int64_t columns = 0;
    bool operator==(const ProfilesState&) const = default;
};
APP_RECORD(ProfilesState, APP_FIELD(profiles), APP_FIELD(currentProfileId), APP_FIELD(columns))

struct ProxiesListState {
    std::vector<Group> groups;
    OrderedSet<QString> currentUnfoldSet;
    ProxyCardType proxyCardType = ProxyCardType::expand;
    int64_t columns = 0;
    bool operator==(const ProxiesListState&) const = default;
};
APP_RECORD(ProxiesListState, APP_FIELD(groups), APP_FIELD(currentUnfoldSet),
           APP_FIELD(proxyCardType), APP_FIELD(columns))

struct ProxiesTabState {
    std::vector<Group> groups;
    std::optional<QString> currentGroupName;
    ProxyCardType proxyCardType = ProxyCardType::expand;
    int64_t columns = 0;
    bool operator==(const ProxiesTabState&) const = default;
};
APP_RECORD(ProxiesTabState, APP_FIELD(groups), APP_FIELD(currentGroupName),
           APP_FIELD(proxyCardType), APP_FIELD(columns))

// The pinned group header of the proxies list and how far the next header pushes it up.
struct ProxiesListHeaderSelectorState {
    double offset = 0;
    int64_t currentIndex = 0;
    bool operator==(const ProxiesListHeaderSelectorState&) const = default;
};
APP_RECORD(ProxiesListHeaderSelectorState, APP_FIELD(offset), APP_FIELD(currentIndex))

struct MoreToolsSelectorState {
    std::vector<NavigationItem> navigationItems;
    bool operator==(const MoreToolsSelectorState&) const = default;
};
APP_RECORD(MoreToolsSelectorState, APP_FIELD(navigationItems))

// The input of the system-proxy handling.
struct ProxyState {
    bool isStart = false; // the proxy runs and is not suspended
    bool systemProxy = false;
    QStringList bassDomain;
    int64_t port = 0;
    bool operator==(const ProxyState&) const = default;
};
APP_RECORD(ProxyState, APP_FIELD(isStart), APP_FIELD(systemProxy), APP_FIELD(bassDomain),
           APP_FIELD(port))

// Everything the tray icon, its title and its menu show.
struct TrayState {
    Mode mode = Mode::rule;
    int64_t port = 0;
    bool autoLaunch = false;
    bool systemProxy = false;
    bool tunEnable = false;
    bool isStart = false;
    std::optional<QString> locale;
    Brightness brightness = Brightness::light;
    std::vector<Group> groups;
    OrderedMap<QString, QString> selectedMap;
    bool showTrayTitle = true;
    bool operator==(const TrayState&) const = default;
};
APP_RECORD(TrayState, APP_FIELD(mode), APP_FIELD(port), APP_FIELD(autoLaunch),
           APP_FIELD(systemProxy), APP_FIELD(tunEnable), APP_FIELD(isStart), APP_FIELD(locale),
           APP_FIELD(brightness), APP_FIELD(groups), APP_FIELD(selectedMap),
           APP_FIELD(showTrayTitle))

// The button of a status message: its label and what it runs. Two actions are equal only when
// they run the same operation object.
struct MessageAction {
    QString label;
    std::shared_ptr<const std::function<void()>> run;

    bool operator==(const MessageAction&) const = default;
    size_t hash() const {
        return hashCombine(hashValue(label), std::hash<const void*>()(run.get()));
    }
    QString debugText() const { return QStringLiteral("MessageAction(label: ") + label + u')'; }
};

// One transient status message; the id is a fresh UUID from the queue that shows it.
struct CommonMessage {
    QString id;
    QString text;
    Duration duration = std::chrono::seconds(3);
    std::optional<MessageAction> actionState;
    bool operator==(const CommonMessage&) const = default;
};
APP_RECORD(CommonMessage, APP_FIELD(id), APP_FIELD(text), APP_FIELD(duration),
           APP_FIELD(actionState, kNoJson))

struct NetworkDetectionState {
    bool isLoading = true;
    std::optional<IpInfo> ipInfo;
    bool operator==(const NetworkDetectionState&) const = default;
};
APP_RECORD(NetworkDetectionState, APP_FIELD(isLoading), APP_FIELD(ipInfo))

// A selection resolved towards its delay-test target: the name reached, whether the resolution
// started from a non-empty name, and the test address of the last group passed.
struct SelectedProxyState {
    QString proxyName;
    bool group = false;
    std::optional<QString> testUrl;
    bool operator==(const SelectedProxyState&) const = default;
};
APP_RECORD(SelectedProxyState, APP_FIELD(proxyName), APP_FIELD(group), APP_FIELD(testUrl))

// The input of the background task that turns the core's proxy data into sorted groups.
struct ComputeGroupsState {
    ProxiesData proxiesData;
    ProxiesSortType sortType = ProxiesSortType::none;
    DelayMap delayMap;
    OrderedMap<QString, QString> selectedMap;
    QString defaultTestUrl;
    bool operator==(const ComputeGroupsState&) const = default;
};
APP_RECORD(ComputeGroupsState, APP_FIELD(proxiesData), APP_FIELD(sortType), APP_FIELD(delayMap),
           APP_FIELD(selectedMap), APP_FIELD(defaultTestUrl))

} // namespace app
