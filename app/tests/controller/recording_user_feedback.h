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
    struct Page {
        PageRequest request;
        Completer<std::optional<QVariant>> answer;
    };
    struct Notice {
        QString text;
        std::optional<MessageAction> action;
    };

    QCoro::Task<std::optional<QVariant>> showDialog(CommonDialogRequest request) override {
        return record(dialogs, std::move(request), answerDialog);
    }

    QCoro::Task<std::optional<bool>> showMessage(MessageRequest request) override {
        return record(messages, std::move(request), answerMessage);
    }

    QCoro::Task<std::optional<QVariant>> showPage(PageRequest request) override {
        return record(pages, std::move(request), answerPage);
    }

    void showFirstPage() override { ++firstPages; }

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
        for (Page& page : pages) {
            page.answer.safeCompleter();
        }
    }

    // When set, each dialog of that kind is answered at once.
    std::function<std::optional<QVariant>(const CommonDialogRequest&)> answerDialog;
    std::function<std::optional<bool>(const MessageRequest&)> answerMessage;
    std::function<std::optional<QVariant>(const PageRequest&)> answerPage;

    std::vector<Dialog> dialogs;
    std::vector<Message> messages;
    std::vector<Page> pages;
    int firstPages = 0;
    std::vector<Notice> notices;

private:
    template <class Entry, class Request, class AutoAnswer>
    static auto record(std::vector<Entry>& log, Request request, const AutoAnswer& autoAnswer)
        -> QCoro::Task<std::remove_cvref_t<decltype(autoAnswer(request))>> {
        decltype(Entry::answer) answer;
        if (autoAnswer) {
            answer.complete(autoAnswer(request));
        }
        log.push_back({std::move(request), answer});
        co_return co_await answer;
    }
};

} // namespace app::test
