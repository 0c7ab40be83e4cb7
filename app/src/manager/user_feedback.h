#pragma once

// How the client shows things to the user outside a particular screen: modal dialogs over the
// application's one page stack and transient status messages. The application root's dialog
// host serves the dialogs, the status-message manager the messages; GlobalState reaches both
// through these interfaces, and tests record what would have been shown.

#include "models/state.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace app {

// A dialog of any kind: a QML component shown modally, with its initial properties.
struct CommonDialogRequest {
    QUrl component;
    QVariantMap properties;
    bool dismissible = true; // a tap on the barrier closes it with no answer
    bool filter = true;      // the backdrop is blurred
};

// The standard message dialog, every text already chosen.
struct MessageRequest {
    QString title;
    // Plain text, shown selectable as it stands: texts from servers and release notes go here
    // unchanged and are never read as markup.
    QString message;
    QString confirmText;
    std::optional<QString> cancelText; // no cancel button when absent
    bool dismissible = true;

    bool operator==(const MessageRequest&) const = default;
};

// A page of the page table ("store", "notices" …) with its initial properties, pushed on the
// application's page stack.
struct PageRequest {
    QString key;
    QVariantMap properties;
    // Over the whole window (the extended route) instead of a page of the stack.
    bool extended = false;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    // The value the dialog closed with; none when it was dismissed.
    virtual QCoro::Task<std::optional<QVariant>> showDialog(CommonDialogRequest request) = 0;
    // True for confirm, false for cancel, none when dismissed.
    virtual QCoro::Task<std::optional<bool>> showMessage(MessageRequest request) = 0;
    // The value the page closed with; none when it closed without one. Fails with a StateError
    // when this build has no page of that key.
    virtual QCoro::Task<std::optional<QVariant>> showPage(PageRequest request) = 0;
    // Back to the first page of the application's page stack: every dialog, sheet and page above
    // it closes without an answer.
    virtual void showFirstPage() = 0;
};

class StatusNotifier {
public:
    virtual ~StatusNotifier() = default;
    // Queues a transient message; never fails.
    virtual void showNotifier(const QString& text, std::optional<MessageAction> action) = 0;
};

// Both at once, for a host (or a test) that serves dialogs and messages alike.
class UserFeedback : public DialogHost, public StatusNotifier {};

// Plain text in the form of Qt's styled text, for a host that shows it through a rich-text
// element: markup characters escaped (an <img> would otherwise fetch a remote image), line
// breaks kept.
QString plainTextAsStyledText(const QString& text);

} // namespace app
