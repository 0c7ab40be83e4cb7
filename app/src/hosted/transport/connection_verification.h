#pragma once

// The error of a connection that was made but does not carry traffic, and the one sentence the
// user sees for any failed connect attempt.

#include "common/base/errors.h"
#include "l10n/app_localizations.h"

#include <QString>
#include <exception>

namespace app {

enum class ConnectionFailureReason {
    noNode,
    nodeUnavailable,
    tunUnavailable,
    // TUN was wanted but its helper is not installed: installing it needs administrator rights,
    // which were refused or could not be asked for.
    tunHelperNeedsAdmin,
    systemProxyUnavailable,
    trafficUnavailable,
    listenerUnavailable,
    coreUnavailable,
};

QString connectionFailureReasonName(ConnectionFailureReason reason);
// "ConnectionFailureReason.<name>".
QString toString(ConnectionFailureReason reason);

// "Connection verification failed: <reason>", then ": <detail>" when the trimmed detail is not
// empty. The detail goes to the log only, never to the user.
class ConnectionVerificationException : public Error {
public:
    explicit ConnectionVerificationException(ConnectionFailureReason reason,
                                             const QString& detail = {});
    QString typeName() const override { return QStringLiteral("ConnectionVerificationException"); }
    ConnectionFailureReason reason() const { return m_reason; }

private:
    ConnectionFailureReason m_reason;
};

QString connectionFailureMessage(std::exception_ptr error, const AppLocalizations& localizations);

} // namespace app
