// The diagnostics directories may lie in the shared temporary directory: a directory or link that
// someone else planted there must not receive the client's records.

#include "common/log/diagnostics_log_file.h"
#include "common/log/fatal_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

// Where a planted directory leads: records written through it would land here.
class PlantedDirectories : public testing::Test {
protected:
    QString path(const QString& name) const { return m_root.filePath(name); }

    // A link at `name` to a directory of its own.
    QString plantLink(const QString& name) {
        const QString target = path(name + QStringLiteral("-target"));
        EXPECT_TRUE(QDir().mkpath(target));
        EXPECT_TRUE(QFile::link(target, path(name)));
        return target;
    }

    // A directory at `name` owned by another user; nothing when this user cannot give it away.
    std::optional<QString> plantForeign(const QString& name) {
        EXPECT_TRUE(QDir().mkpath(path(name)));
        if (::chown(QFile::encodeName(path(name)).constData(), 65534, 65534) != 0) {
            return std::nullopt;
        }
        ::chmod(QFile::encodeName(path(name)).constData(), 0777);
        return path(name);
    }

    static mode_t modeOf(const QString& dir) {
        struct stat st {};
        ::lstat(QFile::encodeName(dir).constData(), &st);
        return st.st_mode & 07777;
    }

    QTemporaryDir m_root;
};

TEST_F(PlantedDirectories, FatalErrorRecordSkipsLinkedAndForeignDirectories) {
    const QString linkTarget = plantLink(QStringLiteral("linked"));
    QStringList directories{path(QStringLiteral("linked"))};
    const auto foreign = plantForeign(QStringLiteral("foreign"));
    if (foreign) {
        directories << *foreign;
    }
    directories << path(QStringLiteral("own/diagnostics"));

    FatalErrorReporter reporter([directories] { return directories; },
                                [](const QString&, const QString&) {});
    const FatalErrorReport report =
        reporter.record(CaughtError{QStringLiteral("E"), QStringLiteral("boom")}, std::nullopt,
                        QStringLiteral("test"));

    EXPECT_EQ(report.logPath, path(QStringLiteral("own/diagnostics/application-errors.log")));
    EXPECT_EQ(modeOf(path(QStringLiteral("own/diagnostics"))), 0700u);
    EXPECT_EQ(modeOf(report.logPath.value_or(QString())), 0600u);
    EXPECT_TRUE(QDir(linkTarget).isEmpty());
    if (foreign) {
        EXPECT_TRUE(QDir(*foreign).isEmpty());
    }
}

TEST_F(PlantedDirectories, DiagnosticsLogRefusesALinkedLogsDirectoryAndKeepsItsOwnPrivate) {
    const QString linkTarget = plantLink(QStringLiteral("linkedBase/logs"));
    const QString planted = linkTarget + QStringLiteral("/diagnostics.log");
    const QByteArray plantedText = "2099-01-01T00:00:00.000Z INFO planted\n";
    {
        QFile file(planted);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plantedText);
    }
    DiagnosticsLogFile linked({path(QStringLiteral("linkedBase"))});
    linked.append(QStringLiteral("a line"), LogLevel::info);
    EXPECT_FALSE(linked.read().has_value());
    linked.clear();
    QFile file(planted);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), plantedText);
    EXPECT_EQ(QDir(linkTarget).entryList(QDir::Files), QStringList{"diagnostics.log"});

    // An existing logs directory of this user is made private and used.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ownBase/logs"))));
    ::chmod(QFile::encodeName(path(QStringLiteral("ownBase/logs"))).constData(), 0755);
    DiagnosticsLogFile own({path(QStringLiteral("ownBase"))});
    own.append(QStringLiteral("kept line"), LogLevel::info);
    EXPECT_EQ(modeOf(path(QStringLiteral("ownBase/logs"))), 0700u);
    const auto text = own.read();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->endsWith(QStringLiteral(" INFO kept line"))) << text->toStdString();
}

} // namespace
} // namespace app
