/*
 * Exercises the file helpers on a real temporary directory, with most attention to symbolic links,
 * permission bits and what is left after a failure. The fixture builds files and links by plain Qt
 * and POSIX calls, so the helpers under test are not used to prepare their own input. Results are
 * mostly read back the same way. Failures are expected as FileSystemError, which carries the
 * operation, the path and the errno value.
 */
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = app::platform;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // base path.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString at(const QString& name) const { return m_dir.path() + "/" + name; }
    // Missing parent folders are made first, so a test can name a nested file directly.
    void put(const QString& name, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(at(name)).path());
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Both names are taken relative to the test directory, but the link stores an absolute target,
    // so it resolves the same from any depth.
    void link(const QString& target, const QString& name) const {
        ASSERT_EQ(::symlink(at(target).toUtf8().constData(), at(name).toUtf8().constData()), 0);
    }
    // lstat describes a link itself and not its target. The mask drops the file type bits and
    // keeps the permissions with setuid, setgid and sticky.
    static mode_t modeOf(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.toUtf8().constData(), &st), 0);
        return st.st_mode & 07777;
    }

    QTemporaryDir m_dir;
};

TEST_F(FileSystemTest, ErrorsCarryTheOperationPathAndErrno) {
    try {
        fs::readFile(at("missing"));
        // Reached only if readFile returned without throwing.
        FAIL();
    } catch (const fs::FileSystemError& e) {
        EXPECT_EQ(e.code(), ENOENT);
        EXPECT_EQ(e.path(), at("missing"));
        EXPECT_EQ(std::string(e.what()), "Cannot open file, path = '" +
                                             at("missing").toStdString() +
                                             "' (OS Error: No such file or directory, errno = 2)");
    }
}

