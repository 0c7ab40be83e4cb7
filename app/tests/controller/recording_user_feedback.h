#pragma once

// A dialog host and status-message manager that records what the client would show. Dialogs stay
// open until the test answers them, unless an automatic answer is set.

#include "common/async/completer.h"
#include "manager/user_feedback.h"

#include <functional>
#include <vector>

namespace app::test {

class RecordingUserFeedback : public UserFeedback {
public:
    struct Dialog {
        CommonDialogRequest request;
        Completer<std::optional<QVariant>> answer;
    };
    struct Message {
        MessageRequest request;
        Completer<std::optional<bool>> answer;
    };
    struct Notice {
        QString text;
        std::optional<MessageAction> action;
    };

    QCoro::Task<std::optional<QVariant>> showDialog(CommonDialogRequest request) override {
        Completer<std::optional<QVariant>> answer;
        if (answerDialog) {
            answer.complete(answerDialog(request));
        }
        dialogs.push_back({std::move(request), answer});
        co_return co_await answer;
    }

    QCoro::Task<std::optional<bool>> showMessage(MessageRequest request) override {
        Completer<std::optional<bool>> answer;
        if (answerMessage) {
            answer.complete(answerMessage(request));
        }
        messages.push_back({std::move(request), answer});
        co_return co_await answer;
    }

    void showNotifier(const QString& text, std::optional<MessageAction> action) override {
        notices.push_back({text, std::move(action)});
    }

    // Answers every open dialog with none, as a tap on the barrier would, so that nothing waits
    // for ever when the test ends.
    void dismissAll() {
        for (Dialog& dialog : dialogs) {
            dialog.answer.safeCompleter();
        }
        for (Message& message : messages) {
            message.answer.safeCompleter();
        }
    }

    // When set, each dialog of that kind is answered at once.
    std::function<std::optional<QVariant>(const CommonDialogRequest&)> answerDialog;
    std::function<std::optional<bool>(const MessageRequest&)> answerMessage;

    std::vector<Dialog> dialogs;
    std::vector<Message> messages;
    std::vector<Notice> notices;
};

} // namespace app::test
