#pragma once

// The kit's file dialogs for screen tests: a pick answers `picked`, a save records what it was
// given and answers `saveAnswer`; an offered file is deleted, as the real dialogs do.

#include "common/async/copy_of.h"
#include "kit/file_dialogs.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace app::test {

class FakeFileDialogs final : public kit::FileDialogs {
public:
    std::optional<QString> picked;
    int picks = 0;
    QString savedName;
    QByteArray savedBytes;
    QString savedFromPath;
    std::optional<QString> saveAnswer = QStringLiteral("/chosen/path");

    QCoro::Task<std::optional<QString>> pickFile() override {
        ++picks;
        co_return copyOf(picked);
    }
    QCoro::Task<std::optional<QString>> saveFile(QString name, QByteArray bytes) override {
        savedName = name;
        savedBytes = bytes;
        co_return copyOf(saveAnswer);
    }
    QCoro::Task<std::optional<QString>> saveFileWithPath(QString name,
                                                         QString sourcePath) override {
        savedName = name;
        savedFromPath = sourcePath;
        QFile::remove(sourcePath);
        co_return copyOf(saveAnswer);
    }
};

// Installs fresh dialogs for one test and takes them away again.
struct InstalledFileDialogs {
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    InstalledFileDialogs() { kit::setFileDialogs(dialogs); }
    ~InstalledFileDialogs() { kit::setFileDialogs(nullptr); }
    FakeFileDialogs* operator->() const { return dialogs.get(); }
};

} // namespace app::test
