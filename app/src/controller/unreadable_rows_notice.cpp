#include "controller/unreadable_rows_notice.h"

#include "controller/global_state.h"
#include "l10n/l10n.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace app {

void UnreadableRowsNotice::rowLeftOut(TableId, int64_t) {
    if (m_told.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] { globalState().showNotifier(currentAppLocalizations().storedRulesUnreadable()); },
        Qt::QueuedConnection);
}

} // namespace app
