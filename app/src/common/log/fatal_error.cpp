/*
 * Turns an uncaught exception into a redacted report with an id, stores it in a log that keeps
 * only recent records, and can show it in a dialog. The exception is first reduced to a type name
 * and a text; record() then builds the report and tries the diagnostic directories in order until
 * one takes it. present() works from the finished report and skips quick repeats of the same
 * error. One mutex guards the rewriting of the file, another the memory of the last dialog. A
 * failing texts function or directory list costs words or the log path, not the report.
 */
#include "common/log/fatal_error.h"

#include "common/base/brand.h"
#include "common/base/ecma_regex.h"
#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/log/diagnostic_retention.h"
#include "common/log/redaction.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/os_info.h"
#include "platform/user_roots.h"

#include <QDir>
#include <QFile>
#include <cxxabi.h>
#include <unistd.h>

namespace app {

namespace {

const QString kFatalLogFileName = QStringLiteral("application-errors.log");
// record() writes these two marker lines and retainRecentFatalErrors compares whole lines with
// them, so both must use the same constants.
const QString kRecordStart = QStringLiteral("=== UNCAUGHT APPLICATION ERROR ===");
const QString kRecordEnd = QStringLiteral("=== END ERROR ===");
const QString kUnknownType = QStringLiteral("UnknownError");

QString base36(uint64_t value) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString out;
    // The body runs once even for 0, which gives "0" and not an empty text. Digits come out lowest
    // first and are prepended: 36 yields 0, then 1, so "10".
    do {
        out.prepend(QLatin1Char(digits[value % 36]));
        value /= 36;
    } while (value > 0);
    return out;
}

// FNV-1a over the texts (each ended by a separator), finished with a 32-bit avalanche.
uint32_t reportHash(std::initializer_list<QStringView> texts) {
    uint32_t h = 2166136261u;
    // Feeds a UTF-16 unit in as two bytes, the low one first, so the result does not depend on the
    // machine's byte order.
    const auto mix = [&h](char16_t unit) {
        h ^= unit & 0xff;
        h *= 16777619u;
        h ^= unit >> 8;
        h *= 16777619u;
    };
    for (const QStringView text : texts) {
        for (const QChar c : text) {
            mix(c.unicode());
        }
        // The separator keeps the borders between texts in the hash: "ab", "c" and "a", "bc" feed
        // different sequences.
        mix(0xffff);
    }
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

QString lowerText(const CaughtError& error) {
    return error.text ? error.text->toLower() : QString();
}

QString diagnosticName() {
    QString name = brandValues().displayName;
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        // Each UTF-16 unit other than these becomes "_", so the name holds no slash or space when
        // it is used in a path: "My App" becomes "My_App".
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                          (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        if (!kept) {
            c = u'_';
        }
    }
    return name;
}

ServiceSlot<std::function<FatalErrorTexts()>> fatalErrorTextsSlot("fatal error texts");

} // namespace

void setFatalErrorTexts(std::function<FatalErrorTexts()> texts) {
    fatalErrorTextsSlot.install(std::move(texts));
}

FatalErrorTexts fatalErrorTexts() {
    try {
        // With no function installed, or one that throws, the caller gets default-constructed
        // texts.
        if (const auto& texts = fatalErrorTextsSlot.get()) {
            return texts();
        }
    } catch (...) {
        // A report never fails for its words.
    }
    return {};
}

CaughtError CaughtError::from(std::exception_ptr error) {
    CaughtError caught;
    if (!error) {
        return caught;
    }
    try {
        // Rethrowing is the only standard way to look into an exception_ptr; the handlers below
        // then sort out what it holds.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // The name and the text are fetched in separate try blocks, so that a failure in one still
        // leaves the other. What fails stays unset and record() fills in a substitute.
        try {
            caught.typeName = errorTypeName(e);
        } catch (...) {
        }
        try {
            caught.text = errorText(e);
        } catch (...) {
        }
    } catch (...) {
        // Not a standard exception: only its type can be named.
        try {
            // This works only inside the handler, while the exception is being handled.
            if (const std::type_info* type = abi::__cxa_current_exception_type()) {
                int status = 0;
                // The demangled name is allocated with malloc, hence std::free as the deleter.
                // When demangling fails, the raw type name is used.
                std::unique_ptr<char, void (*)(void*)> demangled(
                    abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
                caught.typeName =
                    QString::fromUtf8(status == 0 && demangled ? demangled.get() : type->name());
            }
        } catch (...) {
        }
    }
    return caught;
}

// Walks the lines and gathers each record from its start marker to its end marker, then keeps it
// if its time_utc is recent enough. Lines outside a record are dropped, and so is a record without
// a readable time.
QString retainRecentFatalErrors(QStringView text, int64_t now) {
    static const EcmaRegex timeLine(u"^time_utc:\\s*(\\S+)");
    // A record exactly at the cutoff is kept: with now at 1'000'000'000 the cutoff is 700'000'000,
    // and a record of that very time stays.
    const int64_t cutoff = now - kDiagnosticRetentionMicros;
    QStringList kept;
    QStringList lines;
    bool open = false;
    std::optional<int64_t> time;
    // Ends the current record, if one is open, and resets the state for the next. Calling it with
    // nothing open keeps nothing, so it can run at each start marker and at the end of the text.
    const auto close = [&] {
        if (open && !lines.isEmpty() && time && *time >= cutoff) {
            kept.append(lines.join(u'\n'));
        }
        lines.clear();
        open = false;
        time.reset();
    };
    EcmaRegex::Match m;
    for (const QStringView line : text.split(u'\n')) {
        if (line == kRecordStart) {
            // A start marker also ends a record whose end marker never came, so a cut-off record
            // does not swallow the next one.
            close();
            open = true;
            lines.append(line.toString());
            continue;
        }
        if (timeLine.find(line, 0, m)) {
            time = parseDiagnosticTimeMicros(line.mid(m.start(1), m.end(1) - m.start(1)));
        }
        if (open) {
            lines.append(line.toString());
            if (line == kRecordEnd) {
                close();
            }
        }
    }
    // Takes in a last record that has no end marker.
    close();
    return kept.join(u'\n');
}

FatalErrorReporter::FatalErrorReporter(DirectoriesProvider directories, DialogPresenter presenter,
                                       std::function<int64_t()> clock)
    : m_directories(std::move(directories))
    , m_presenter(std::move(presenter))
    , m_clock(std::move(clock)) {}

FatalErrorReport FatalErrorReporter::record(std::exception_ptr error,
                                            const std::optional<QString>& stack,
                                            const QString& source) {
    return record(CaughtError::from(error), stack, source);
}

FatalErrorReport FatalErrorReporter::record(const CaughtError& error,
                                            const std::optional<QString>& stack,
                                            const QString& source) {
    const int64_t now = m_clock();
    FatalErrorReport report;
    // The texts are redacted here, before they enter the id, the log file or the dialog. value_or
    // evaluates its argument in either case, so the texts function is called even when the error
    // has its own text.
    report.errorText =
        sanitizeDiagnosticText(error.text.value_or(fatalErrorTexts().unreadableText));
    report.stackText = sanitizeDiagnosticText(stack.value_or(fatalErrorTexts().unreadableStack));
    report.source = sanitizeDiagnosticText(source);
    report.errorType = error.typeName.value_or(kUnknownType);
    // The id joins the time in base 36 and the hash in hexadecimal: the same error at another
    // microsecond gets another first part but the same second. A clock before 1970 counts as 0,
    // since the conversion to unsigned would turn it into a huge number.
    report.id =
        base36(uint64_t(std::max<int64_t>(now, 0))) + u'-' +
        QString::number(reportHash({report.errorType, report.errorText, report.stackText}), 16);

    QString osVersion = platform::osVersionText();
    osVersion = osVersion.trimmed().isEmpty() ? QStringLiteral("unknown")
                                              : sanitizeDiagnosticText(osVersion);
    QStringList lines{kRecordStart,
                      QStringLiteral("id: ") + report.id,
                      QStringLiteral("time_utc: ") + formatIsoUtcMicros(now),
                      QStringLiteral("source: ") + report.source,
                      QStringLiteral("platform: linux"),
                      QStringLiteral("platform_version: ") + osVersion,
                      QStringLiteral("error_type: ") + report.errorType,
                      QStringLiteral("error:"),
                      report.errorText,
                      QStringLiteral("stack:"),
                      report.stackText,
                      kRecordEnd};
    // The record ends with a line break, so the next one can follow it directly. The path stays
    // empty when no directory could take the record, and the dialog then says so.
    report.logPath = append(lines.join(u'\n') + u'\n', now);
    return report;
}

std::optional<QString> FatalErrorReporter::append(const QString& recordText, int64_t now) {
    QStringList directories;
    try {
        // Called before the lock is taken, so a slow provider does not hold up another thread's
        // write.
        directories = m_directories();
    } catch (...) {
        return std::nullopt;
    }
    // One record at a time, so that two threads never rewrite the file over each other.
    std::lock_guard lock(m_fileMutex);
    for (const QString& entry : directories) {
        const QString directory = entry.trimmed();
        if (directory.isEmpty()) {
            continue;
        }
        // Private to the user: the last resort lies in the shared temporary directory, where a
        // directory or link planted by someone else must not receive the record.
        try {
            platform::ensurePrivateDirectory(directory);
        } catch (const platform::FileSystemError&) {
            continue;
        }
        const QString path = QDir(directory).filePath(kFatalLogFileName);
        QFile existing(path);
        QString text;
        if (existing.exists()) {
            // A log that exists but cannot be opened is left alone and the next directory is
            // tried; going on with an empty text would replace its records.
            if (!existing.open(QIODevice::ReadOnly)) {
                continue;
            }
            text = QString::fromUtf8(existing.readAll());
            existing.close();
        }
        const QString keep = retainRecentFatalErrors(text, now);
        const QByteArray content =
            (keep.isEmpty() ? recordText : keep + u'\n' + recordText).toUtf8();
        try {
            // The first directory that accepts the file ends the search, so a record is stored in
            // one place only.
            platform::replaceFile(path, content);
            return path;
        } catch (const platform::FileSystemError&) {
            continue;
        }
    }
    return std::nullopt;
}

void FatalErrorReporter::present(const FatalErrorReport& report) {
    try {
        // Source, type and text decide what counts as the same error; the id would not do, as it
        // changes with the time.
        const QString key = report.source + u':' + report.errorType + u':' + report.errorText;
        {
            // The lock covers only the repeat check. The presenter runs after it is released, so
            // an open dialog does not block another thread that reports an error.
            std::lock_guard lock(m_dialogMutex);
            const int64_t now = m_clock();
            // Only the last key is remembered, so errors A, B, A in quick succession are all
            // shown. A skipped repeat leaves m_lastShownAt alone, so the interval counts from the
            // last dialog.
            if (m_lastShownKey == key && m_lastShownAt &&
                now - *m_lastShownAt < kDialogRepeatMicros) {
                return;
            }
            // Stored before the dialog is shown, so that a repeat arriving while it is still open
            // is skipped too.
            m_lastShownAt = now;
            m_lastShownKey = key;
        }
        m_presenter(brandValues().displayName + QStringLiteral(" - ") + fatalErrorTexts().title,
                    buildFatalErrorUserMessage(report));
    } catch (...) {
        // Presenting is best effort.
    }
}

QString FatalErrorReporter::buildFatalErrorUserMessage(const FatalErrorReport& report) {
    const FatalErrorTexts t = fatalErrorTexts();
    // The empty string becomes a blank line between the error id and the line about the log.
    return QStringList{t.crashed, t.errorId.arg(report.id), QString(),
                       report.logPath ? t.logPath.arg(*report.logPath) : t.logUnwritable, t.advice}
        .join(u'\n');
}

bool FatalErrorReporter::isRecoverableUiFrameworkError(const CaughtError& error,
                                                       const QString& source) {
    // Errors from this source count as recoverable whatever their text; those from the dispatcher
    // need one of the two phrases below, and any other source gives false.
    if (source == kUiFrameworkSource) {
        return true;
    }
    if (source == kPlatformDispatcherSource) {
        // The text is in lower case, so the phrases must be too. An error without text becomes an
        // empty string and matches neither.
        const QString text = lowerText(error);
        return text.contains(u"null check operator used on a null value") ||
               text.contains(u"_typeerror");
    }
    return false;
}

QStringList FatalErrorReporter::defaultDiagnosticDirectories() {
    const QString name = diagnosticName();
    QStringList directories;
    const auto add = [&directories](const QString& path) {
        // Cleaning the path first lets two roots that differ only in a trailing or doubled slash
        // count as one directory. The order matters, because append() takes the first directory
        // that works.
        const QString clean = QDir::cleanPath(path);
        if (!directories.contains(clean)) {
            directories.append(clean);
        }
    };
    for (const QString& root :
         {platform::localStateRoot(), platform::userDataRoot(), platform::environmentTempDir()}) {
        if (!root.trimmed().isEmpty()) {
            add(root.trimmed() + u'/' + name + QStringLiteral("/diagnostics"));
        }
    }
    // The shared temporary directory comes last and gets a single folder of its own name, without
    // a parent folder to create there.
    add(platform::systemTempDir() + u'/' + name + QStringLiteral("-diagnostics"));
    return directories;
}

FatalErrorReporter::DialogPresenter FatalErrorReporter::defaultDialogPresenter() {
    return platform::showErrorMessageBox;
}

FatalErrorReporter& fatalErrorReporter() {
    // Created on first use, which C++ makes thread-safe, and never deleted, so errors reported
    // while static objects are being destroyed still find it.
    static FatalErrorReporter* const instance = new FatalErrorReporter();
    return *instance;
}

} // namespace app
