/*
 * Moves the core, the disk and the published state to a new configuration as one step that either
 * completes or is undone. The main coroutine takes a snapshot of the previous file, groups,
 * providers and MD5, then sets one mark as it passes each stage. On an exception those marks
 * decide what the rollback has to undo. Clean-up of the staged files follows on success and
 * failure alike, and the stored failure is rethrown at the very end.
 */
#include "core/config_hand_over.h"

#include "common/async/background.h"
#include "common/base/errors.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "core/core_controller.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <optional>

namespace app {

namespace {

// Progress of one hand-over, read only by the rollback. `callFailed` and `accepted` exclude each
// other; when the core answers with an error text, `handed` is set and both stay false.
struct HandOverMarks {
    bool handed = false;
    bool callFailed = false;
    bool accepted = false;
    bool fileReplaced = false;
    bool statePublished = false;
};

// The first error of the rollback; later ones are only logged with it.
struct RollbackError {
    std::exception_ptr error;
    // Keeps the earliest error: if the core refuses the previous configuration and the disk write
    // then fails too, the core's error is the one reported.
    void remember(std::exception_ptr e) {
        if (!error) {
            error = std::move(e);
        }
    }
};

// Rethrows to reach the exception's type, so `error` must not be null. Anything not derived from
// std::exception gets a fixed text.
QString textOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The path is taken by value so that the coroutine frame owns it. An absent file counts as
// success.
QCoro::Task<void> removeIfPresent(QString path) {
    if (platform::exists(path)) {
        platform::removeFile(path);
    }
    co_return;
}

} // namespace

QCoro::Task<void> performConfigHandOver(CoreController& core, SecureFileStore& files,
                                        const AppPath& paths, ConfigHandOver input,
                                        ConfigHandOverHooks hooks) {
    // Steps that fail here have written nothing yet.
    const QString home = co_await paths.homeDirPath();
    co_await files.cleanupRuntimeFiles(home);
    const QString configPath = co_await paths.configFilePath();
    // One suffix for the candidate and the rollback file of this hand-over.
    const int64_t micros = platform::uniqueMicros();
    const QString candidatePath =
        platform::siblingName(configPath, platform::kCandidateMarker, micros);
    const QString rollbackPath =
        platform::siblingName(configPath, platform::kRollbackMarker, micros);
    // Read before anything changes; the rollback publishes exactly these values again.
    const QString previousMd5 = hooks.lastAppliedMd5();
    const std::vector<Group> previousGroups = hooks.publishedGroups();
    const std::vector<ExternalProvider> previousProviders = hooks.publishedProviders();
    const bool hadPrevious = platform::exists(configPath);
    // The previous file as stored: its rollback copy and its restore need no decryption.
    QByteArray previousStored;
    if (hadPrevious) {
        auto read = [configPath] {
            return withFileErrors([&] { return platform::readFile(configPath); });
        };
        previousStored = co_await runInBackground(std::move(read));
    }
    const QByteArray bytes = input.text.toUtf8();

    // Declared outside the try block because the rollback and the clean-up below still need them.
    HandOverMarks marks;
    std::optional<SecureRuntimeFile> candidateCopy;
    std::optional<SecureRuntimeFile> rollbackCopy;
    bool rollbackFailed = false;
    std::exception_ptr failure;
    try {
        // One encryption serves the staged candidate and the final file.
        const QByteArray sealed = co_await files.seal(bytes);
        // Unsynced: a crash leaves the candidate to the start-up wipe either way.
        co_await FileExt::safeWriteAsBytes(candidatePath, sealed);
        if (hadPrevious) {
            // Synced: after a failed rollback it is the only copy of the previous file.
            co_await FileExt::atomicWriteAsBytes(rollbackPath, previousStored);
        }
        // The plaintext copy comes from the same bytes that were sealed, so the core checks the
        // very text that later lands in the final file.
        candidateCopy = co_await files.materializeBytes(candidatePath, bytes);
        SetupParams params = input.params;
        params.configPath = candidateCopy->path();
        QString answer;
        // Set before the call: if the call throws, the core may already have taken the new
        // configuration, so the rollback must still run.
        marks.handed = true;
        try {
            answer = co_await core.setupConfig(std::move(params));
        } catch (...) {
            marks.callFailed = true;
            throw;
        }
        // An empty answer means the core accepted; any other text is its error message.
        if (!answer.isEmpty()) {
            throw StateError(answer);
        }
        logInfo(QStringLiteral("[NETWORK] profile setupConfig completed"));
        marks.accepted = true;
        std::vector<Group> groups = co_await hooks.loadGroups();
        // Checked before the final file is replaced, so a configuration refused here leaves the
        // disk untouched and only the core has to go back.
        if (input.requireProxyGroups && groups.empty()) {
            throw StateError("The refreshed configuration has no proxy groups");
        }
        const std::vector<ExternalProvider> providers = co_await core.getExternalProviders();
        co_await FileExt::atomicWriteAsBytes(configPath, sealed);
        marks.fileReplaced = true;
        if (input.preloadInvoke) {
            co_await input.preloadInvoke();
        }
        hooks.setLastAppliedMd5(input.md5);
        std::vector<Group> published = co_await hooks.reconcile(std::move(groups));
        hooks.publishGroups(std::move(published));
        // Set before the providers are published, so an exception from either call below restores
        // both groups and providers.
        marks.statePublished = true;
        hooks.publishProviders(providers);
        hooks.requestIpCheck();
    } catch (...) {
        // Only stored here, since C++ allows no co_await inside a catch handler and the rollback
        // has to await.
        failure = std::current_exception();
    }

    if (failure) {
        RollbackError rollback;
        hooks.setLastAppliedMd5(previousMd5);
        if (marks.statePublished) {
            hooks.publishGroups(previousGroups);
            hooks.publishProviders(previousProviders);
        }
        // Errors are collected rather than thrown, so a core that refuses the previous
        // configuration does not keep the file on disk from being restored.
        if (marks.handed && hadPrevious) {
            try {
                rollbackCopy = co_await files.materialize(rollbackPath);
                SetupParams params = input.rollbackParams;
                params.configPath = rollbackCopy->path();
                const QString answer = co_await core.setupConfig(std::move(params));
                if (!answer.isEmpty()) {
                    throw StateError(answer);
                }
            } catch (...) {
                rollback.remember(std::current_exception());
            }
        } else if (marks.handed && (marks.callFailed || marks.accepted)) {
            rollback.remember(std::make_exception_ptr(
                StateError("No previous configuration is available for rollback")));
        }
        if (marks.fileReplaced) {
            try {
                if (hadPrevious) {
                    co_await FileExt::atomicWriteAsBytes(configPath, previousStored);
                } else {
                    // There was no file before, so going back means deleting the new one.
                    co_await removeIfPresent(configPath);
                }
            } catch (...) {
                rollback.remember(std::current_exception());
            }
        }
        // The rollback's error takes the place of the original failure in what the caller
        // receives.
        if (rollback.error) {
            rollbackFailed = hadPrevious;
            failure = std::make_exception_ptr(StateError(
                QStringLiteral("Unable to restore the last working VPN configuration: ") +
                textOf(rollback.error) + QStringLiteral(". Rollback file: ") + rollbackPath));
        }
    }

    // Clean-up after every hand-over that got this far.
    if (candidateCopy) {
        // A failed deletion is only logged, so it neither turns a successful hand-over into an
        // error nor hides the stored failure.
        try {
            co_await candidateCopy->dispose();
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Unable to delete staged configuration: ") + errorText(e));
        }
    }
    if (rollbackCopy) {
        try {
            co_await rollbackCopy->dispose();
        } catch (const std::exception& e) {
            logWarning(QStringLiteral("Unable to delete rollback configuration: ") + errorText(e));
        }
    }
    try {
        co_await removeIfPresent(candidatePath);
        // After a failed rollback the rollback file is the only copy of the previous
        // configuration; the error names it and the next hand-over wipes it.
        if (!rollbackFailed) {
            co_await removeIfPresent(rollbackPath);
        }
    } catch (const std::exception& e) {
        logWarning(QStringLiteral("Unable to delete staged configuration: ") + errorText(e));
    }
    // Comes last so that the staged files are dealt with before the caller sees the error.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace app
