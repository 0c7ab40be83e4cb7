#include "controller/unreadable_rows_notice.h"

#include "controller/global_state.h"
#include "l10n/l10n.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace app {

namespace {

// The message of the list the row was left out of; the links of rules are part of the rules.
QString leftOutText(TableId table) {
    const AppLocalizations& texts = currentAppLocalizations();
    switch (table) {
    case TableId::profiles:
        return texts.storedProfilesUnreadable();
    case TableId::scripts:
        return texts.storedScriptsUnreadable();
    case TableId::proxyGroups:
        return texts.storedProxyGroupsUnreadable();
    default:
        return texts.storedRulesUnreadable();
    }
}

} // namespace

void UnreadableRowsNotice::rowLeftOut(TableId table, int64_t) {
    const TableId told = table == TableId::profileRuleLinks ? TableId::rules : table;
    const unsigned bit = 1u << unsigned(told);
    if (m_told.fetch_or(bit) & bit) {
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [told] { globalState().showNotifier(leftOutText(told)); },
        Qt::QueuedConnection);
}

} // namespace app
