/*
 * Sends the failure text as a QML warning tied to `where`, printed without quotes.
 */
#include "kit/kit_errors.h"

#include <QQmlInfo>

namespace app::kit {

void KitErrors::reportBuildFailure(QObject* where, const QString& errors) {
    qmlWarning(where).noquote() << QStringLiteral("A screen element could not be built: ")
                                << errors;
}

} // namespace app::kit
