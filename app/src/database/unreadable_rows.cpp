#include "database/unreadable_rows.h"

#include "common/log/log.h"

#include <mutex>

namespace app {

namespace {

std::mutex listenerLock;
std::shared_ptr<UnreadableRowsListener> installed;

} // namespace

void setUnreadableRowsListener(std::shared_ptr<UnreadableRowsListener> listener) {
    std::lock_guard lock(listenerLock);
    installed = std::move(listener);
}

void reportUnreadableRow(TableId table, int64_t id, const QString& reason) {
    logWarning(QStringLiteral("A row of %1 (id %2) cannot be read and is left out: %3")
                   .arg(QString::fromUtf8(tableDef(table).name))
                   .arg(id)
                   .arg(reason));
    std::shared_ptr<UnreadableRowsListener> listener;
    {
        std::lock_guard lock(listenerLock);
        listener = installed;
    }
    if (listener) {
        listener->rowLeftOut(table, id);
    }
}

} // namespace app
