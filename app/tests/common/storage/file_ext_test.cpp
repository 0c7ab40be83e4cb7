/*
 * Checks how files are written, copied, set aside and deleted, using real files in a temporary
 * directory. The rename step can be replaced by a function that fails on chosen calls, which lets
 * the tests walk through each stage of an atomic write: candidate into place, target moved aside,
 * second try, restore. After each stage they look at the content and also at the names left in the
 * directory, since a leftover temporary file is a failure too. The remaining tests cover the plain
 * writers, damaged files and deletion.
 */
#include "common/storage/file_ext.h"
#include "support/async.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using app::FileExt;
using app::FileSystemEntityExt;
using app::FileSystemException;
using app::test::await;
using app::test::contentOf;
using app::test::put;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The replaced function captures the fixture, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { app::setRenameFunction({}); }

    QString at(const QString& name) const { return m_dir.path() + "/" + name; }
    // Hidden and system files are included so that no leftover temporary escapes the checks.
    // Directories are not listed.
    QStringList namesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Fails the renames that `fails` picks, recording every rename asked for.
    void failRenames(std::function<bool(int index, const QString& from, const QString& to)> fails,
                     bool fileSystemError = true) {
        app::setRenameFunction(
            [this, fails, fileSystemError](const QString& from, const QString& to) {
                // Failed renames count too, so index 0 is the first attempt, whatever its outcome.
                const int index = m_renames++;
                if (fails(index, from, to)) {
                    if (fileSystemError) {
                        // The error type the write knows how to recover from. Callers see it as a
                        // FileSystemException with the same error number.
                        throw app::platform::FileSystemError("Cannot rename file", from, EBUSY);
                    }
                    // Stands for a failure of another kind, which must pass through without any
                    // recovery.
                    throw std::logic_error("not a file-system failure");
                }
                app::platform::renameFile(from, to);
            });
    }

    QTemporaryDir m_dir;
    int m_renames = 0;
};

TEST_F(FileTest, AtomicWriteCreatesTheDirectoryChain) {
    const QString target = at("a/b/c/file.txt");
    EXPECT_EQ(await(FileExt::atomicWriteAsString(target, QStringLiteral("héllo"))), target);
    EXPECT_EQ(contentOf(target), QStringLiteral("héllo").toUtf8());
    EXPECT_EQ(namesIn(at("a/b/c")), QStringList{"file.txt"});
    struct stat st {};
    ASSERT_EQ(::stat(target.toUtf8().constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileTest, AtomicWriteReplacesExistingContent) {
    const QString target = at("file");
    // Longer than the new content, so overwriting in place without truncating would leave a
    // visible tail.
    put(target, "old content that is longer");
    await(FileExt::atomicWriteAsBytes(target, "new"));
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(namesIn(m_dir.path()), QStringList{"file"});
}

// Three renames are expected: candidate to file, which fails, then file to backup, then candidate
// to file again. The backup is gone at the end, as only the target is listed.
TEST_F(FileTest, AtomicWriteMovesALockedTargetAsideOnce) {
    const QString target = at("file");
    put(target, "old");
    QStringList renamed;
    failRenames([&](int index, const QString& from, const QString& to) {
        renamed << QFileInfo(from).fileName() + " -> " + QFileInfo(to).fileName();
        return index == 0;
    });
    await(FileExt::atomicWriteAsBytes(target, "new"));
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(namesIn(m_dir.path()), QStringList{"file"});
    ASSERT_EQ(renamed.size(), 3);
    EXPECT_TRUE(renamed[0].startsWith("file.candidate-")) << renamed[0].toStdString();
    EXPECT_TRUE(renamed[1].startsWith("file -> file.backup-")) << renamed[1].toStdString();
    // Both temporary names of one write share their suffix.
    const auto suffix = [](const QString& s) {
        // Takes the two numbers after the marker, so file.candidate-123-42 gives 123-42. The arrow
        // in the recorded text has a hyphen too, but no digit follows it.
        return QRegularExpression("-(\\d+-\\d+)").match(s).captured(1);
    };
    // Without this check, two names that both fail to match would compare as equal.
    EXPECT_FALSE(suffix(renamed[0]).isEmpty());
    EXPECT_EQ(suffix(renamed[0]), suffix(renamed[1]));
}

// Here both tries with the candidate fail, so the backup is renamed to the target again. The
// caller gets the error, the old content is back and the candidate has been removed.
TEST_F(FileTest, AtomicWriteKeepsTheOldContentWhenEveryRenameFailsButTheRestore) {
    const QString target = at("file");
    put(target, "old");
    // The candidate never gets in; moving the target aside and back works.
    failRenames(
        [](int, const QString& from, const QString&) { return from.contains(".candidate-"); });
    try {
        await(FileExt::atomicWriteAsBytes(target, "new"));
        FAIL() << "the write should fail";
    } catch (const FileSystemException& e) {
        EXPECT_EQ(e.osError(), EBUSY);
        EXPECT_EQ(e.typeName(), "FileSystemException");
    }
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(m_dir.path()), QStringList{"file"});
}

TEST_F(FileTest, AtomicWriteLeavesTheBackupWhenEvenTheRestoreFails) {
    const QString target = at("file");
    put(target, "old");
    // Only index 1 succeeds, the move of the target to its backup name. The second try and the
    // restore both fail, so the backup is the last copy of the old content and must not be cleaned
    // up.
    failRenames([](int index, const QString&, const QString&) { return index != 1; });
    EXPECT_THROW(await(FileExt::atomicWriteAsBytes(target, "new")), FileSystemException);
    const QStringList names = namesIn(m_dir.path());
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].startsWith("file.backup-"));
    EXPECT_EQ(contentOf(at(names[0])), "old");
}

