#pragma once

// Who holds the process-wide hosted session beyond one call: a holder made before start-up
// prepared the session, or kept over a service switch, follows each session prepared later.

#include <functional>
#include <memory>

namespace app {

class HostedSessionController;

// The process-wide session, or none before start-up prepared it.
std::shared_ptr<HostedSessionController> preparedHostedSession();

// Hears each session prepareHostedSession builds from now on, on the thread that builds it. The
// id removes the watcher.
int watchHostedSession(
    std::function<void(const std::shared_ptr<HostedSessionController>&)> watcher);
void unwatchHostedSession(int id);

} // namespace app
