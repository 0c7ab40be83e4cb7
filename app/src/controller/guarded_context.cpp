/*
 * Gathers the errors that escape timer callbacks, event delivery and the QML engine, and passes
 * them to two overloads of reportUncaughtError. The one taking an exception_ptr first looks for a
 * storage failure, which ends as a status message; other errors become a CaughtError and go on to
 * the second overload, which records, logs and possibly presents them. The installed handlers keep
 * the reporter by reference, so it must outlive them.
 */
#include "controller/guarded_context.h"

#include "common/async/timer_source.h"
#include "common/log/log.h"
#include "controller/action_support.h"
#include "controller/global_state.h"
#include "core/user_error_message.h"

#include <QQmlEngine>
#include <QQmlError>

namespace app {

// Needs the capture phrase plus one of the three others, in any letter case: "Unable to start
// Windows Graphics Capture" matches, "Windows Graphics Capture failed" does not. An error without
// text never matches.
bool isRecoverableWebViewSurfaceError(const CaughtError& error) {
    const QString text = error.text.value_or(QString()).toLower();
    return text.contains(u"windows graphics capture") &&
           (text.contains(u"unable to start") || text.contains(u"unable to resume") ||
            text.contains(u"creating the windows graphics capture surface"));
}

void reportUncaughtError(const CaughtError& error, const QString& source, bool present,
                         FatalErrorReporter& reporter) {
    // Recorded whatever present says; the log line carries just the report's id.
    const FatalErrorReport report = reporter.record(error, std::nullopt, source);
    logWarning(QStringLiteral("Uncaught error recorded with reference ") + report.id + u'.');
    if (present && !isRecoverableWebViewSurfaceError(error) &&
        !FatalErrorReporter::isRecoverableUiFrameworkError(error, source)) {
        reporter.present(report);
    }
}

// error must not be null, since rethrowing a null exception_ptr is undefined; the caller checks
// that first. A thrown value that is not a std::exception never counts as a storage failure.
std::optional<QString> storageFailureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return storageFailureMessage(e);
    } catch (...) {
        return std::nullopt;
    }
}

void reportUncaughtError(std::exception_ptr error, const QString& source, bool present,
                         FatalErrorReporter& reporter) {
    // A full, read-only or damaged disk is the user's to fix, not a bug: they hear what was not
    // saved and why, and the error report stays for faults of the client.
    if (error) {
        if (const std::optional<QString> message = storageFailureOf(error)) {
            logWarning(QStringLiteral("Not saved, told to the user: ") + errorLogText(error));
            // present is not consulted on this path, and no report is recorded.
            globalState().showNotifier(*message);
            return;
        }
    }
    reportUncaughtError(CaughtError::from(error), source, present, reporter);
}

void installGuardedContext(FatalErrorReporter& reporter) {
    setUncaughtTimerErrorHandler([&reporter](std::exception_ptr error) {
        reportUncaughtError(error, FatalErrorReporter::kGuardedZoneSource, true, reporter);
    });
}

bool dispatchGuarded(const std::function<bool()>& deliver, FatalErrorReporter& reporter) {
    try {
        return deliver();
    } catch (...) {
        reportUncaughtError(std::current_exception(), FatalErrorReporter::kPlatformDispatcherSource,
                            true, reporter);
        return true;
    }
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return dispatchGuarded([&] { return QApplication::notify(receiver, event); });
}

void routeQmlWarnings(QQmlEngine& engine, FatalErrorReporter& reporter) {
    engine.setOutputWarningsToStandardError(false);
    // The engine is also the context object, so the connection ends with it.
    QObject::connect(
        &engine, &QQmlEngine::warnings, &engine, [&reporter](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings) {
                // Calls the CaughtError overload directly, so QML warnings skip the storage check.
                reportUncaughtError(CaughtError{QStringLiteral("QQmlError"), warning.toString()},
                                    FatalErrorReporter::kUiFrameworkSource, false, reporter);
            }
        });
}

} // namespace app
