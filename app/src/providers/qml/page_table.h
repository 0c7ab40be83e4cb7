#pragma once

// The one table of the client's pages: a key ("store", "notices", "dns" …) for each screen that
// more than one place opens, mapped to its QML file in the screen module that draws it. Both
// layouts and both editions find their pages here; a page whose module is not part of this build
// has no file and is not offered. Screens push what url() gives; C++ asks for a page by key
// through GlobalState::showPage, which the application root opens.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace app {

class PageTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Pages)
    QML_SINGLETON

public:
    // A page is pushed on a page stack with nothing but the table's key; a root screen is the
    // application root's (the home, the gate's screens); a part is drawn inside another screen
    // (a desktop section, the chat's launcher) with that screen's inputs.
    enum Kind { Page, Root, Part };
    Q_ENUM(Kind)

    using QObject::QObject;

    // The page of a key, or an empty URL when the key is unknown or its module is not built.
    Q_INVOKABLE static QUrl url(const QString& key);
    Q_INVOKABLE static bool has(const QString& key) { return !url(key).isEmpty(); }
    // The keys of one kind, sorted (built or not).
    Q_INVOKABLE static QStringList keys(Kind kind = Page);
};

} // namespace app
