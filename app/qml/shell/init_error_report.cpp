/*
 * Derives both texts of the start-up error screen from the report's fields at each read, so
 * neither can lag behind a changed field.
 */
#include "shell/init_error_report.h"

#include "core/user_error_message.h"
#include "shell/shell_rules.h"

#include <QClipboard>
#include <QGuiApplication>

namespace app::shell {

QString InitErrorReport::userMessage() const {
    return startFailureMessage(m_error);
}

QString InitErrorReport::copyText() const {
    // An empty log path is handed over as no path at all.
    return initErrorCopyText(m_errorId,
                             m_logPath.isEmpty() ? std::nullopt : std::optional<QString>(m_logPath),
                             m_error, m_stackTrace);
}

void InitErrorReport::copy() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(copyText());
    }
}

} // namespace app::shell
