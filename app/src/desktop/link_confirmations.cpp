/*
 * Asks about queued links one after another and adds those the user accepts. push fills the queue
 * and starts drain when none is running; drain then works until the queue is empty. Both use a
 * shared State, which lets a drain that is still waiting for an answer outlive the
 * LinkConfirmations object.
 */
#include "desktop/link_confirmations.h"

#include "common/async/future.h"
#include "common/log/log.h"

#include <algorithm>
#include <exception>

namespace app {

LinkConfirmations::LinkConfirmations(Confirm confirm, Add add)
    : m_state(std::make_shared<State>()) {
    m_state->confirm = std::move(confirm);
    m_state->add = std::move(add);
}

LinkConfirmations::~LinkConfirmations() {
    m_state->closed = true;
    m_state->queue.clear();
}

int LinkConfirmations::waiting() const {
    return int(m_state->queue.size());
}

bool LinkConfirmations::push(const QString& url) {
    State& state = *m_state;
    if (state.current == url ||
        std::find(state.queue.begin(), state.queue.end(), url) != state.queue.end()) {
        return false;
    }
    // The link being asked about is not counted, so up to nine can be held: one current and eight
    // waiting.
    if (int(state.queue.size()) >= kMaxWaiting) {
        logWarning(QStringLiteral("A deep link was dropped: %1 others wait for confirmation")
                       .arg(kMaxWaiting));
        return false;
    }
    state.queue.push_back(url);
    // A set current means a drain is running and will reach the new link itself; a second one
    // would open a second dialog.
    if (!state.current) {
        runUnawaited(drain(m_state));
    }
    return true;
}

QCoro::Task<void> LinkConfirmations::drain(std::shared_ptr<State> state) {
    while (!state->closed && !state->queue.empty()) {
        state->current = state->queue.front();
        state->queue.pop_front();
        const QString url = *state->current;
        try {
            auto asking = state->confirm(url);
            const bool wanted = co_await std::move(asking);
            // Checked again because the object may have gone during the question; a late yes then
            // adds nothing.
            if (wanted && !state->closed) {
                auto adding = state->add(url);
                co_await std::move(adding);
            }
        } catch (const std::exception& e) {
            // One link that fails does not hold up the ones behind it.
            logWarning(QStringLiteral("A deep link could not be handled: ") +
                       QString::fromUtf8(e.what()));
        }
    }
    state->current.reset();
}

} // namespace app
