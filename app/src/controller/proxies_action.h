#pragma once

// The controller behind every proxy selection: loads and refreshes the running configuration's
// groups, switches a group's proxy in the core, keeps the user's choices in the current profile
// and, in hosted mode, keeps hidden nodes from ever staying selected.

#include "controller/execution_marks.h"
#include "models/core.h"
#include "models/profile.h"
#include "models/runtime.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class CoreController;
class Debouncer;
class RuntimeLifecycle;
class TimerSource;

// Made shared (its provider): debounced work keeps it alive until that work ends.
class ProxiesAction : public std::enable_shared_from_this<ProxiesAction> {
public:
    using StillCurrent = std::function<bool()>;

    explicit ProxiesAction(ProviderContainer& container);

    // The core's groups with the given selections (else the current profile's), asked up to
    // three times 200 ms apart while the answer is empty; sorted as the user chose, except in
    // hosted mode.
    QCoro::Task<std::vector<Group>>
    loadGroups(std::optional<OrderedMap<QString, QString>> selectedMap = std::nullopt);
    // Reloads the groups, reconciled, into the groups state; true when there are any. Never
    // fails.
    QCoro::Task<bool> updateGroups();
    void updateGroupsDebounce();
    // Selects proxy in group; a hidden hosted proxy is refused before anything is sent, and a
    // refusal of the core fails with its text.
    QCoro::Task<void> changeProxy(QString group, QString proxy);
    // changeProxy 600 ms after the last call (its arguments win), then a group refresh. A
    // failure is shown as a status message.
    void changeProxyDebounce(QString group, QString proxy);
    void updateCurrentGroupName(const QString& name);
    void updateCurrentUnfoldSet(const OrderedSet<QString>& unfoldSet);
    void setDelay(const Delay& delay);
    // The core's error text, empty on success.
    QCoro::Task<QString> updateProvider(ExternalProvider provider);
    // Its container is going: work that outlives it (a refresh or change kept alive while the
    // core answers) ends at its next step instead of reading the container.
    void containerGone() { m_containerGone = true; }

    // Moves every group whose selection is a hidden hosted node to a visible one, stopping the
    // runtime where a group has none. isStillCurrent answering false undoes the changes made so
    // far, newest first, and gives back groups unchanged.
    QCoro::Task<std::vector<Group>> reconcileHostedHiddenProxySelections(
        std::vector<Group> groups, StillCurrent isStillCurrent = {}, ExecutionMarks marks = {});
    // The same under the profile-apply mutex its caller holds.
    QCoro::Task<std::vector<Group>> reconcileHostedHiddenProxySelectionsUnlocked(
        std::vector<Group> groups, StillCurrent isStillCurrent = {},
        std::optional<Profile> profileOverride = {}, ExecutionMarks marks = {});

private:
    CoreController& core() const;
    RuntimeLifecycle& lifecycle() const;
    QCoro::Task<void> stopForUnsafeSelection(ExecutionMarks marks);
    static QCoro::Task<void> refreshKeptAlive(std::shared_ptr<ProxiesAction> self);
    static QCoro::Task<void> changeKeptAlive(std::shared_ptr<ProxiesAction> self, QString group,
                                             QString proxy);

    ProviderContainer& m_container;
    std::shared_ptr<Debouncer> m_debouncer;
    TimerSource* m_timers;
    bool m_containerGone = false;
};

extern const Provider<std::shared_ptr<ProxiesAction>> proxiesActionProvider;

} // namespace app
