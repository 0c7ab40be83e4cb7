/*
 * Tests the prompt that offers a newer client version. One function turns an update result into
 * heading and details, or into nothing when no usable download is offered; another shows the
 * dialog and opens the download when the user confirms. The dialog function remembers what it has
 * shown and whether a prompt is open, so the tests call it repeatedly and count the recorded
 * dialogs. A mandatory update follows different rules: it cannot be dismissed and is shown again.
 */
#include "controller/hosted_update_dialog.h"

#include "controller/controller_test_support.h"
#include "support/async.h"
#include "support/chinese_texts.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Builds a result that would be offered as it stands, so each test changes only the part it is
// about.
HostedClientUpdateResult available(const QString& version, const QString& url,
                                   const QString& changelog = {}, bool mandatory = false) {
    HostedClientUpdateResult result;
    result.status = HostedClientUpdateStatus::updateAvailable;
    result.version = HostedClientAppVersion{version, url, changelog};
    result.mandatory = mandatory;
    return result;
}

class UpdateDialogTest : public test::GlobalStateFixture {};

TEST_F(UpdateDialogTest, PresentationOnlyForAnHttpsDownloadOfAnAvailableUpdate) {
    test::speakChinese();
    const QString https = QStringLiteral("https://example.com/app.exe");
    HostedClientUpdateResult upToDate;
    upToDate.status = HostedClientUpdateStatus::upToDate;
    // Left as constructed, which must not lead to a prompt.
    HostedClientUpdateResult unavailable;
    HostedClientUpdateResult noVersion = available(QStringLiteral("2.0"), https);
    // The status still says an update is available, so this row shows that the status alone is not
    // enough.
    noVersion.version.reset();
    // The last three rows have a status and a version but no usable address: one is not https, one
    // has an empty host, and one has a space in its host, which QUrl rejects.
    const struct {
        const char* name;
        HostedClientUpdateResult result;
        bool shown;
    } cases[] = {
        {"available", available(QStringLiteral("2.0"), https), true},
        {"up to date", upToDate, false},
        {"unavailable", unavailable, false},
        {"no version", noVersion, false},
        {"http", available(QStringLiteral("2.0"), QStringLiteral("http://example.com/a")), false},
        {"no host", available(QStringLiteral("2.0"), QStringLiteral("https:///a")), false},
        {"unparsable", available(QStringLiteral("2.0"), QStringLiteral("https://exa mple.com")),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostedUpdatePresentation(QStringLiteral("1.0"), c.result).has_value(), c.shown)
            << c.name;
    }
    const auto p =
        hostedUpdatePresentation(QStringLiteral("1.0"), available(QStringLiteral("2.0"), https,
                                                                  QStringLiteral("  Fixes\n ")));
    EXPECT_EQ(p->heading, QStringLiteral("最新版本: 2.0"));
    // The changelog is trimmed, so "  Fixes\n " appears as "Fixes" under its own heading.
    EXPECT_EQ(p->details, QStringLiteral("当前版本: 1.0\n\n更新内容：\nFixes"));
    const auto blank = hostedUpdatePresentation(
        QStringLiteral("1.0"), available(QStringLiteral("2.0"), https, QStringLiteral("  \n")));
    // A changelog of blanks is empty once trimmed, so its heading is left out as well.
    EXPECT_EQ(blank->details, QStringLiteral("当前版本: 1.0"));
}

TEST_F(UpdateDialogTest, AnOptionalVersionIsShownOncePerRunUnlessAsked) {
    // Each test that shows a prompt uses a version of its own (3.1, 3.2, 3.3), so no earlier test
    // can count as having shown it already.
    const auto result = available(QStringLiteral("3.1"), QStringLiteral("https://example.com/a"));
    // The answer false closes the prompt without opening the download, which m_opened confirms at
    // the end.
    m_feedback->answerDialog = [](const CommonDialogRequest&) {
        return std::optional<QVariant>(false);
    };
    test::await(showHostedClientUpdateDialog(QStringLiteral("1.0"), result));
    ASSERT_EQ(m_feedback->dialogs.size(), 1u);
    EXPECT_TRUE(m_feedback->dialogs.front().request.dismissible);
    test::await(showHostedClientUpdateDialog(QStringLiteral("1.0"), result));
    EXPECT_EQ(m_feedback->dialogs.size(), 1u);
    // The about screen asks: shown again.
    test::await(showHostedClientUpdateDialog(QStringLiteral("1.0"), result, true));
    EXPECT_EQ(m_feedback->dialogs.size(), 2u);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(UpdateDialogTest, WhileOnePromptIsOpenNoOtherIsShown) {
    const auto first = available(QStringLiteral("3.2"), QStringLiteral("https://example.com/a"));
    // No automatic answer is set, so this prompt stays open and its task stays pending.
    auto open = showHostedClientUpdateDialog(QStringLiteral("1.0"), first);
    ASSERT_EQ(m_feedback->dialogs.size(), 1u);
    // Returns at once without a second dialog. Even a request by the user does not override an
    // open prompt.
    test::await(showHostedClientUpdateDialog(QStringLiteral("1.0"), first, true));
    EXPECT_EQ(m_feedback->dialogs.size(), 1u);
    // Confirming opens the download.
    m_feedback->dialogs.front().answer.complete(QVariant(true));
    test::await(open);
    EXPECT_EQ(m_opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
}

TEST_F(UpdateDialogTest, AMandatoryUpdateCannotBeDismissedAndIsShownAgain) {
    const auto optional = available(QStringLiteral("3.3"), QStringLiteral("https://example.com/a"));
    // An empty answer stands for a dismissed dialog, so this await ends with version 3.3 already
    // shown.
    m_feedback->answerDialog = [](const CommonDialogRequest&) { return std::optional<QVariant>(); };
    test::await(showHostedClientUpdateDialog(QStringLiteral("1.0"), optional));
    auto mandatory = optional;
    mandatory.mandatory = true;
    // From here dialogs stay open until the test closes them, which the checks on the still
    // pending task need.
    m_feedback->answerDialog = nullptr;
    // The same version as before and no request by the user: only the mandatory flag brings the
    // prompt up a second time.
    auto open = showHostedClientUpdateDialog(QStringLiteral("1.0"), mandatory);
    ASSERT_EQ(m_feedback->dialogs.size(), 2u);
    const auto& request = m_feedback->dialogs.back().request;
    EXPECT_FALSE(request.dismissible);
    EXPECT_TRUE(request.properties.value(QStringLiteral("mandatory")).toBool());
    // Its button opens the download through the handle and the dialog stays.
    auto* download = request.properties.value(QStringLiteral("download")).value<QObject*>();
    ASSERT_NE(download, nullptr);
    // Called by name through the meta-object system, as QML would do it, so launch has to stay
    // invokable.
    ASSERT_TRUE(QMetaObject::invokeMethod(download, "launch"));
    EXPECT_EQ(m_opened, std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
    EXPECT_FALSE(open.isReady());
    // Ends the dialog from the test's side, so the task finishes before the fixture is torn down.
    m_feedback->dismissAll();
    test::await(open);
}

TEST_F(UpdateDialogTest, ADownloadThatCannotOpenIsToldAsANetworkProblem) {
    // An opener that answers false stands for a system that cannot open the link. The failure must
    // come out as a notice and not pass silently.
    state().setUrlOpener([](const QUrl&) { return false; });
    launchHostedClientDownload(QUrl(QStringLiteral("https://example.com/a")));
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices.front().text,
              QStringLiteral("Network exception, please check your connection and try again"));
}

} // namespace
} // namespace app
