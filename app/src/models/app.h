#pragma once

// The start-up seed of the runtime state: start-up builds one and seeds a state holder from each
// field; from then on the holders own the values.

#include "common/base/fixed_list.h"
#include "common/log/log_entry.h"
#include "models/common.h"
#include "models/core.h"
#include "models/enum/enums.h"
#include "models/runtime.h"
#include "models/state.h"

#include <optional>
#include <vector>

namespace app {

struct ViewSize {
    double width = 0;
    double height = 0;
    bool operator==(const ViewSize&) const = default;
};
APP_RECORD(ViewSize, APP_FIELD(width), APP_FIELD(height))

struct AppState {
    bool isInit = false;
    bool backBlock = false;
    PageLabel pageLabel = PageLabel::dashboard;
    std::vector<Package> packages;
    // Raised to ask for the proxies to be sorted again.
    int64_t sortNum = 0;
    ViewSize viewSize;
    double sideWidth = 0;
    DelayMap delayMap;
    std::vector<Group> groups;
    // Raised to ask for a new public-address check.
    int64_t checkIpNum = 0;
    Brightness brightness = Brightness::light;
    // Milliseconds since the proxy was started; absent while it is stopped.
    std::optional<int64_t> runTime;
    std::vector<ExternalProvider> providers;
    std::optional<QString> localIp;
    FixedList<TrackerInfo> requests{1000};
    // The operating system's major version.
    int64_t version = 0;
    FixedList<Log> logs{1000};
    FixedList<Traffic> traffics{30};
    Traffic totalTraffic;
    bool realTunEnable = false;
    CoreStatus coreStatus = CoreStatus::connecting;

    // The seed with the system's brightness and the operating system's version read at start.
    static AppState initial(Brightness brightness, int64_t version) {
        AppState state;
        state.brightness = brightness;
        state.version = version;
        return state;
    }

    bool operator==(const AppState&) const = default;
};

APP_RECORD(AppState, APP_FIELD(isInit), APP_FIELD(backBlock), APP_FIELD(pageLabel),
           APP_FIELD(packages), APP_FIELD(sortNum), APP_FIELD(viewSize), APP_FIELD(sideWidth),
           APP_FIELD(delayMap), APP_FIELD(groups), APP_FIELD(checkIpNum), APP_FIELD(brightness),
           APP_FIELD(runTime), APP_FIELD(providers), APP_FIELD(localIp), APP_FIELD(requests),
           APP_FIELD(version), APP_FIELD(logs), APP_FIELD(traffics), APP_FIELD(totalTraffic),
           APP_FIELD(realTunEnable), APP_FIELD(coreStatus))

} // namespace app
