/*
 * Tests how the process-wide state talks to the user and how it runs work that may fail. The
 * fixture's feedback object records dialogs, messages and notices, and answers them either through
 * a callback set beforehand or when the test completes the stored answer. The first half covers
 * messages, dialogs, notices and opening links. The second half covers safeRun and loadingRun,
 * which turn an operation's exception into an empty or false result, a log line and a notice or
 * dialog, and it moves a manual clock to check the loading indicator.
 */
#include "common/async/completer.h"
#include "controller/controller_test_support.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/log_lines.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using namespace std::chrono_literals;
using test::GlobalStateFixture;

// The co_return after the throw makes this a coroutine, so the error is kept in the task and comes
// out when it is awaited, not at the call. The text is taken by value and so lives in the
// coroutine's frame.
QCoro::Task<int> failWith(QString text) {
    throw StateError(text);
    co_return 0;
}

// ---- dialogs and messages ----

class Dialogs : public GlobalStateFixture {};

TEST_F(Dialogs, MessageDefaultsButtonsAndAnswers) {
    // Both messages are left open together, so each answer must find its way back to its own
    // caller.
    auto asked = state().showMessage(QStringLiteral("body"));
    auto confirmOnly =
        state().showMessage(QStringLiteral("only confirm"), {.title = QStringLiteral("T"),
                                                             .confirmText = QStringLiteral("OK"),
                                                             .cancelable = false,
                                                             .dismissible = false});
    ASSERT_EQ(m_feedback->messages.size(), 2u);
    // With no options given, the title is "Tip", the buttons are "Confirm" and "Cancel", and the
    // message can be dismissed. In the second message cancelable = false leaves the cancel text
    // empty.
    EXPECT_EQ(m_feedback->messages[0].request,
              (MessageRequest{"Tip", "body", "Confirm", QStringLiteral("Cancel"), true}));
    EXPECT_EQ(m_feedback->messages[1].request,
              (MessageRequest{"T", "only confirm", "OK", std::nullopt, false}));
    m_feedback->messages[0].answer.complete(std::nullopt); // dismissed
    m_feedback->messages[1].answer.complete(true);
    // A dismissed message answers nullopt, which callers can tell apart from a pressed button.
    EXPECT_EQ(test::await(asked), std::nullopt);
    EXPECT_EQ(test::await(confirmOnly), true);
}

TEST_F(Dialogs, WithoutARootDialogsFailUnlessAContextIsGivenAndNoticesAreDropped) {
    state().setDialogHost(nullptr);
    state().setStatusNotifier(nullptr);
    EXPECT_THROW(test::await(state().showMessage(QStringLiteral("x"))), StateError);
    EXPECT_THROW(test::await(state().showCommonDialog(QUrl(QStringLiteral("qrc:/D.qml")))),
                 StateError);
    state().showNotifier(QStringLiteral("lost")); // no manager: silently nothing
    EXPECT_TRUE(m_feedback->notices.empty());

    // A context given in the options takes the place of the root host, so the dialog works
    // although the host is still null.
    auto sheet = std::make_shared<test::RecordingUserFeedback>();
    sheet->answerDialog = [](const CommonDialogRequest&) { return QVariant(QStringLiteral("r")); };
    auto answer = test::await(
        state().showCommonDialog(QUrl(QStringLiteral("qrc:/D.qml")), {{QStringLiteral("k"), 1}},
                                 {.context = sheet, .dismissible = false, .filter = false}));
    EXPECT_EQ(answer, QVariant(QStringLiteral("r")));
    ASSERT_EQ(sheet->dialogs.size(), 1u);
    EXPECT_EQ(sheet->dialogs[0].request.properties.value(QStringLiteral("k")), 1);
    EXPECT_FALSE(sheet->dialogs[0].request.dismissible);
    EXPECT_FALSE(sheet->dialogs[0].request.filter);
}

TEST_F(Dialogs, AnEmptyNoticeIsDropped) {
    state().showNotifier(QString());
    state().showNotifier(QStringLiteral("saved"));
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices[0].text, u"saved");
}

TEST_F(Dialogs, UpdatingMessagesAreOneRowEachUnderTip) {
    // Answers the dialog at once, so the await below does not hang on an open dialog.
    m_feedback->answerDialog = [](const CommonDialogRequest&) { return QVariant(true); };
    const auto answer = test::await(state().showAllUpdatingMessagesDialog(
        {{QStringLiteral("Profile A"), QStringLiteral("timed out")},
         {QStringLiteral("geoip"), QStringLiteral("404")}}));
    EXPECT_EQ(answer, true);
    ASSERT_EQ(m_feedback->dialogs.size(), 1u);
    const CommonDialogRequest& request = m_feedback->dialogs[0].request;
    EXPECT_EQ(request.component, GlobalState::kUpdatingMessagesDialog);
    EXPECT_TRUE(request.dismissible);
    EXPECT_EQ(request.properties.value(QStringLiteral("title")).toString(), u"Tip");
    EXPECT_EQ(request.properties.value(QStringLiteral("confirmText")).toString(), u"Confirm");
    const QVariantList rows = request.properties.value(QStringLiteral("messages")).toList();
    // One row for each pair, in the order given, with the pair's first part as label and its
    // second as message.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("label")).toString(), u"geoip");
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("message")).toString(), u"404");
}

