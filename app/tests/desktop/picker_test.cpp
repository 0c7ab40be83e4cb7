/*
 * Drives Picker through scripted dialogs and real files in a temporary directory. AnsweringPicker
 * returns the path in answer, or a cancel when it is empty, and notes each question in asked. The
 * tests cover reading a web address from a picture of a QR code, saving a prepared file, and
 * saving bytes over an existing file. Picker's operations are coroutines, which test::await runs
 * to their end.
 */
#include "common/storage/file_ext.h"
#include "desktop/picker.h"
#include "desktop_fakes.h"
#include "l10n/l10n.h"
#include "support/async.h"
#include "support/files.h"
#include "support/qt_text.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

QCoro::Task<QString> downloads() {
    co_return QStringLiteral("/home/user/Downloads");
}

struct PickerFixture : ::testing::Test {
    QTemporaryDir dir;
    test::AnsweringPicker dialogs;
    // Built from dialogs, both as the file chooser and for the replace question, so dialogs must
    // be declared before it.
    Picker picker{dialogs, downloads, dialogs.confirmReplace()};

    // The tests compare messages word for word, so the language is fixed here.
    PickerFixture() { AppLocalizations::load(Locale(QStringLiteral("en"))); }

    QString qrPicture(const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        // Needs the qrencode program on the path. The option -s 6 draws each module six pixels
        // wide.
        EXPECT_EQ(QProcess::execute("qrencode", {"-s", "6", "-o", path, text}), 0);
        return path;
    }
};

TEST_F(PickerFixture, AQrCodeGivesItsWebAddressAndAnythingElseTheValidCodeText) {
    dialogs.answer = qrPicture("sub.png", "https://example.com/sub?token=a1");
    EXPECT_EQ(test::await(picker.pickerConfigQRCode()), "https://example.com/sub?token=a1");
    EXPECT_TRUE(dialogs.asked.front().startsWith("open /home/user/Downloads Images ("));

    QImage blank(200, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled to be reliably blank.
    blank.fill(Qt::white);
    blank.save(dir.filePath("blank.png"));
    // Four different failures end in one message: a code holding plain words, a code with a file
    // address, a picture without a code, and a path with no file.
    for (const QString& path :
         {qrPicture("plain.png", "just some words"), qrPicture("file.png", "file:///etc/passwd"),
          dir.filePath("blank.png"), dir.filePath("missing.png")}) {
        dialogs.answer = path;
        try {
            test::await(picker.pickerConfigQRCode());
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Please upload a valid QR code") << path.toStdString();
        }
    }
    // A cancelled dialog is no error: it gives no value instead of throwing.
    dialogs.answer.reset();
    EXPECT_EQ(test::await(picker.pickerConfigQRCode()), std::nullopt);
}

TEST_F(PickerFixture, SavingWithAPathStoresTheFileAndAlwaysRemovesTheSource) {
    const QString source = dir.filePath("tmp/export.tmp");
    for (const bool cancel : {true, false}) {
        // Each pass writes the source anew, because saveFileWithPath removes it even when the
        // dialog is cancelled.
        QDir().mkpath(dir.filePath("tmp"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("QUILLON-DIAGNOSTICS/1\nsealed\n");
        file.close();
        dialogs.answer = cancel ? std::nullopt : std::optional<QString>(dir.filePath("out.log"));
        const std::optional<QString> chosen =
            test::await(picker.saveFileWithPath("Lumeri_2025-03-01.log", source));
        EXPECT_EQ(chosen, dialogs.answer);
        EXPECT_FALSE(QFile::exists(source));
    }
    QFile saved(dir.filePath("out.log"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "QUILLON-DIAGNOSTICS/1\nsealed\n");
    EXPECT_EQ(dialogs.asked.back(), "save /home/user/Downloads Lumeri_2025-03-01.log");

    // A source that was never written is offered empty.
    dialogs.answer = dir.filePath("empty.log");
    test::await(picker.saveFileWithPath("x.log", dir.filePath("none/never.tmp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("empty.log")));
    EXPECT_FALSE(QFile::exists(dir.filePath("none/never.tmp")));
}

TEST_F(PickerFixture, AnExistingFileIsReplacedOnlyWhenTheUserSaysSoAndOnlyWhole) {
    const QString target = dir.filePath("Lumeri_backup_2026-12-17.zip");
    const QByteArray earlier(20000, 'a');
    const QByteArray next(60000, 'b');
    dialogs.answer = target;

    // A new name is written without a question.
    EXPECT_EQ(test::await(picker.saveFile("Lumeri_backup_2026-12-17.zip", earlier)), target);
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(test::contentOf(target), earlier);

    struct Case {
        bool replace;
        bool fullDisk;
        std::optional<QString> chosen;
        QByteArray left;
    };
    // The cases run on the same target, and the first two must leave it unchanged for the next: a
    // refusal, then a write that fails although the user agreed, then a full replacement.
    for (const Case& c :
         {Case{false, false, std::nullopt, earlier}, Case{true, true, std::nullopt, earlier},
          Case{true, false, target, next}}) {
        dialogs.asked.clear();
        dialogs.replace = c.replace;
        if (c.fullDisk) {
            // The limit of 32768 lies above the 20000 bytes already stored and below the 60000 to
            // be written, so the write fails part-way. The earlier content must survive that in
            // full.
            test::FileSizeLimit full(32768);
            EXPECT_THROW(test::await(picker.saveFile("x.zip", next)), FileSystemException);
        } else {
            EXPECT_EQ(test::await(picker.saveFile("x.zip", next)), c.chosen);
        }
        EXPECT_EQ(dialogs.asked.back(), "replace " + target);
        EXPECT_EQ(test::contentOf(target), c.left) << c.replace << c.fullDisk;
        // The target is the only entry after each case, so a failed write leaves no partial file
        // beside it.
        EXPECT_EQ(test::entriesOf(dir.path()), QStringList{"Lumeri_backup_2026-12-17.zip"});
    }
}

} // namespace
} // namespace app
