#pragma once

// Where the kit reports a screen element it could not build (a page or layer whose component
// failed): as a warning of the engine that owns `where`, which the client records as a framework
// error without a dialog, as it does the failures of Loaders.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

class KitErrors final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static void reportBuildFailure(QObject* where, const QString& errors);
};

} // namespace app::kit