TEST_F(FileSystemTest, WipeFileZeroesAndRemovesButNeverWritesThroughALink) {
    put("plain", QByteArray(100000, 'x'));
    fs::wipeFile(at("plain"));
    EXPECT_FALSE(QFileInfo::exists(at("plain")));
    fs::wipeFile(at("plain")); // already gone: nothing to do

    put("target", "precious");
    // Following the link would zero "precious" in the target, so the call must throw and the
    // content is read back afterwards.
    link("target", "link");
    EXPECT_THROW(fs::wipeFile(at("link")), fs::FileSystemError);
    QFile target(at("target"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "precious");
}

TEST_F(FileSystemTest, EnsurePrivateDirectoryCreatesOrTightensOnlyRealDirectories) {
    fs::ensurePrivateDirectory(at("a/b/private"));
    EXPECT_EQ(modeOf(at("a/b/private")), 0700u);

    // An existing directory that others may read, 0755, must come out as 0700.
    QDir().mkpath(at("open"));
    ::chmod(at("open").toUtf8().constData(), 0755);
    fs::ensurePrivateDirectory(at("open"));
    EXPECT_EQ(modeOf(at("open")), 0700u);

    // The link leads to a directory that would pass by itself, so the refusal is due to the link.
    link("open", "linked");
    EXPECT_THROW(fs::ensurePrivateDirectory(at("linked")), fs::FileSystemError);
    put("file", "x");
    EXPECT_THROW(fs::ensurePrivateDirectory(at("file")), fs::FileSystemError);
}

TEST_F(FileSystemTest, CreateDirectoriesFailsBelowAFile) {
    // A regular file in the middle of the path makes the system report ENOTDIR, and that code must
    // reach the caller.
    put("file", "x");
    try {
        fs::createDirectories(at("file/sub/dir"));
        FAIL();
    } catch (const fs::FileSystemError& e) {
        EXPECT_EQ(e.code(), ENOTDIR);
    }
    // The repeated call finds everything in place and must succeed quietly.
    fs::createDirectories(at("x/y/z"));
    fs::createDirectories(at("x/y/z"));
    EXPECT_TRUE(QFileInfo(at("x/y/z")).isDir());
}

// Every folder it makes is the user's alone, whatever the umask; one that exists keeps its mode.
TEST_F(FileSystemTest, CreateDirectoriesMakesPrivateFolders) {
    QDir().mkpath(at("shared"));
    ::chmod(at("shared").toUtf8().constData(), 0755);
    // A plain mkdir asking for 0777 would give 0755 under this umask, so 0700 below can't be the
    // umask's doing. The umask belongs to the whole process and is put back before any check.
    const mode_t before = ::umask(022);
    fs::createDirectories(at("shared/profiles/nested"));
    ::umask(before);
    EXPECT_EQ(modeOf(at("shared")), 0755u);
    EXPECT_EQ(modeOf(at("shared/profiles")), 0700u);
    EXPECT_EQ(modeOf(at("shared/profiles/nested")), 0700u);
}

TEST_F(FileSystemTest, WalkReportsLinksWithoutEnteringThem) {
    put("tree/a/file", "1");
    put("outside/hidden", "2");
    link("outside", "tree/dir-link");
    link("outside/hidden", "tree/file-link");
    std::map<QString, fs::EntryKind> seen;
    // Cutting the root and its slash turns "<dir>/tree/a/file" into "a/file".
    fs::walkTree(at("tree"), [&](const QString& path, fs::EntryKind kind) {
        seen[path.mid(at("tree").size() + 1)] = kind;
    });
    // No "dir-link/hidden" appears, which shows the linked folder was not entered, and the root
    // itself is not reported.
    const std::map<QString, fs::EntryKind> expected{{"a", fs::EntryKind::directory},
                                                    {"a/file", fs::EntryKind::file},
                                                    {"dir-link", fs::EntryKind::symlink},
                                                    {"file-link", fs::EntryKind::symlink}};
    EXPECT_EQ(seen, expected);
    EXPECT_THROW(fs::walkTree(at("no-such-dir"), [](const QString&, fs::EntryKind) {}),
                 fs::FileSystemError);
}

TEST_F(FileSystemTest, RemoveTreeRemovesLinksNotWhatTheyPointTo) {
    put("tree/a/b/file", "1");
    put("outside/keep", "2");
    // The link sits inside the tree and leads out of it, so a removal that followed it would
    // delete "outside/keep".
    link("outside", "tree/a/link");
    fs::removeTree(at("tree"));
    EXPECT_FALSE(QFileInfo::exists(at("tree")));
    EXPECT_TRUE(QFileInfo::exists(at("outside/keep")));
}

TEST_F(FileSystemTest, WriteFileCreatesPrivateFilesAndReplacesContent) {
    fs::writeFile(at("f"), "long content", true);
    // The second text is shorter, so a write that failed to truncate would leave the tail of the
    // first: 12 bytes instead of 5.
    fs::writeFile(at("f"), "short", false);
    EXPECT_EQ(fs::readFile(at("f")), "short");
    EXPECT_EQ(modeOf(at("f")), 0600u);
    EXPECT_EQ(fs::fileLength(at("f")), 5);
    // A missing file gives no length instead of an exception.
    EXPECT_EQ(fs::fileLength(at("none")), std::nullopt);
}

TEST_F(FileSystemTest, ReplaceFileLeavesAPrivateFileAndNoSiblings) {
    // The old file is readable by others at 0644, and the replacement must not take that mode
    // over.
    put("f", "old");
    ::chmod(at("f").toUtf8().constData(), 0644);
    fs::replaceFile(at("f"), "new");
    QFile f(at("f"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");
    EXPECT_EQ(modeOf(at("f")), 0600u);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"f"});
}

TEST_F(FileSystemTest, ReplaceFileThatCannotRenameKeepsTheOldContent) {
    put("f", "old");
    // Takes the place of the rename step and fails as a refused rename would, after which the old
    // file must be intact and no temporary sibling listed.
    const auto failing = [](const QString&, const QString& to) {
        throw fs::FileSystemError("Cannot rename file", to, EACCES);
    };
    EXPECT_THROW(fs::replaceFile(at("f"), "new", failing), fs::FileSystemError);
    QFile f(at("f"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"f"});
}

} // namespace
