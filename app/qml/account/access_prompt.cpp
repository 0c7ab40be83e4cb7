/*
 * Turns an access status into a dialog and, after a confirmation, into a visit to the plan store.
 * serviceAccessPrompt picks the texts and buttons, the global state shows the message, and the
 * installed AccountServices open the store, so they must be in place before a prompt that offers
 * it is confirmed.
 */
#include "account/access_prompt.h"

#include "account/account_rules.h"
#include "account/account_services.h"
#include "controller/global_state.h"

namespace app::account {

QCoro::Task<void> presentServiceAccessPrompt(HostedServiceAccessStatus status) {
    if (const auto& hook = accountTestSeams().showAccessPrompt) {
        auto task = hook(status);
        co_await std::move(task);
        co_return;
    }
    auto task = showHostedServiceAccessPrompt(status);
    co_await std::move(task);
}

QCoro::Task<void> showHostedServiceAccessPrompt(HostedServiceAccessStatus status) {
    const AccessPrompt prompt = serviceAccessPrompt(status);
    MessageOptions options;
    options.title = prompt.title;
    options.confirmText = prompt.confirmText;
    options.cancelable = prompt.cancelText.has_value();
    if (prompt.cancelText) {
        options.cancelText = prompt.cancelText;
    }
    options.dismissible = prompt.dismissible;
    auto ask = globalState().showMessage(prompt.message, options);
    const auto answer = co_await std::move(ask);
    // Cancelling and dismissing both end here, as does confirming the banned prompt, whose
    // opensStore is false.
    if (answer != true || !prompt.opensStore) {
        co_return;
    }
    auto opening = accountServices().openStorePage();
    co_await std::move(opening);
}

} // namespace app::account
