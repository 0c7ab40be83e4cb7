#include "settings/dav_client.h"
#include "support/async.h"
#include "support/files.h"
#include "support/log_lines.h"
#include "support/manual_timer_source.h"
#include "webdav_test_server.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app::test {
namespace {

const QString kDavUser = QStringLiteral("backup-user");
const QString kDavPassword = QStringLiteral("pw-7Hq2-never-logged");

class DAVClientTest : public ::testing::Test {
protected:
    DAVClientOptions options(const QString& folder = QStringLiteral("Lumeri")) {
        DAVClientOptions o;
        o.folderName = [folder] { return folder; };
        o.backupFilePath = [this]() -> QCoro::Task<QString> { co_return local(); };
        return o;
    }
    std::unique_ptr<DAVClient> client(const QString& address,
                                      const QString& password = kDavPassword,
                                      const QString& fileName = QStringLiteral("backup.zip"),
                                      DAVClientOptions o = {}) {
        if (!o.folderName) {
            o = options();
        }
        return std::make_unique<DAVClient>(DAVProps{address, kDavUser, password, fileName},
                                           std::move(o));
    }
    QString local() const { return m_dir.path() + "/data/backup.zip"; }
    QString archive(const QByteArray& bytes) {
        const QString path = m_dir.path() + "/archive.zip";
        put(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
    WebDavTestServer m_server{kDavUser, kDavPassword};
};

TEST_F(DAVClientTest, AddressesJoinTheirPathsWithOneSlashAndNamesAreOneSegment) {
    struct Row {
        const char* address;
        const char* url;
    };
    for (const Row row :
         {Row{"https://dav.example", "https://dav.example/My%20Brand/backup%202.zip"},
          Row{"https://dav.example/", "https://dav.example/My%20Brand/backup%202.zip"},
          Row{"https://dav.example/remote.php/dav//",
              "https://dav.example/remote.php/dav/My%20Brand/backup%202.zip"},
          Row{" https://someone:guess@dav.example:8443/d/ ",
              "https://dav.example:8443/d/My%20Brand/backup%202.zip"}}) {
        DAVClient c({QString::fromUtf8(row.address), kDavUser, kDavPassword, "backup 2.zip"},
                    options(QStringLiteral("My Brand")));
        EXPECT_EQ(c.urlFor(c.backupFilePathOnServer()).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(row.url))
            << row.address;
    }
    for (const char* name : {"", ".", ".."}) {
        DAVClient c({"https://dav.example", kDavUser, kDavPassword, QString::fromUtf8(name)},
                    options());
        EXPECT_THROW(c.backupFilePathOnServer(), DAVError) << name;
    }
    DAVClient slash({"https://dav.example", kDavUser, kDavPassword, "a/b.zip"}, options());
    EXPECT_EQ(slash.backupFilePathOnServer(), QStringLiteral("/Lumeri/a%2Fb.zip"));
}

TEST_F(DAVClientTest, ABackupLandsInTheBrandFolderIsReplacedAndRestoresTheSameBytes) {
    for (const QString& folder : {QStringLiteral("Lumeri"), QStringLiteral("My Brand")}) {
        for (const QString& address : {m_server.address(), m_server.address("/")}) {
            SCOPED_TRACE((folder + " at " + address).toStdString());
            auto c = client(address, kDavPassword, "backup.zip", options(folder));
            EXPECT_TRUE(await(c->ping()));
            ASSERT_TRUE(await(c->backup(archive("first"))));
            EXPECT_EQ(m_server.file("/" + folder + "/backup.zip"), QByteArray("first"));
            ASSERT_TRUE(await(c->backup(archive("second archive"))));
            EXPECT_EQ(m_server.file("/" + folder + "/backup.zip"), QByteArray("second archive"));
            put(local(), "old local archive");
            ASSERT_TRUE(await(c->restore()));
            EXPECT_EQ(contentOf(local()), QByteArray("second archive"));
        }
    }
    EXPECT_FALSE(logged(kDavPassword));
}

TEST_F(DAVClientTest, AWrongPasswordIsUnreachableAndFailsTheBackupWithoutRetrying) {
    auto c = client(m_server.address(), QStringLiteral("wrong"));
    EXPECT_FALSE(await(c->ping()));
    const qsizetype before = m_server.requests.size();
    try {
        await(c->backup(archive("bytes")));
        ADD_FAILURE() << "a refused login uploaded";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("refused the login")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("wrong"));
    }
    // The folder request and its one answer to the challenge; nothing was uploaded.
    EXPECT_LE(m_server.requests.size() - before, 2);
    EXPECT_FALSE(m_server.file("/Lumeri/backup.zip"));
}

TEST_F(DAVClientTest, AMissingRemoteFileFailsAndLeavesTheLocalArchive) {
    put(local(), "kept archive");
    auto c = client(m_server.address());
    EXPECT_THROW(await(c->restore()), DAVError);
    EXPECT_EQ(contentOf(local()), QByteArray("kept archive"));
    EXPECT_TRUE(m_server.requests.contains("GET /Lumeri/backup.zip"));
}

TEST_F(DAVClientTest, ASilentServerIsUnreachableOnceTheFirstSignLimitPasses) {
    m_server.silent = true;
    ManualTimerSource timers;
    DAVClientOptions o = options();
    o.timers = &timers;
    auto c = client(m_server.address(), kDavPassword, "backup.zip", std::move(o));
    auto pinging = c->ping();
    ASSERT_TRUE(runUntil([&] { return m_server.connections > 0; }));
    timers.advance(std::chrono::milliseconds(7999));
    QCoreApplication::processEvents();
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(await(std::move(pinging)));

    auto backingUp = c->backup(archive("bytes"));
    // The request's first-sign timer runs from the moment it is sent, connected or not.
    QCoreApplication::processEvents();
    timers.advance(std::chrono::seconds(8));
    try {
        await(std::move(backingUp));
        ADD_FAILURE() << "a silent server took a backup";
    } catch (const DAVError& e) {
        EXPECT_TRUE(e.message().contains("within 8 s")) << e.message().toStdString();
    }
}

TEST_F(DAVClientTest, FtpAndOtherAddressesFailClearlyWithoutSending) {
    for (const char* address : {"ftp://files.example/dav", "dav.example", "file:///tmp"}) {
        auto c = client(QString::fromUtf8(address));
        EXPECT_FALSE(await(c->ping())) << address;
        EXPECT_THROW(await(c->backup(archive("x"))), DAVError) << address;
    }
    EXPECT_TRUE(m_server.requests.isEmpty());
}

} // namespace
} // namespace app::test
