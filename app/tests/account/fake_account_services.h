/*
 * Passes the asynchronous service calls, apart from opening the store page, to functions the test
 * assigns, and counts the rest in plain integers the test reads afterwards. A test fills in the
 * functions it cares about before the code under test makes the call. A call without a function
 * still returns a task that can be awaited and finishes at once.
 */
#pragma once

// The account screens' services for tests: each runs the function the test gave it, and does
// nothing where it gave none; the store pages asked for are counted.

#include "account/account_services.h"

#include <functional>
#include <memory>

namespace app::test {

struct AccountServiceFunctions {
    std::function<QCoro::Task<void>(QString subscriptionUrl)> syncHostedProfile;
    std::function<QCoro::Task<void>()> refreshDiscovery;
    std::function<QCoro::Task<void>()> stopProxy;
    std::function<QCoro::Task<void>()> switchOffTunAndSystemProxy;
    std::function<QCoro::Task<void>(std::optional<QString>)> openOfficialWebsite;
};

class FakeAccountServices final : public account::AccountServices {
public:
    AccountServiceFunctions functions;
    int storePages = 0;
    int gateSignIns = 0;
    int serviceActivations = 0;

    QCoro::Task<void> openStorePage() override {
        ++storePages;
        co_return;
    }
    QCoro::Task<void> syncHostedProfile(QString subscriptionUrl) override {
        return run(functions.syncHostedProfile, std::move(subscriptionUrl));
    }
    QCoro::Task<void> refreshDiscovery() override { return run(functions.refreshDiscovery); }
    QCoro::Task<void> stopProxy() override { return run(functions.stopProxy); }
    QCoro::Task<void> switchOffTunAndSystemProxy() override {
        return run(functions.switchOffTunAndSystemProxy);
    }
    QCoro::Task<void> openOfficialWebsite(std::optional<QString> appUrl) override {
        return run(functions.openOfficialWebsite, std::move(appUrl));
    }
    void signedInAtGate() override { ++gateSignIns; }
    void activateSelectedService() override { ++serviceActivations; }

private:
    // The task comes straight from the test's function. If that is a coroutine lambda, its
    // captures live in the stored function, so the field must not be reassigned until the task has
    // finished.
    template <class F, class... Args>
    static QCoro::Task<void> run(const F& function, Args... args) {
        // Calling an empty std::function would throw std::bad_function_call.
        if (function) {
            return function(std::move(args)...);
        }
        return nothing();
    }
    // Kept apart from run because a co_return there would make run itself a coroutine, which
    // cannot use a plain return.
    static QCoro::Task<void> nothing() { co_return; }
};

} // namespace app::test
