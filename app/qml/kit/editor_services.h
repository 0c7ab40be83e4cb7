#pragma once

// What the code editor asks of the layers above the screens: downloads and the status messages
// (its file picker is the kit's FileDialogs). The composition root installs the implementation;
// an import that fails for any reason, a missing service included, ends with a status message.

#include <QCoroTask>
#include <QString>
#include <memory>

namespace app::kit {

class EditorServices {
public:
    virtual ~EditorServices() = default;
    // Request.getTextResponseForUrl: the body as text; fails with a user-facing message.
    virtual QCoro::Task<QString> fetchText(QString url) = 0;
    // A transient status message (globalState().showNotifier).
    virtual void notify(QString text) = 0;
};

void setEditorServices(std::shared_ptr<EditorServices> services);
// The installed services, or a StateError naming them.
EditorServices& editorServices();

// The largest file an import reads, as the largest profile.
inline constexpr qint64 editorImportMaxBytes = qint64(16) << 20;

// The text of the file at path: refused unread above editorImportMaxBytes, and when it is not
// UTF-8. Throws FormatError (or the file's IoError) with a user-facing message.
QString readEditorImportFile(const QString& path);

} // namespace app::kit
