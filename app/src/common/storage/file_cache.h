#pragma once

// A small file cache for remote images: one file per address in a directory the owner chooses,
// with a validity time taken from the answer's Cache-Control max-age (no-cache and no-store make
// it stale at once; without either, a default validity applies).

#include "common/async/timer_source.h"
#include "common/base/errors.h"

#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace app {

// A download that did not give a file: refused address, transport error, error status, oversized
// answer, or a file that could not be written.
APP_DECLARE_ERROR(DownloadError, Error)

struct CachedFile {
    QString path;        // the file on disk
    QString url;         // the address it came from
    QDateTime validTill; // after this moment the file is stale

    bool operator==(const CachedFile&) const = default;
};

struct FileCacheOptions {
    std::chrono::seconds defaultValidity{std::chrono::hours(24 * 7)};
    qint64 maxBytes = qint64(20) << 20;
    // The longest wait for the next bytes.
    std::chrono::milliseconds timeout{30'000};
    // The whole download: a peer that keeps each wait short (a byte at a time) cannot hold it
    // open longer.
    std::chrono::milliseconds totalTimeout{120'000};
    // The timers of the whole-download limit; the event loop's when absent.
    TimerSource* timers = nullptr;
    // The current time; tests move it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
};

class FileCache {
public:
    using Options = FileCacheOptions;

    explicit FileCache(QString directory, Options options = {});
    ~FileCache();

    // The cached file of the address, or nothing. A broken entry counts as none; a failing disk
    // throws.
    std::optional<CachedFile> lookup(const QString& url) const;

    // Downloads the address (http or https) into the cache and returns the new entry.
    QCoro::Task<CachedFile> download(QString url);

    // The cached file of the address, if any, then — when there was none or it is stale — the
    // freshly downloaded one; onDownloaded (may be empty) is called after a first download has
    // been handed out. Lookup and download failures only shorten the stream. The work runs as
    // the stream is read; the cache must outlive it.
    QCoro::AsyncGenerator<CachedFile> getFileStreamV2(QString url,
                                                      std::function<void()> onDownloaded);

private:
    QString entryBase(const QString& url) const;

    QString m_directory;
    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace app
