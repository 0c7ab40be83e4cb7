/*
 * Builds the log text of a failed connection check and turns a caught error into the user's
 * sentence. The exception's constructor composes its text once, from the reason's name and the
 * trimmed detail, and keeps the reason beside it. connectionFailureMessage() later reads only that
 * reason, so neither the detail nor the text of another error reaches the user.
 */
#include "hosted/transport/connection_verification.h"

namespace app {

namespace {

QString connectionVerificationText(ConnectionFailureReason reason, const QString& detail) {
    QString text =
        QStringLiteral("Connection verification failed: ") + connectionFailureReasonName(reason);
    const QString trimmed = detail.trimmed();
    // A detail of blanks only adds nothing: noNode with "  " ends at "failed: noNode", without a
    // trailing colon.
    if (!trimmed.isEmpty()) {
        text += QStringLiteral(": ") + trimmed;
    }
    return text;
}

} // namespace

QString connectionFailureReasonName(ConnectionFailureReason reason) {
    switch (reason) {
    case ConnectionFailureReason::noNode:
        return QStringLiteral("noNode");
    case ConnectionFailureReason::nodeUnavailable:
        return QStringLiteral("nodeUnavailable");
    case ConnectionFailureReason::tunUnavailable:
        return QStringLiteral("tunUnavailable");
    case ConnectionFailureReason::tunHelperNeedsAdmin:
        return QStringLiteral("tunHelperNeedsAdmin");
    case ConnectionFailureReason::systemProxyUnavailable:
        return QStringLiteral("systemProxyUnavailable");
    case ConnectionFailureReason::trafficUnavailable:
        return QStringLiteral("trafficUnavailable");
    case ConnectionFailureReason::listenerUnavailable:
        return QStringLiteral("listenerUnavailable");
    case ConnectionFailureReason::coreUnavailable:
        return QStringLiteral("coreUnavailable");
    }
    // Reached only by a value outside the enumerators, which gives an empty name.
    return {};
}

QString toString(ConnectionFailureReason reason) {
    return QStringLiteral("ConnectionFailureReason.") + connectionFailureReasonName(reason);
}

ConnectionVerificationException::ConnectionVerificationException(ConnectionFailureReason reason,
                                                                 const QString& detail)
    : Error(connectionVerificationText(reason, detail))
    , m_reason(reason) {}

// Rethrows the error to find its type. A null pointer throws nothing and falls through to the
// general sentence at the end, as does an error of another type, which the last handler swallows;
// so no stored error escapes from here.
QString connectionFailureMessage(std::exception_ptr error, const AppLocalizations& l10n) {
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const ConnectionVerificationException& e) {
        switch (e.reason()) {
        case ConnectionFailureReason::noNode:
            return l10n.hostedNoAvailableNodes();
        case ConnectionFailureReason::nodeUnavailable:
            return l10n.hostedConnectionNodeUnavailable();
        case ConnectionFailureReason::tunUnavailable:
            return l10n.hostedConnectionTunUnavailable();
        case ConnectionFailureReason::tunHelperNeedsAdmin:
            return l10n.hostedTunHelperNeedsAdmin();
        case ConnectionFailureReason::systemProxyUnavailable:
            return l10n.hostedConnectionSystemProxyUnavailable();
        case ConnectionFailureReason::trafficUnavailable:
            return l10n.hostedConnectionTrafficUnavailable();
        // Both reasons share one retry hint; the log text still tells them apart by name.
        case ConnectionFailureReason::listenerUnavailable:
        case ConnectionFailureReason::coreUnavailable:
            return l10n.hostedCoreRetryHint();
        }
    } catch (...) {
    }
    return l10n.hostedNodeConnectFailed();
}

} // namespace app
