/*
 * Runs the file dialogs as coroutines. Each public call goes through ask(), which waits for the
 * start folder, opens a dialog and turns its callback into an awaited answer; an empty optional
 * means the user cancelled. The open calls pass the path on or read a QR code from it. The save
 * calls write to it, with saveFileWithPath built on saveFile.
 */
#include "desktop/picker.h"

#include "common/async/completer.h"
#include "common/base/errors.h"
#include "common/storage/file_ext.h"
#include "l10n/l10n.h"
#include "platform/qr_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

namespace app {

namespace {

// http or https with a host: the only addresses a picture may turn into a download.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

Picker::Picker(platform::FilePicker& dialogs, std::function<QCoro::Task<QString>()> downloadsDir,
               ConfirmReplace confirmReplace)
    : m_dialogs(dialogs)
    , m_downloadsDir(std::move(downloadsDir))
    , m_confirmReplace(std::move(confirmReplace)) {}

QCoro::Task<std::optional<QString>> Picker::ask(bool save, QString name, QStringList filters) {
    auto folderTask = m_downloadsDir();
    const QString folder = co_await std::move(folderTask);
    Completer<std::optional<QString>> answer;
    const auto done = [answer](std::optional<QString> path) mutable {
        // Only the first answer counts, should the dialog call back twice.
        if (!answer.isCompleted()) {
            answer.complete(std::move(path));
        }
    };
    if (save) {
        m_dialogs.pickSavePath(folder, name, done);
    } else {
        m_dialogs.pickOpenFile(folder, filters, done);
    }
    co_return co_await answer;
}

QCoro::Task<std::optional<QString>> Picker::pickerFile() {
    auto pick = ask(false, {}, {});
    co_return co_await std::move(pick);
}

QCoro::Task<std::optional<QString>> Picker::pickerConfigQRCode() {
    auto pick = ask(false, {}, {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp)")});
    const std::optional<QString> path = co_await std::move(pick);
    if (!path) {
        co_return std::nullopt;
    }
    const std::optional<QString> text = platform::readQrCode(QImage(*path));
    // Plain text or an ftp address in the code ends in the same error as a picture without a code.
    if (!text || !isWebAddress(*text)) {
        throw StateError(currentAppLocalizations().pleaseUploadValidQrcode());
    }
    co_return text;
}

QCoro::Task<std::optional<QString>> Picker::pickImage() {
    auto pick =
        ask(false, {},
            {QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic *.heif)")});
    co_return co_await std::move(pick);
}

QCoro::Task<std::optional<QString>> Picker::saveFile(QString fileName, QByteArray bytes) {
    auto pick = ask(true, fileName, {});
    const std::optional<QString> path = co_await std::move(pick);
    if (!path) {
        co_return std::nullopt;
    }
    // Refusing the replacement returns none just as cancelling does, and nothing has been written
    // by then.
    if (platform::exists(*path)) {
        auto confirm = m_confirmReplace(*path);
        if (!co_await std::move(confirm)) {
            co_return std::nullopt;
        }
    }
    auto write = FileExt::atomicWriteAsBytes(*path, bytes);
    co_await std::move(write);
    co_return path;
}

QCoro::Task<std::optional<QString>> Picker::saveFileWithPath(QString fileName, QString sourcePath) {
    std::optional<QString> chosen;
    // co_await is not allowed inside a catch handler, so the error is kept here and rethrown once
    // the source has been deleted.
    std::exception_ptr failure;
    try {
        if (!QFileInfo::exists(sourcePath)) {
            QDir().mkpath(QFileInfo(sourcePath).path());
            // The temporary QFile closes at the end of the statement. A missing source is thus
            // offered as an empty file; if it could not be created, the open below reports it.
            QFile(sourcePath).open(QIODevice::WriteOnly);
        }
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly)) {
            throw StateError(QStringLiteral("cannot read ") + sourcePath);
        }
        // The source is read whole before the dialog opens. Its QFile belongs to the try block, so
        // it is closed before the deletion.
        auto save = saveFile(fileName, source.readAll());
        chosen = co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    // The source goes whatever the dialog answered.
    auto remove = FileSystemEntityExt::safeDelete(sourcePath);
    co_await std::move(remove);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return chosen;
}

} // namespace app
