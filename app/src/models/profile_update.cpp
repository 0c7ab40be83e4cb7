// The profile operations that touch files, the network and the core.

#include "common/base/utils.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/storage/app_path.h"
#include "common/storage/file_ext.h"
#include "common/storage/secure_file.h"
#include "l10n/l10n.h"
#include "models/profile.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace app {

namespace {

// Stateless decoding also counts a sequence cut off at the end of the bytes as an error. The
// result must be assigned to a QString before hasError is asked, because decode only does its work
// on that conversion.
QString decodeUtf8Strictly(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatError("The profile is not valid UTF-8 text");
    }
    return text;
}

void warn(const QString& text) {
    logWarning(text);
}

} // namespace

QCoro::Task<QString> Profile::file() const {
    co_return co_await getFile(true);
}

QCoro::Task<QString> Profile::getFile(bool create) const {
    // Members are read before the first suspension; after it only locals are used, so the
    // coroutine does not depend on the object staying alive.
    const QString id = QString::number(this->id);
    const QString path = co_await modelServices().appPaths().getProfilePath(id);
    if (create && !QFileInfo::exists(path)) {
        co_await FileExt::safeWriteAsBytes(path, QByteArray());
    }
    co_return path;
}

QCoro::Task<std::optional<Profile>> Profile::checkAndUpdateAndCopy() const {
    // A copy in the coroutine frame, since the object this was called on may be gone once the
    // coroutine resumes.
    const Profile self = *this;
    const QString path = co_await self.getFile(false);
    if (QFileInfo::exists(path) || self.url.isEmpty()) {
        co_return std::nullopt;
    }
    co_return co_await self.update();
}

QCoro::Task<Profile> Profile::update(ProfileUpdateOptions options) const {
    const Profile self = *this;
    const ProfileDownloader download =
        options.downloader ? options.downloader : modelServices().downloader;
    if (!download) {
        throw StateError("No profile downloader is installed");
    }
    const FileResponse response = co_await download(self.url, options.userAgent);
    const auto disposition = response.header("content-disposition");
    const auto userInfo = response.header("subscription-userinfo");
    // A response without a body counts as empty text and still has to pass the validation in
    // saveFile.
    const QByteArray downloaded = response.body.value_or(QByteArray());

    QByteArray toSave = downloaded;
    bool transformed = false;
    if (options.transform) {
        try {
            toSave = co_await options.transform(downloaded);
            transformed = true;
        } catch (const std::exception& e) {
            warn(QStringLiteral("profile download transform failed (") + errorTypeName(e) +
                 QLatin1Char(')'));
            // With fallback on, the error ends here: toSave was never assigned and still holds the
            // downloaded bytes.
            if (!options.fallbackToOriginalOnTransformFailure) {
                throw;
            }
        }
    }

    // The user's label wins over the file name sent by the server, and the id is the last resort.
    // The traffic figures are replaced on each update; without the header they become zeros, not
    // the previous values.
    Profile candidate = self;
    candidate.label = takeFirstValid(
        self.label, {Utils::getFileNameForDisposition(disposition), QString::number(self.id)});
    candidate.subscriptionInfo = SubscriptionInfo::formHString(userInfo);

    // With no transformed text, or with fallback turned off, there is no second version to try, so
    // an error from saving goes straight to the caller.
    if (!transformed || !options.fallbackToOriginalOnTransformFailure) {
        co_return co_await candidate.saveFile(toSave);
    }
    // The result is kept outside the try block because co_await is not allowed in a catch handler;
    // the second attempt has to run after it. Any exception from the first save leads there, a
    // failed write included.
    std::optional<Profile> saved;
    try {
        saved = co_await candidate.saveFile(toSave);
    } catch (const std::exception& e) {
        warn(QStringLiteral("transformed profile rejected; validating original download (") +
             errorTypeName(e) + QLatin1Char(')'));
    }
    if (saved) {
        co_return *saved;
    }
    co_return co_await candidate.saveFile(downloaded);
}

QCoro::Task<Profile> Profile::saveFile(QByteArray bytes) const {
    Profile saved = *this;
    // The size is checked before decoding and validation, so an oversized text costs neither. A
    // text of exactly the limit is accepted.
    if (bytes.size() > secure_file::kMaxPlaintextBytes) {
        // The user's own words: the message reaches the screen as it is.
        throw FormatError(currentAppLocalizations().profileTooLarge(
            QString::number(secure_file::kMaxPlaintextBytes / (1024 * 1024))));
    }
    const QString text = decodeUtf8Strictly(bytes);
    const ConfigValidator& validate = modelServices().validateConfig;
    if (!validate) {
        throw StateError("No configuration validator is installed");
    }
    const QString problem = co_await validate(text);
    if (!problem.isEmpty()) {
        throw StateError(problem);
    }
    // The file is not created beforehand, and the path is only asked for after validation, so a
    // refused configuration leaves the existing file untouched.
    const QString path = co_await saved.getFile(false);
    co_await modelServices().secureFileStore().writePath(path, bytes);
    // Stamped only after the write has finished; a failed write throws first and yields no profile
    // with a new date.
    saved.lastUpdateDate = QDateTime::currentDateTime();
    co_return saved;
}

} // namespace app
