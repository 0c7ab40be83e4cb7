/*
 * Handles image picking for uploads and a web session that has no view behind it. A pick goes from
 * HostedImageFileSelector through pickHostedImagePath to the picker installed at start-up, and an
 * empty path on the way means that no image was chosen. HostedWebViewSession checks an address
 * against its rules and ends in an error state whether or not the address passes, telling its
 * listeners through changed until dispose silences it.
 */
#include "support/hosted_web_view_session.h"

#include "common/base/service_slot.h"
#include "common/log/log.h"
#include "core/user_error_message.h"
#include "l10n/l10n.h"
#include "platform/file_system.h"
#include "support/web_view_session.h"

#include <QFileInfo>
#include <QHash>

namespace app {

QString hostedImageMimeType(const QString& fileName) {
    static const QHash<QString, QString> types{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("heic"), QStringLiteral("image/heic")},
        {QStringLiteral("heif"), QStringLiteral("image/heif")},
    };
    const QString lower = fileName.toLower();
    // "Photo.JPG" becomes "photo.jpg", its last dot is at 5 and mid(6) gives "jpg". Without a dot
    // lastIndexOf gives -1, so the whole name is looked up.
    const QString extension = lower.mid(lower.lastIndexOf(u'.') + 1);
    return types.value(extension, QStringLiteral("application/octet-stream"));
}

namespace {

ServiceSlot<HostedImagePathPicker> imagePathPickerSlot("support chat image picker");

const HostedImagePathPicker& imagePathPicker() {
    return imagePathPickerSlot.get();
}

} // namespace

void setHostedImagePathPicker(HostedImagePathPicker picker) {
    imagePathPickerSlot.install(std::move(picker));
}

QCoro::Task<std::optional<QString>> pickHostedImagePath() {
    // A copy in this coroutine's frame keeps the function object alive while its dialog is open,
    // even if another picker is installed meanwhile.
    const HostedImagePathPicker picker = imagePathPicker();
    if (!picker) {
        co_return std::nullopt;
    }
    auto picking = picker();
    co_return co_await picking;
}

HostedImageFileSelector::HostedImageFileSelector(PickImageData pick)
    : pickImageData(pick ? std::move(pick) : PickImageData(&pickPlatformImageData)) {}

QCoro::Task<std::optional<HostedPickedImageData>> HostedImageFileSelector::pickPlatformImageData() {
    auto picking = pickHostedImagePath();
    const std::optional<QString> path = co_await picking;
    if (!path) {
        co_return std::nullopt;
    }
    const QString name = QFileInfo(*path).fileName();
    co_return HostedPickedImageData{name, mimeTypeForName(name), platform::readFile(*path)};
}

HostedWebViewSession::HostedWebViewSession(bool enableImageUploads, Rule isAllowedUri,
                                           QObject* parent)
    : QObject(parent)
    , m_enableImageUploads(enableImageUploads)
    , m_isAllowedUri(isAllowedUri ? std::move(isAllowedUri) : Rule(&isAllowedHostedWebUri)) {}

bool HostedWebViewSession::allows(const QUrl& uri) const {
    // The HTTPS check comes first, so the session's own rule can only narrow what is allowed and
    // not widen it; a rule that throws counts as a refusal.
    if (!isAllowedHostedWebUri(uri)) {
        return false;
    }
    try {
        return m_isAllowedUri(uri);
    } catch (...) {
        return false;
    }
}

void HostedWebViewSession::prepare(const QUrl& uri, Rule isAllowedUri) {
    if (m_closed) {
        return;
    }
    if (isAllowedUri) {
        // The new rule stays in force even if the address is refused below.
        m_isAllowedUri = std::move(isAllowedUri);
    }
    if (!allows(uri)) {
        m_error = currentAppLocalizations().hostedWebViewHttpsOnly();
        notify();
        return;
    }
    ++m_generation;
    m_requestedUri = uri;
    m_error.reset();
    // Listeners see two changes: first the old error gone, then the new one set.
    notify();
    // No cross-platform view exists on the desktop.
    const QString failure = QStringLiteral("No cross-platform web view on this platform");
    m_error = userFacingErrorMessage(failure);
    logWarning(QStringLiteral("Hosted WebView preparation failed: ") + failure);
    notify();
}

void HostedWebViewSession::dispose() {
    // Closed first: from here on prepare returns at once and notify emits nothing.
    m_closed = true;
    ++m_generation;
    disconnect(this, &HostedWebViewSession::changed, nullptr, nullptr);
}

void HostedWebViewSession::notify() {
    if (!m_closed) {
        emit changed();
    }
}

} // namespace app
