/*
 * Stands in for the proxies commands: a call first appends one line to calls and then, if a
 * container was given, forwards to the matching action read from that container at that moment.
 * Without a container the call ends after the record, so a test can tell what was asked from what
 * was done. The coroutine commands wait for the action's task, so awaiting one also waits for the
 * forwarded work.
 */
#pragma once

// The proxies module's commands for tests: each records what a page or list model asked for,
// as "chooseProxy Proxy n1", and, given a container, runs it on that container's actions as the
// client's commands do (app/screen_services.cpp).

#include "controller/core_action.h"
#include "controller/profiles_action.h"
#include "controller/proxies_action.h"
#include "controller/setup_action.h"
#include "providers/container.h"
#include "proxies/proxies_commands.h"

#include <QStringList>

namespace app::test {

class FakeProxiesCommands final : public proxies::ProxiesCommands {
public:
    // Records only.
    FakeProxiesCommands() = default;
    // Records and runs the container's actions.
    explicit FakeProxiesCommands(ProviderContainer& container)
        : m_container(&container) {}

    // In order of the calls and not cleared here; a test that reuses the object sees the earlier
    // entries too.
    QStringList calls;

    void chooseProxy(const QString& group, const QString& proxy) override {
        // Both names go into one arg call, so a group called "%2" is not itself filled in with the
        // proxy's name.
        calls.append(QStringLiteral("chooseProxy %1 %2").arg(group, proxy));
        if (m_container) {
            m_container->read(profilesActionProvider)->updateCurrentSelectedMap(group, proxy);
            m_container->read(proxiesActionProvider)->changeProxyDebounce(group, proxy);
        }
    }
    void showGroup(const QString& group) override {
        calls.append(QStringLiteral("showGroup ") + group);
        if (m_container) {
            m_container->read(proxiesActionProvider)->updateCurrentGroupName(group);
        }
    }
    void setUnfoldedGroups(const OrderedSet<QString>& groups) override {
        QStringList names;
        for (const QString& name : groups) {
            names.append(name);
        }
        // Names follow the set's own iteration order, as "setUnfoldedGroups A,B"; an empty set
        // leaves the text ending in its space.
        calls.append(QStringLiteral("setUnfoldedGroups ") + names.join(QLatin1Char(',')));
        if (m_container) {
            m_container->read(proxiesActionProvider)->updateCurrentUnfoldSet(groups);
        }
    }
    void changeMode(Mode mode) override {
        calls.append(QStringLiteral("changeMode ") + enumName(mode));
        if (m_container) {
            m_container->read(setupActionProvider)->changeMode(mode);
        }
    }
    QCoro::Task<void> restartCore() override {
        calls.append(QStringLiteral("restartCore"));
        if (m_container) {
            auto restarting = m_container->read(coreActionProvider)->restartCore();
            co_await std::move(restarting);
        }
    }
    QCoro::Task<void> connectAndVerify() override {
        calls.append(QStringLiteral("connectAndVerify"));
        if (m_container) {
            auto connecting =
                m_container->read(setupActionProvider)->lifecycle().connectAndVerify();
            co_await std::move(connecting);
        }
    }
    QCoro::Task<void> stop() override {
        calls.append(QStringLiteral("stop"));
        if (m_container) {
            auto stopping = m_container->read(setupActionProvider)->lifecycle().updateStatus(false);
            co_await std::move(stopping);
        }
    }
    // The provider is taken by value: the coroutine's frame then owns it across the co_await,
    // where a reference could outlive the caller's object.
    QCoro::Task<QString> updateProvider(ExternalProvider provider) override {
        calls.append(QStringLiteral("updateProvider ") + provider.name);
        if (!m_container) {
            co_return QString();
        }
        auto updating = m_container->read(proxiesActionProvider)->updateProvider(provider);
        co_return co_await std::move(updating);
    }
    void updateGroupsSoon() override {
        calls.append(QStringLiteral("updateGroupsSoon"));
        if (m_container) {
            m_container->read(proxiesActionProvider)->updateGroupsDebounce();
        }
    }

private:
    // Not owned. Null means record only; otherwise the container must outlive this object and the
    // tasks it has started.
    ProviderContainer* m_container = nullptr;
};

} // namespace app::test
