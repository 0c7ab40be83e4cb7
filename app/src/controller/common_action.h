#pragma once

// The small everyday commands: the start toggle, the routing-mode cycle, the run time and the
// traffic figures polled while the proxy runs, and the release check at start-up or on request.

#include "common/data/json.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class CommonAction {
public:
    // The newer release's record, none when this client is current (request().checkForUpdate by
    // default).
    using ReleaseCheck = std::function<QCoro::Task<std::optional<Json>>()>;

    explicit CommonAction(ProviderContainer& container);
    ~CommonAction();
    CommonAction(const CommonAction&) = delete;
    CommonAction& operator=(const CommonAction&) = delete;

    void setReleaseCheck(ReleaseCheck check) { m_releaseCheck = std::move(check); }

    // Starts a stopped runtime, stops a running one.
    void updateStart();
    // rule → global → direct → rule; in hosted mode between rule and global only.
    void updateMode();
    void updateRunTime();
    // One poll of the core's traffic; skipped while the last poll still runs (a stalled core
    // would otherwise gather requests every second). Never fails.
    QCoro::Task<void> updateTraffic();
    // The start-up release check, outside hosted mode and while the user wants it.
    QCoro::Task<void> autoCheckUpdate();
    // The user's release check: its outcome shown as asked by the user.
    QCoro::Task<void> checkUpdate();
    // Shows the outcome of a release check.
    QCoro::Task<void> checkUpdateResultHandle(std::optional<Json> release, bool isUser = false);

private:
    ProviderContainer& m_container;
    ReleaseCheck m_releaseCheck;
    bool m_trafficPolling = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const Provider<std::shared_ptr<CommonAction>> commonActionProvider;

// The release dialog's text: the tag, then one "- item" line per release note, as plain text.
QString releaseMessage(const Json& release);

} // namespace app