TEST_F(FileTest, AtomicWriteReportsOtherFailuresOfTheFirstRenameUnchanged) {
    const QString target = at("file");
    put(target, "old");
    failRenames([](int, const QString&, const QString&) { return true; }, false);
    EXPECT_THROW(await(FileExt::atomicWriteAsBytes(target, "new")), std::logic_error);
    // A single rename shows that the target was never moved aside for an error of this kind.
    EXPECT_EQ(m_renames, 1);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(m_dir.path()), QStringList{"file"});
}

// With no old file there is nothing to back up or restore, so all that must happen is the error
// and the removal of the candidate.
TEST_F(FileTest, AtomicWriteIntoAMissingTargetThatCannotBeRenamed) {
    const QString target = at("new-file");
    failRenames([](int, const QString&, const QString&) { return true; });
    EXPECT_THROW(await(FileExt::atomicWriteAsBytes(target, "x")), FileSystemException);
    EXPECT_TRUE(namesIn(m_dir.path()).isEmpty());
}

TEST_F(FileTest, TemporaryNamesDifferWithinOneMicrosecond) {
    const int64_t a = FileExt::uniqueMicros();
    const int64_t b = FileExt::uniqueMicros();
    // Strictly increasing even when both calls fall within one tick of the clock, so two writes in
    // one process cannot pick the same name.
    EXPECT_LT(a, b);
    const QString name = FileExt::siblingName("/x/f", app::kBackupMarker, 42);
    // The process id sits between marker and number and keeps names from different processes
    // apart.
    EXPECT_EQ(name, QStringLiteral("/x/f.backup-%1-42").arg(::getpid()));
}

TEST_F(FileTest, SafeCopy) {
    // A missing source is created empty; the target is left alone.
    put(at("target"), "kept");
    await(FileExt::safeCopy(at("dir/missing"), at("target")));
    EXPECT_EQ(contentOf(at("dir/missing")), "");
    EXPECT_EQ(contentOf(at("target")), "kept");

    // An existing source replaces the target, whose directories are made.
    put(at("source"), "payload");
    await(FileExt::safeCopy(at("source"), at("x/y/target")));
    EXPECT_EQ(contentOf(at("x/y/target")), "payload");
    // One byte over seven: a copy that failed to truncate would leave "payload" and not "p".
    put(at("shorter"), "p");
    await(FileExt::safeCopy(at("shorter"), at("x/y/target")));
    EXPECT_EQ(contentOf(at("x/y/target")), "p");
}

