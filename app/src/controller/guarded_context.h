#pragma once

// Where errors that nothing else catches end: recorded as a fatal-error report and, unless they
// are known to be harmless or the framework asked for silence, shown in the error dialog. The
// client keeps running after each. Start-up installs these once, for the life of the process.

#include "common/log/fatal_error.h"

#include <QApplication>
#include <exception>
#include <functional>

class QQmlEngine;

namespace app {

// Records the error under source and shows the report unless present is false or the error is
// a recoverable one (a web-view surface error, or what isRecoverableUiFrameworkError accepts).
void reportUncaughtError(const CaughtError& error, const QString& source, bool present = true,
                         FatalErrorReporter& reporter = fatalErrorReporter());
// A storage failure (a full, read-only or damaged disk: storageFailureMessage) is logged and told
// to the user as a status message instead.
void reportUncaughtError(std::exception_ptr error, const QString& source, bool present = true,
                         FatalErrorReporter& reporter = fatalErrorReporter());

// A web view's capture surface that failed to start or resume: the view recovers by itself.
bool isRecoverableWebViewSurfaceError(const CaughtError& error);

// Errors of unawaited work and of timer callbacks (runUnawaited, TimerSource) go to
// reportUncaughtError with the guarded-zone source.
void installGuardedContext(FatalErrorReporter& reporter = fatalErrorReporter());

// Delivers one event; an error that escapes the delivery is reported with the platform
// dispatcher's source and the event counts as handled.
bool dispatchGuarded(const std::function<bool()>& deliver,
                     FatalErrorReporter& reporter = fatalErrorReporter());

// The application object: every event handler runs guarded (Qt's event loop must not be left
// by an exception).
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// The engine's warnings (failed bindings, components that did not load) are recorded as
// framework errors, never presented, and no longer printed by Qt itself.
void routeQmlWarnings(QQmlEngine& engine, FatalErrorReporter& reporter = fatalErrorReporter());

} // namespace app
