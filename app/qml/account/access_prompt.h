#pragma once

// The service-access prompt: tells a signed-in user why the service cannot be used and, where
// buying or renewing helps, offers the plan store. The application root calls it after its
// first frame when the status is neither active nor unavailable; the sign-in schedules it.

#include "hosted/session/hosted_session_controller.h"

#include <QCoroTask>

namespace app::account {

// The test seam's showAccessPrompt when set, else showHostedServiceAccessPrompt.
QCoro::Task<void> presentServiceAccessPrompt(HostedServiceAccessStatus status);
// The message dialog of the status (the banned one cannot be dismissed and offers nothing);
// a confirmation opens the store page and waits until it is closed.
QCoro::Task<void> showHostedServiceAccessPrompt(HostedServiceAccessStatus status);

} // namespace app::account
