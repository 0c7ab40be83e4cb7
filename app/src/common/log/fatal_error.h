#pragma once

#include "common/base/datetime.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>

namespace app {

// What the reporter could learn of a caught error: its type name and its text form, each absent
// when it could not be produced.
struct CaughtError {
    std::optional<QString> typeName;
    std::optional<QString> text;

    // Our own errors by their type name and text, other standard exceptions by their demangled
    // type and what(); any other thrown value by its type only.
    static CaughtError from(std::exception_ptr error);
};

// One recorded uncaught error.
struct FatalErrorReport {
    QString id;        // base-36 microseconds, "-", hexadecimal hash
    QString source;    // where it was caught, redacted
    QString errorType; // not redacted
    QString errorText; // redacted
    QString stackText; // redacted
    std::optional<QString> logPath;
    bool operator==(const FatalErrorReport&) const = default;
};

// Keeps the records of an "application-errors.log" text that are at most five minutes old at
// now (microseconds since the Unix epoch); lines outside records and records without a readable
// "time_utc:" are dropped. The records are joined with "\n".
QString retainRecentFatalErrors(QStringView text, int64_t now);

// The words of the error dialog and of a record's unreadable parts, in the user's language. The
// client installs the catalogue's texts; until then they are English. "%1" stands for the report's
// id or the log's path.
struct FatalErrorTexts {
    QString title = QStringLiteral("Runtime error");
    QString crashed = QStringLiteral("The client ran into an error and was kept from closing.");
    QString errorId = QStringLiteral("Error ID: %1");
    QString logPath = QStringLiteral("Diagnostic log: %1");
    QString logUnwritable =
        QStringLiteral("The diagnostic log cannot be written right now. Please note the error ID.");
    QString advice = QStringLiteral("Please close and reopen the client. If the problem persists, "
                                    "send the diagnostic log to support.");
    QString unreadableText = QStringLiteral("The error's text cannot be read");
    QString unreadableStack = QStringLiteral("The call stack cannot be read");
};
// Installs where the texts come from (called at each report, so they follow the language).
void setFatalErrorTexts(std::function<FatalErrorTexts()> texts);
FatalErrorTexts fatalErrorTexts();

// Records errors that escaped every handler in "application-errors.log" (the last five minutes
// only) and shows the user an error dialog with the reference id.
class FatalErrorReporter {
public:
    using DirectoriesProvider = std::function<QStringList()>;
    using DialogPresenter = std::function<void(const QString& title, const QString& message)>;

    // Source labels of the entry point.
    static inline const QString kStartupSource = QStringLiteral("application-startup");
    static inline const QString kPlatformDispatcherSource = QStringLiteral("platform-dispatcher");
    static inline const QString kGuardedZoneSource = QStringLiteral("guarded-zone");
    static inline const QString kUiFrameworkSource = QStringLiteral("ui-framework");

    static constexpr int64_t kDialogRepeatMicros = 5'000'000;

    explicit FatalErrorReporter(DirectoriesProvider directories = defaultDiagnosticDirectories,
                                DialogPresenter presenter = defaultDialogPresenter(),
                                std::function<int64_t()> clock = nowMicros);

    // Builds the report and appends its record to the first directory that takes it. Never
    // fails; stack is absent when no stack trace could be produced.
    FatalErrorReport record(const CaughtError& error, const std::optional<QString>& stack,
                            const QString& source);
    FatalErrorReport record(std::exception_ptr error, const std::optional<QString>& stack,
                            const QString& source);

    // Shows the error dialog unless the same error was shown less than five seconds ago.
    // Returns at once and never fails.
    void present(const FatalErrorReport& report);

    static QString buildFatalErrorUserMessage(const FatalErrorReport& report);
    // Errors the entry point records without a dialog.
    static bool isRecoverableUiFrameworkError(const CaughtError& error, const QString& source);

    // The user's local state root, the user's data root and $TMPDIR, each with
    // "/<name>/diagnostics", then "<system temp>/<name>-diagnostics"; name is the brand's display
    // name with every character outside A-Z, a-z, 0-9, ".", "_" and "-" replaced by "_".
    static QStringList defaultDiagnosticDirectories();
    static DialogPresenter defaultDialogPresenter();

private:
    std::optional<QString> append(const QString& recordText, int64_t now);

    DirectoriesProvider m_directories;
    DialogPresenter m_presenter;
    std::function<int64_t()> m_clock;
    std::mutex m_fileMutex;
    std::mutex m_dialogMutex;
    std::optional<int64_t> m_lastShownAt;
    std::optional<QString> m_lastShownKey;
};

// The process-wide reporter, built on first use and kept until the process ends.
FatalErrorReporter& fatalErrorReporter();

} // namespace app
