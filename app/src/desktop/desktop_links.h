#pragma once

// The client's bindings to the desktop: the handler of its URL schemes, the launch-at-login
// entry kept in step with the setting, and the profile links that reach the running client.

#include "platform/desktop_entries.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace app {

// The schemes the client handles, in the order they are registered.
const QStringList& urlSchemes();

// Registers every scheme; one that fails is logged and skipped, the others are still tried.
// Returns the schemes that failed.
QStringList registerUrlSchemes(platform::UrlSchemes& schemes);

// The profile address of an "install-config" link (any scheme): the decoded "url" parameter,
// when it is an http or https address with a host.
std::optional<QString> installConfigUrl(const QUrl& link);

// The launch-at-login entry; never throws: a failure reads as false and is logged as a warning.
class AutoLaunch {
public:
    explicit AutoLaunch(platform::LaunchAtLogin& entry)
        : m_entry(entry) {}

    bool isEnable();
    bool enable();
    bool disable();
    // Changes the entry only when it differs from the wanted state.
    void updateStatus(bool wanted);

private:
    platform::LaunchAtLogin& m_entry;
};

} // namespace app

namespace app {

class ProviderContainer;

// The platform's permission checks after attaching. This platform has no battery optimisation
// to ask about: the answer is false, and the loading indicator of the check goes off.
void checkPermissions(ProviderContainer& container);

} // namespace app
