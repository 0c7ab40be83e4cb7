#pragma once

// The one table of the pages the shell shows but does not import: page labels, sections and
// embedded views mapped to the URLs of their modules' QML files. A page whose module is not part
// of this build has no file and is not offered: the shell leaves its entry out.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace app::shell {

class ShellPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The page of a key ("dashboard", "proxies", "notices", "mobileDashboard" …), or an empty URL
    // when the key is unknown or its module is not built.
    Q_INVOKABLE static QUrl page(const QString& key);
    Q_INVOKABLE static bool has(const QString& key) { return !page(key).isEmpty(); }
    // The screen of a desktop section; this module's own sections answer their own file.
    static QUrl sectionPage(const QString& section);
};

} // namespace app::shell