// A link is opened only after the user confirms, and one that is not a web link with a host is
// dropped before the question. For those rows the prepared answer is true, so an unwanted question
// would also lead to an unwanted opening.
TEST_F(Dialogs, OpenUrlAsksFirstAndOffersOnlyWebLinks) {
    struct Case {
        QString url;
        std::optional<bool> answer;
        bool asked;
        bool opened;
    };
    const Case cases[] = {
        {"https://panel.example/pay?token=abc", true, true, true},
        {"http://example.com", true, true, true},
        {"https://panel.example/a", false, true, false},
        {"https://panel.example/b", std::nullopt, true, false}, // dismissed
        {"file:///etc/passwd", true, false, false},
        {"javascript:alert(1)", true, false, false},
        {"qrc:/assets/brand/config.json", true, false, false},
        {"ftp://files.example.com/a", true, false, false},
        {"https://", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Both records are emptied for each row, so the counts below belong to this link alone.
        m_feedback->messages.clear();
        m_opened.clear();
        m_feedback->answerMessage = [&c](const MessageRequest&) { return c.answer; };
        test::await(state().openUrl(c.url));
        ASSERT_EQ(m_feedback->messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The message shows the whole link, query included, so the user sees exactly what will
            // be opened.
            EXPECT_EQ(m_feedback->messages[0].request,
                      (MessageRequest{"External link", c.url, "Go", QStringLiteral("Cancel")}));
        }
        ASSERT_EQ(m_opened.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(m_opened[0], QUrl(c.url));
        }
    }
    // The log line names only the scheme of a refused link.
    EXPECT_TRUE(test::logged(QStringLiteral("openUrl ignored a link that is not http or https "
                                            "(scheme \"javascript\")")));
}

TEST(MessageText, MarkupInAServerTextStaysText) {
    // The ampersand has to be escaped before the other characters, or "&lt;" would turn into
    // "&amp;lt;". The line break becomes <br> after the escaping, or its own brackets would be
    // escaped too.
    EXPECT_EQ(
        plainTextAsStyledText(QStringLiteral("<img src=\"http://x/a.png\"> & <b>5</b>\nnext")),
        QStringLiteral("&lt;img src=&quot;http://x/a.png&quot;&gt; &amp; &lt;b&gt;5&lt;/b&gt;"
                       "<br>next"));
}

// ---- guarded runs ----

class GuardedRuns : public GlobalStateFixture {};

TEST_F(GuardedRuns, SuccessAnswersTheResultBetweenStartAndEnd) {
    QStringList calls;
    auto run = state().safeRun(
        [&]() -> QCoro::Task<int> {
            calls << "operation";
            // The result passes through unchanged, and the list of calls proves that onStart comes
            // before the operation and onEnd after it.
            co_return 7;
        },
        {.onStart = [&] { calls << "start"; }, .onEnd = [&] { calls << "end"; }});
    EXPECT_EQ(test::await(run), 7);
    EXPECT_EQ(calls, (QStringList{"start", "operation", "end"}));
    // An operation without a result answers true on success, so callers can still tell it from a
    // failure.
    EXPECT_TRUE(test::await(state().safeRun([]() -> QCoro::Task<void> { co_return; })));
    EXPECT_TRUE(m_feedback->notices.empty());
    EXPECT_TRUE(m_feedback->messages.empty());
}

// The user sees a translated text chosen from the error, while the log keeps the raw one. A text
// that matches nothing known, such as "some raw server text", becomes the general "please try
// again later" message.
TEST_F(GuardedRuns, AFailureIsLoggedAndShownInItsUserFacingFormNeverPassedOn) {
    test::speakChinese();
    struct Case {
        const char* name;
        SafeRunOptions options;
        QString error;
        QString shown;
        bool dialog;
        QString title;
    };
    // Silence is the default and gives a notice; silence = false gives a dialog. Without a title
    // the dialog is headed with the translated "Tip".
    const Case cases[] = {
        {"silent by default",
         {},
         "connection timed out",
         "网络请求超时，请检查网络后重试",
         false,
         {}},
        {"dialog with a title",
         {.silence = false, .title = QStringLiteral("Update")},
         "Connection refused",
         "无法连接服务器，请检查网络后重试",
         true,
         "Update"},
        {"dialog titled tip",
         {.silence = false},
         "some raw server text",
         "操作失败，请稍后重试",
         true,
         "提示"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row may have left its dialog open, so it is dismissed before the record
        // that holds its answer is cleared.
        m_feedback->dismissAll();
        m_feedback->notices.clear();
        m_feedback->messages.clear();
        int ends = 0;
        SafeRunOptions options = c.options;
        options.onEnd = [&ends] { ++ends; };
        // The lambda holds c by reference, which is fine because the run is awaited within this
        // same statement.
        const std::optional<int> result =
            test::await(state().safeRun([&c] { return failWith(c.error); }, options));
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(ends, 1);
        if (c.dialog) {
            // The run did not wait for the dialog, which is still open.
            ASSERT_EQ(m_feedback->messages.size(), 1u);
            EXPECT_EQ(m_feedback->messages[0].request.title, c.title);
            EXPECT_EQ(m_feedback->messages[0].request.message, c.shown);
            EXPECT_FALSE(m_feedback->messages[0].answer.isCompleted());
            EXPECT_TRUE(m_feedback->notices.empty());
        } else {
            ASSERT_EQ(m_feedback->notices.size(), 1u);
            EXPECT_EQ(m_feedback->notices[0].text, c.shown);
            EXPECT_TRUE(m_feedback->messages.empty());
        }
        // A run without a title is logged under "null", for example "null ===> StateError:
        // connection timed out", even when its dialog is headed with a default title.
        EXPECT_TRUE(test::logged(c.options.title.value_or(QStringLiteral("null")) +
                                 QStringLiteral(" ===> StateError: ") + c.error));
    }
}

// The operation's own error is swallowed as usual, but with no host the dialog meant to show it
// throws in turn. That second error reaches the caller, and onEnd has still run exactly once.
TEST_F(GuardedRuns, WhenTheFailureCannotBeShownOnEndRunsAndThatErrorPasses) {
    state().setDialogHost(nullptr);
    int ends = 0;
    auto run = state().safeRun([] { return failWith(QStringLiteral("x")); },
                               {.silence = false, .onEnd = [&ends] { ++ends; }});
    EXPECT_THROW(test::await(run), StateError);
    EXPECT_EQ(ends, 1);
}

TEST_F(GuardedRuns, ARunThatFailsAfterItsStateWentTouchesNothing) {
    // A download still waiting when the client quits fails after the state has gone.
    auto gone = std::make_unique<GlobalState>();
    gone->setStatusNotifier(m_feedback);
    // Lives on the test's stack, so it outlasts both the state and the run that waits on it.
    Completer<> download;
    auto run = gone->safeRun(
        [&download]() -> QCoro::Task<void> {
            co_await download;
            throw StateError(QStringLiteral("aborted"));
        },
        {.silence = true});
    // The order matters: the state is destroyed while the operation is suspended, and only then
    // does the download finish and the operation throw. The run must therefore report the failure
    // without using the state it was started from.
    gone.reset();
    download.complete();
    // An operation without a result answers false on failure. No notice appears, although the
    // notifier was set and still exists.
    EXPECT_FALSE(test::await(run));
    EXPECT_TRUE(m_feedback->notices.empty());
}

TEST_F(GuardedRuns, LoadingRunHoldsItsIndicatorAtLeastASecondAndShowsADialog) {
    ProviderContainer& container = useContainer();
    const auto& loading = loadingProvider(LoadingTag::profiles);
    bool onDuringRun = false;
    auto run = state().loadingRun(
        [&]() -> QCoro::Task<int> {
            // Read inside the operation, the one place where the test can see the indicator while
            // the run is in progress.
            onDuringRun = container.read(loading);
            return failWith(QStringLiteral("profile broken"));
        },
        LoadingTag::profiles, {.title = QStringLiteral("Update profile")});
    EXPECT_EQ(test::await(run), std::nullopt);
    EXPECT_TRUE(onDuringRun);
    // No silence is given here, yet a dialog appears: loadingRun shows its failures in a dialog by
    // default, where safeRun gives a notice.
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    EXPECT_EQ(m_feedback->messages[0].request.title, u"Update profile");
    EXPECT_TRUE(m_feedback->notices.empty());

    // The run is over, but the clock has not moved, so the indicator stays on. At 999 ms it is
    // still on and at 1000 ms it goes off, which keeps a quick run from making it flicker.
    EXPECT_TRUE(container.read(loading));
    m_clock->timers.advance(999ms);
    EXPECT_TRUE(container.read(loading));
    m_clock->timers.advance(1ms);
    EXPECT_FALSE(container.read(loading));
    // Each tag has an indicator of its own, so a profiles run leaves the proxies one alone.
    EXPECT_FALSE(container.read(loadingProvider(LoadingTag::proxies)));
}

TEST_F(GuardedRuns, LoadingRunWithoutATagOrWithSilence) {
    // Without a tag there is no indicator to hold, and the result is passed on as usual.
    EXPECT_EQ(test::await(state().loadingRun([]() -> QCoro::Task<int> { co_return 3; })), 3);
    auto silent = state().loadingRun([] { return failWith(QStringLiteral("x")); }, std::nullopt,
                                     {.silence = true});
    EXPECT_EQ(test::await(silent), std::nullopt);
    // An explicit silence = true turns the failure dialog back into a notice.
    EXPECT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_TRUE(m_feedback->messages.empty());
}

} // namespace
} // namespace app
