/*
 * Sorts icon text into inline bytes, a web address or the fallback, and feeds the cached files of
 * an address to QML. A new address raises the source's generation and starts a coroutine that
 * reads the cache's stream; before each delivery it checks that the source is alive and the
 * generation still current. The cache and the recorder come from one process-wide slot, which must
 * be filled before an address can load.
 */
#include "kit/target_icon.h"

#include "common/base/service_slot.h"
#include "common/data/string_ext.h"
#include "common/log/log.h"
#include "common/storage/file_cache.h"

#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QUrl>

namespace app::kit {

namespace {

ServiceSlot<std::shared_ptr<TargetIconServices>> targetIconSlot("target icon services");

// A relative path has no scheme and fails here, as does an address without a host.
bool loadable(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http" || scheme == u"https") &&
           !parsed.host().isEmpty();
}

// Reads the stream of files for url into source while it is alive and still wants url.
QCoro::Task<void> followFiles(QPointer<ImageCacheSource> source, QString url, quint64 generation,
                              std::function<void(const QString&)> deliver,
                              std::function<bool(quint64)> current) {
    // The services stay while the stream is read, whatever is installed meanwhile.
    const std::shared_ptr<TargetIconServices> services = targetIconSlot.require();
    // Captures the address and the services, not the source, so recording doesn't depend on the
    // icon still being shown.
    auto onDownloaded = [url, services] {
        logInfo(QStringLiteral("The icon has been recorded: ") + url);
        services->record(url);
    };
    auto stream = services->cache().getFileStreamV2(url, onDownloaded);
    auto it = co_await stream.begin();
    while (it != stream.end()) {
        // Source and address may both have changed while the coroutine was suspended, so this is
        // checked for every file.
        if (!source || !current(generation)) {
            co_return;
        }
        deliver((*it).path);
        co_await ++it;
    }
}

} // namespace

TargetIconChoice chooseTargetIcon(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Exactly 1 MiB still counts as inline. Larger or empty data falls through to the address
    // test, where a "data:" text fails on its scheme and ends as the fallback.
    if (std::optional<QByteArray> data = getBase64(text);
        data && !data->isEmpty() && data->size() <= kMaxInlineIconBytes) {
        return {TargetIconChoice::bytes, std::move(*data), {}};
    }
    if (!loadable(text)) {
        return {};
    }
    return {TargetIconChoice::address, {}, text};
}

void setTargetIconServices(std::shared_ptr<TargetIconServices> services) {
    targetIconSlot.install(std::move(services));
}

FileCache* targetIconCache() {
    const auto& services = targetIconSlot.get();
    return services ? &services->cache() : nullptr;
}

ImageCacheSource::ImageCacheSource(QObject* parent)
    : QObject(parent) {}

ImageCacheSource::~ImageCacheSource() = default;

void ImageCacheSource::setUrl(const QString& url) {
    if (url == m_url) {
        return;
    }
    m_url = url;
    emit urlChanged();
    follow();
}

bool ImageCacheSource::svg() const {
    return isSvg(m_url);
}

void ImageCacheSource::setFile(const QString& file) {
    if (file == m_file) {
        return;
    }
    m_file = file;
    emit fileChanged();
}

void ImageCacheSource::follow() {
    // Raised before the early return, so that clearing the address also stops the older stream.
    const quint64 generation = ++m_generation;
    // Emptied at once, or the previous icon would stay visible under the new address.
    setFile({});
    // followFiles requires the services, so an empty slot has to be caught here.
    if (m_url.isEmpty() || !targetIconSlot.filled() || !loadable(m_url)) {
        return;
    }
    QPointer<ImageCacheSource> self(this);
    auto deliver = [self](const QString& path) {
        if (self) {
            self->setFile(path);
        }
    };
    auto current = [self](quint64 g) { return self && self->m_generation == g; };
    // The returned task is dropped; the coroutine carries on by itself and ends through the checks
    // above.
    followFiles(self, m_url, generation, deliver, current);
}

QString TargetIcons::kind(const QString& text) {
    switch (chooseTargetIcon(text).kind) {
    case TargetIconChoice::bytes:
        return QStringLiteral("bytes");
    case TargetIconChoice::address:
        return QStringLiteral("address");
    case TargetIconChoice::fallback:
        break;
    }
    return QStringLiteral("fallback");
}

// Decodes the text anew on each call, and is empty for the other two kinds.
QByteArray TargetIcons::bytes(const QString& text) {
    return chooseTargetIcon(text).data;
}

QString TargetIcons::address(const QString& text) {
    return chooseTargetIcon(text).url;
}

} // namespace app::kit
