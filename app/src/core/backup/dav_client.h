#pragma once

// One WebDAV account turned into the three transfers of the backup page: is the server there and
// does it take the login, upload a backup, download it to where the restore reads it. Every
// backup of the brand lives in one folder named after the brand's display name.

#include "common/base/errors.h"
#include "core/backup/backup_archive.h"
#include "models/config.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QIODevice;
class QNetworkAccessManager;

namespace app {

class TimerSource;

// A transfer that failed: the server's answer or the network's reason. Never holds the password.
APP_DECLARE_ERROR(DAVError, Error)

struct DAVClientOptions {
    // Until the answer's first sign (headers, upload progress, the TLS handshake).
    std::chrono::milliseconds firstSignLimit{8000};
    // Without a byte in either direction.
    std::chrono::milliseconds idleLimit{60000};
    // The whole of one request, however its bytes trickle: the small ones (OPTIONS, PROPFIND,
    // MKCOL) and the transfers of the archive (PUT, GET).
    std::chrono::milliseconds requestLimit{120'000};
    std::chrono::milliseconds transferLimit{30 * 60'000};
    // The most an answer may carry: a listing or status answer, and the archive a restore takes
    // (the restore's own bound on the archive).
    qint64 maxAnswerBytes = qint64(4) << 20;
    qint64 maxArchiveBytes = BackupLimits().maxArchiveBytes;
    TimerSource* timers = nullptr; // systemTimerSource() when null
    // The folder's name; the brand's display name, read at each use, when empty.
    std::function<QString()> folderName;
    // Where a restore puts the archive; the data directory's "backup.zip" when empty.
    std::function<QCoro::Task<QString>()> backupFilePath;
};

// Whether the last bytes (`tail`) of a file of `length` bytes end with a zip archive's
// end-of-central-directory record and its comment, the last thing a whole archive holds, and its
// central directory ends where that record begins.
bool endsAsZipArchive(const QByteArray& tail, qint64 length);

class DAVClient {
public:
    // Sends nothing; the account's credentials go only to a server that asks for them, at most
    // once per request (a server that asks again, under whatever realm, has refused them), as
    // HTTP Digest or Basic as the server asks.
    explicit DAVClient(DAVProps account, DAVClientOptions options = {});
    ~DAVClient();
    DAVClient(const DAVClient&) = delete;
    DAVClient& operator=(const DAVClient&) = delete;

    // True when the server answers OPTIONS on the address and takes the login (PROPFIND with
    // depth 0 on the address); false on any failure, never an error.
    QCoro::Task<bool> ping();
    // Creates the folder (an existing one is fine) and uploads the file over "<folder>/<file>".
    QCoro::Task<bool> backup(QString localPath);
    // Creates the folder and downloads "<folder>/<file>" over the local archive; the archive is
    // replaced only by a complete download: no transfer error, and every byte the answer
    // announced.
    QCoro::Task<bool> restore();

    // The request address for a path below the account's address: the address without its
    // trailing slashes, one "/", the path without its leading slashes. Empty when the address is
    // no http or https URL.
    QUrl urlFor(const QString& path) const;
    // "/<folder>" and "/<folder>/<file>", each name one percent-encoded segment. A name that is
    // empty, "." or ".." fails.
    QString rootPath() const;
    QString backupFilePathOnServer() const;

    const DAVProps& account() const { return m_account; }

private:
    struct Answer;
    // One request, and once more with the login when its answer asks for it.
    QCoro::Task<Answer> send(QByteArray verb, QString path, QIODevice* body = nullptr,
                             QIODevice* sink = nullptr, QByteArray depth = {});
    QCoro::Task<Answer> sendOnce(QByteArray verb, QString path, QIODevice* body, QIODevice* sink,
                                 QByteArray depth, QByteArray authorization);
    // The answer's status when it is one of ok, else a DAVError naming what was asked.
    void expect(const Answer& answer, std::initializer_list<int> ok, const QString& what) const;
    QCoro::Task<void> makeRoot();
    QUrl checkedUrl(const QString& path) const;

    DAVProps m_account;
    DAVClientOptions m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace app