TEST_F(FileTest, SafeWritersCreateFilesAndReplaceContent) {
    await(FileExt::safeWriteAsString(at("p/q/text"), QStringLiteral("first line")));
    await(FileExt::safeWriteAsString(at("p/q/text"), QStringLiteral("2")));
    EXPECT_EQ(contentOf(at("p/q/text")), "2");
    // The length is given because the data starts with a zero byte, where a constructor reading up
    // to the terminator would stop.
    await(FileExt::safeWriteAsBytes(at("bytes"), QByteArray("\0\1", 2)));
    EXPECT_EQ(contentOf(at("bytes")), QByteArray("\0\1", 2));
}

TEST_F(FileTest, SafeWriteReportsFileSystemErrors) {
    put(at("plain"), "x");
    // A file where a directory is needed.
    EXPECT_THROW(await(FileExt::safeWriteAsString(at("plain/child"), "y")), FileSystemException);
}

TEST_F(FileTest, ADamagedFileIsSetAsideBesideItselfWithTheTime) {
    // The local date and time become 20261217-194503 in the new name.
    const QDateTime now(QDate(2026, 12, 17), QTime(19, 45, 3));
    put(at("prefs.json"), "{\"app.config\": ");
    EXPECT_EQ(FileExt::setAsideDamagedBlocking(at("prefs.json"), now),
              at("prefs.json.damaged-20261217-194503"));
    // A second damaged file within the same second gets -2 at the end, so the first one is not
    // overwritten.
    put(at("prefs.json"), QByteArray(8, '\0'));
    EXPECT_EQ(FileExt::setAsideDamagedBlocking(at("prefs.json"), now),
              at("prefs.json.damaged-20261217-194503-2"));
    EXPECT_FALSE(QFileInfo::exists(at("prefs.json")));
    EXPECT_EQ(contentOf(at("prefs.json.damaged-20261217-194503")), "{\"app.config\": ");
    EXPECT_EQ(contentOf(at("prefs.json.damaged-20261217-194503-2")), QByteArray(8, '\0'));
    // Both files have been moved away by now, so there is nothing left to set aside and the call
    // throws.
    EXPECT_THROW(FileExt::setAsideDamagedBlocking(at("prefs.json"), now), FileSystemException);
}

TEST_F(FileTest, SafeDelete) {
    // Deleting what is not there counts as done and raises no error.
    await(FileSystemEntityExt::safeDelete(at("does-not-exist")));

    put(at("tree/a/b"), "x");
    put(at("tree/c"), "y");
    // Without the recursive flag a directory that has content is refused, and its files stay.
    EXPECT_THROW(await(FileSystemEntityExt::safeDelete(at("tree"))), FileSystemException);
    EXPECT_TRUE(QFileInfo::exists(at("tree/c")));
    await(FileSystemEntityExt::safeDelete(at("tree"), true));
    EXPECT_FALSE(QFileInfo::exists(at("tree")));

    // A link is removed as a link; what it points to stays.
    put(at("outside/keep"), "z");
    ASSERT_EQ(::symlink(at("outside").toUtf8().constData(), at("link").toUtf8().constData()), 0);
    // The recursive flag makes this the risky case: following the link would delete the files in
    // the other directory.
    await(FileSystemEntityExt::safeDelete(at("link"), true));
    // Asks about the link itself. An existence check would follow it and say nothing about a link
    // left dangling.
    EXPECT_FALSE(QFileInfo(at("link")).isSymLink());
    EXPECT_EQ(contentOf(at("outside/keep")), "z");
}

} // namespace
