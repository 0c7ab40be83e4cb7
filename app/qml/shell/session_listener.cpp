/*
 * Keeps at most one listener on the hosted session: start drops the previous one first, and an id
 * of 0 means none is registered, also after a StateError.
 */
#include "shell/session_listener.h"

#include "common/base/errors.h"
#include "hosted/session/hosted_session_controller.h"

namespace app::shell {

void SessionListener::start(std::function<void()> onChange) {
    stop();
    try {
        m_id = hostedSession()->addListener(std::move(onChange));
    } catch (const StateError&) {
        m_id = 0;
    }
}

void SessionListener::stop() {
    if (!m_id) {
        return;
    }
    try {
        hostedSession()->removeListener(m_id);
    } catch (const StateError&) {
    }
    m_id = 0;
}

} // namespace app::shell
