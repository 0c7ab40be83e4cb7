/*
 * Drives AccountViewState directly, with no QML, over the fixture's fake panel, and then
 * HostedSessionState over the same session. A typical test scripts the panel, calls initialize(),
 * makes a state, fills its fields and awaits one of its flows; it then reads the state's texts,
 * the session, the panel's records and the pages, prompts and notices the fixture collected. Guest
 * configurations and extra users are set before initialize(), while overrides and delays can
 * follow it. Time moves by m_timers.advance() and prompts come out with drawFrame(), so a test
 * must take those steps itself before it expects their effect.
 */
#include "account/account_view_state.h"

#include "account/account_fixture.h"
#include "account/orlest_identifier_state.h"
#include "common/storage/preferences.h"
#include "hosted/site/hosted_config_runtime.h"
#include "hosted/site/hosted_preferences.h"
#include "providers/qml/hosted_session_state.h"
#include "support/change_signals.h"
#include "support/chinese_texts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <limits>

namespace app::account {
namespace {

using namespace std::chrono_literals;
using test::FakeV2BoardPanel;

// The base of the registration and Orlest fixtures below as well, so a change to these helpers
// reaches their tests too.
class AccountViewStateTest : public test::AccountFixture {
protected:
    // An empty failure() means the state found its session. The check does not stop the test, so a
    // test that wants the failure has to construct the state itself, as the one without a session
    // does.
    std::unique_ptr<AccountViewState> makeState() {
        auto state = std::make_unique<AccountViewState>();
        EXPECT_EQ(state->failure(), QString());
        return state;
    }
    // The two leading spaces are deliberate: each sign-in made with this helper succeeds only if
    // the address is trimmed on its way to the panel. Tests that compare email() with the plain
    // address set it without this helper.
    void fillSignIn(AccountViewState& state, const QString& password) {
        state.setEmail(QStringLiteral("  ") + test::kAccountEmail);
        state.setPassword(password);
    }
};

// A keystroke redraws its own field only; the page's other bindings stay as they are.
TEST_F(AccountViewStateTest, EachChangeNotifiesOnlyWhatItChanged) {
    initialize();
    auto state = makeState();
    // The list of names is compared whole, so a notification too many fails a case just as a
    // missing one does.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<QString> notified;
    };
    // The cases share one state and depend on their order: "the same text again" notifies nothing
    // because the keystroke before it already set "a", and the last case leaves the registration
    // form open, which is why the test goes back to sign-in afterwards.
    const std::vector<Case> cases = {
        {"a keystroke", [&] { state->setEmail(QStringLiteral("a")); }, {QStringLiteral("email")}},
        {"the same text again", [&] { state->setEmail(QStringLiteral("a")); }, {}},
        {"the eye button",
         [&] { state->toggleObscurePassword(); },
         {QStringLiteral("obscurePassword")}},
        {"the registration form", [&] { state->toRegister(); }, {QStringLiteral("mode")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::notifiedWhile(*state, c.act), c.notified) << c.what;
    }
    // Signing in changes the body, not the fields typed into the form.
    state->backToLogin();
    // Filled in before the recording starts, so the change of the e-mail field made here does not
    // count as one made by the sign-in.
    fillSignIn(*state, test::kAccountPassword);
    const std::vector<QString> signIn =
        test::notifiedWhile(*state, [&] { test::await(state->submitFlow()); });
    // Two names are looked up instead of comparing the whole list, because a sign-in may notify
    // other properties too.
    EXPECT_NE(std::find(signIn.begin(), signIn.end(), QStringLiteral("body")), signIn.end());
    EXPECT_EQ(std::find(signIn.begin(), signIn.end(), QStringLiteral("email")), signIn.end());
}

// The wrong password is refused by the panel itself, unlike the 502 of a later test. The two
// advances put the limit exactly at 10 000 ms: the banner still stands at 9999 and is gone one
// millisecond later.
TEST_F(AccountViewStateTest, AWrongPasswordShowsTheBannerForTenSecondsThenNothing) {
    initialize();
    auto state = makeState();
    EXPECT_EQ(state->body(), QStringLiteral("form"));
    fillSignIn(*state, QStringLiteral("wrong"));
    test::await(state->submitFlow());
    EXPECT_TRUE(state->bannerShown());
    EXPECT_TRUE(state->bannerReference().startsWith(QStringLiteral("AUTH-")));
    EXPECT_FALSE(state->plainErrorShown());
    m_timers.advance(9999ms);
    EXPECT_TRUE(state->bannerShown());
    m_timers.advance(1ms);
    EXPECT_FALSE(state->bannerShown());
    // A refused password leaves no text behind once the banner has gone.
    EXPECT_FALSE(state->plainErrorShown());
}

// The second failure comes at 5 s. Six seconds on, at 11 s, the first failure's time has run out
// but the second's has not, so the banner must still stand; four more make ten since the second
// failure and it goes. A timer left running from the first failure would close it at 10 s.
TEST_F(AccountViewStateTest, ASecondFailureRestartsTheTenSeconds) {
    initialize();
    auto state = makeState();
    fillSignIn(*state, QStringLiteral("wrong"));
    test::await(state->submitFlow());
    m_timers.advance(5s);
    test::await(state->submitFlow());
    m_timers.advance(6s);
    EXPECT_TRUE(state->bannerShown());
    m_timers.advance(4s);
    EXPECT_FALSE(state->bannerShown());
}

TEST_F(AccountViewStateTest, APanelFailureLeavesItsTextUnderTheClosedBanner) {
    test::speakChinese();
    initialize();
    // The override answers in place of the password check, so even the right password fails here,
    // and as a panel failure rather than a refusal.
    m_panel.setOverride("/api/v1/passport/auth/login", FakeV2BoardPanel::Override{502, "bad"});
    auto state = makeState();
    fillSignIn(*state, test::kAccountPassword);
    test::await(state->submitFlow());
    EXPECT_TRUE(state->bannerShown());
    // Copied while the banner is still up, and before the notices are read: the confirmation has
    // to be the latest notice.
    state->copyDiagnostics();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("登录失败诊断")));
    EXPECT_EQ(noticeTexts().back(), QStringLiteral("错误信息已复制，请发送给客服"));
    state->closeBanner();
    EXPECT_FALSE(state->bannerShown());
    EXPECT_TRUE(state->plainErrorShown());
    EXPECT_FALSE(state->errorText().isEmpty());
    // The next attempt starts without the banner.
    m_panel.setOverride("/api/v1/passport/auth/login", std::nullopt);
    // The fields are not filled again: the failed attempt kept them, and the same input succeeds
    // once the override is lifted.
    test::await(state->submitFlow());
    EXPECT_FALSE(state->bannerShown());
    EXPECT_EQ(state->body(), QStringLiteral("account"));
}

TEST_F(AccountViewStateTest, ASavedLoginSignsInAndItsDeleteRemovesIt) {
    initialize();
    // The saved login comes from this sign-in, and logging out keeps it. The state is made
    // afterwards and must find it.
    ASSERT_TRUE(signIn());
    test::await(m_session->logout());
    auto state = makeState();
    ASSERT_EQ(state->savedLogins(), QStringList{test::kAccountEmail});
    test::await(state->useSavedLoginFlow(0));
    EXPECT_TRUE(m_session->isAuthenticated());
    EXPECT_EQ(state->email(), test::kAccountEmail);
    // The remembered password is in the field but the eye button never reveals it.
    EXPECT_TRUE(state->passwordRemembered());
    // Exactly one page: the fixture's own sign-in opened none, so the dashboard comes from the
    // saved login.
    EXPECT_EQ(m_pages, std::vector<QString>{QStringLiteral("dashboard")});
    test::await(m_session->logout());
    state->removeSavedLogin(0);
    // removeSavedLogin() gives no task to await, so its result is waited for.
    waitUntil([&] { return state->savedLogins().isEmpty(); });
    EXPECT_TRUE(state->savedLogins().isEmpty());
}

// "Create account" takes the typed password along, never a remembered one that a refused
// sign-in left in the field: the registration form's eye button would show it.
TEST_F(AccountViewStateTest, CreateAccountLeavesARememberedPasswordBehind) {
    initialize();
    ASSERT_TRUE(signIn());
    test::await(m_session->logout());
    // Set after signIn(), which needs the panel's normal answer to leave a saved login.
    m_panel.setOverride("/api/v1/passport/auth/login", FakeV2BoardPanel::Override{502, "bad"});
    auto state = makeState();
    test::await(state->useSavedLoginFlow(0));
    ASSERT_FALSE(m_session->isAuthenticated());
    // The precondition of the test: the remembered password really is in the field. Without it the
    // empty password after toRegister() would prove nothing.
    ASSERT_EQ(state->password(), test::kAccountPassword);
    state->toRegister();
    EXPECT_EQ(state->email(), test::kAccountEmail);
    EXPECT_EQ(state->password(), QString());
    EXPECT_FALSE(state->passwordRemembered());
}

// The one login request counted at the end is the fixture's own signIn(); the saved login used
// from the registration form must add no second one and leave the session signed out.
TEST_F(AccountViewStateTest, ASavedLoginIsIgnoredOutsideTheSignInForm) {
    initialize();
    ASSERT_TRUE(signIn());
    test::await(m_session->logout());
    auto state = makeState();
    state->toRegister();
    test::await(state->useSavedLoginFlow(0));
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_EQ(m_panel.requests("/api/v1/passport/auth/login"), 1);
}

// One guest configuration with what the user types and what must come of it. In the
// configuration's three numbers the first asks for an e-mail code, the second for an invitation
// and the third for browser verification.
struct RegistrationCase {
    const char* name;
    FakeV2BoardPanel::GuestConfig guest;
    bool withCode;
    bool withInvite;
    // Never null: it is turned into a QString and compared even when no error is expected.
    const char* fieldError; // the e-mail code's or the invitation's, else empty
    bool registered;
};

class RegistrationTest : public AccountViewStateTest,
                         public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationTest, FollowsTheGuestConfiguration) {
    const RegistrationCase& c = GetParam();
    // Set before initialize(), so that the session starts with this configuration already on the
    // panel.
    m_panel.setGuestConfig(c.guest);
    initialize();
    auto state = makeState();
    state->toRegister();
    const QString email = QStringLiteral("new@example.com");
    state->setEmail(email);
    state->setPassword(QStringLiteral("12345678"));
    state->setConfirmPassword(QStringLiteral("12345678"));
    if (c.withCode) {
        state->setEmailCode(QString::fromLatin1(FakeV2BoardPanel::kEmailCode));
    }
    if (c.withInvite) {
        state->setInviteCode(QStringLiteral("FRIEND"));
    }
    test::await(state->submitFlow());
    // Joining the two errors checks both at once: the expected text must be there and the other
    // field's error must be empty, since an extra error would lengthen the result.
    EXPECT_EQ(state->emailCodeError() + state->inviteCodeError(),
              QString::fromLatin1(c.fieldError));
    // Asked of the panel rather than the state, so a form that reports success without creating
    // the account fails here.
    EXPECT_EQ(m_panel.user(email.toStdString()).has_value(), c.registered);
    if (c.registered) {
        // A new account has no plan: the account page, and the prompt after the frame.
        EXPECT_EQ(m_pages, std::vector<QString>{QStringLiteral("account")});
        EXPECT_TRUE(m_prompts.empty());
        drawFrame();
        EXPECT_EQ(m_prompts, std::vector{HostedServiceAccessStatus::noPlan});
    }
}

// The last argument names each instance after its case, as in
// GuestConfigurations/RegistrationTest.FollowsTheGuestConfiguration/CodeMissing. GoogleTest needs
// these names unique and made of letters and digits, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(
    GuestConfigurations, RegistrationTest,
    ::testing::Values(
        RegistrationCase{"NoVerification", {0, 0, 0}, false, false, "", true},
        RegistrationCase{"CodeMissing", {1, 0, 0}, false, false, "Email verification code", false},
        RegistrationCase{"CodeGiven", {1, 0, 0}, true, false, "", true},
        RegistrationCase{
            "InvitationMissing", {0, 1, 0}, false, false, "Invitation code (optional)", false},
        RegistrationCase{"InvitationGiven", {0, 1, 0}, false, true, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag holds on the sign-in form and on the registration form alike, and does not switch on
// the e-mail code.
TEST_F(AccountViewStateTest, BrowserVerificationIsReportedToTheForm) {
    m_panel.setGuestConfig({0, 0, 1});
    initialize();
    auto state = makeState();
    EXPECT_TRUE(state->browserVerification());
    state->toRegister();
    EXPECT_TRUE(state->browserVerification());
    EXPECT_FALSE(state->emailVerification());
}

// Follows a whole reset: opening the form drops the typed password, a code is sent, and the submit
// stores the new password on the panel. Afterwards the e-mail alone is kept, so the user types the
// new password to sign in.
TEST_F(AccountViewStateTest, APasswordResetReturnsToSignInWithTheEmailKept) {
    initialize();
    auto state = makeState();
    state->setEmail(test::kAccountEmail);
    state->setPassword(QStringLiteral("typed"));
    state->toReset();
    EXPECT_EQ(state->password(), QString());
    test::await(state->sendEmailCodeFlow());
    // The flag beside the address is what the panel records for a code requested from the reset
    // form. The list is compared whole, so a second code sent by the same press would fail too.
    EXPECT_EQ(m_panel.sentCodes(), (std::vector<std::pair<std::string, bool>>{
                                       {test::kAccountEmail.toStdString(), true}}));
    EXPECT_EQ(noticeTexts().back(), QStringLiteral("Verification code sent"));
    state->setEmailCode(QString::fromLatin1(FakeV2BoardPanel::kEmailCode));
    state->setPassword(QStringLiteral("new password"));
    state->setConfirmPassword(QStringLiteral("new password"));
    test::await(state->submitFlow());
    EXPECT_EQ(state->mode(), AccountMode::login);
    EXPECT_EQ(state->email(), test::kAccountEmail);
    EXPECT_EQ(state->password(), QString());
    EXPECT_EQ(state->emailCode(), QString());
    EXPECT_EQ(noticeTexts().back(),
              QStringLiteral("Password reset. Sign in with your new password."));
    EXPECT_EQ(m_panel.user(test::kAccountEmail.toStdString())->password, "new password");
}

// Asking for a code runs the form's full validation, so the password fields show their errors as
// well as the missing e-mail, and no request for a code reaches the panel.
TEST_F(AccountViewStateTest, SendingACodeWithoutEmailValidatesTheWholeForm) {
    initialize();
    auto state = makeState();
    state->toRegister();
    test::await(state->sendEmailCodeFlow());
    EXPECT_EQ(state->emailError(), QStringLiteral("Email"));
    EXPECT_EQ(state->passwordError(), QStringLiteral("Password"));
    EXPECT_EQ(state->confirmError(), QStringLiteral("Password"));
    EXPECT_TRUE(m_panel.sentCodes().empty());
}

// Needs no initialize(): moving between the forms works on the state's own fields. Each field
// holds a letter of its own, so the joined string shows which ones a transition emptied.
TEST_F(AccountViewStateTest, TransitionsClearTheirFields) {
    auto state = makeState();
    const auto fill = [&] {
        state->setEmail(QStringLiteral("e"));
        state->setPassword(QStringLiteral("p"));
        state->setConfirmPassword(QStringLiteral("c"));
        state->setEmailCode(QStringLiteral("k"));
        state->setInviteCode(QStringLiteral("i"));
    };
    // The order is e-mail, password, confirmation, e-mail code, invitation. An empty field leaves
    // its place between the commas, so "e,,,,i" means that the three in the middle were cleared.
    const auto fields = [&] {
        return QStringList{state->email(), state->password(), state->confirmPassword(),
                           state->emailCode(), state->inviteCode()}
            .join(u',');
    };
    fill();
    state->toRegister();
    EXPECT_EQ(state->mode(), AccountMode::registration);
    EXPECT_EQ(fields(), QStringLiteral("e,p,c,k,i"));
    // Both this and backToLogin() lead to the sign-in form, but this one keeps every field, while
    // backToLogin() clears the password, its confirmation and the e-mail code.
    state->signInNow();
    EXPECT_EQ(state->mode(), AccountMode::login);
    EXPECT_EQ(fields(), QStringLiteral("e,p,c,k,i"));
    state->toRegister();
    state->backToLogin();
    EXPECT_EQ(fields(), QStringLiteral("e,,,,i"));
    // Filled again because backToLogin() has just emptied three fields; otherwise the reset's own
    // clearing could not be told apart. toReset() drops the password alone.
    fill();
    state->toReset();
    EXPECT_EQ(state->mode(), AccountMode::reset);
    EXPECT_EQ(fields(), QStringLiteral("e,,c,k,i"));
    // The one eye flag serves every password field.
    EXPECT_TRUE(state->obscurePassword());
    state->toggleObscurePassword();
    EXPECT_FALSE(state->obscurePassword());
}

// Three spaces count as no e-mail, and the error appears at the submit, not while typing. The
// three-letter password passes, as signing in asks for no minimum length here; the missing e-mail
// alone keeps the request from being sent.
TEST_F(AccountViewStateTest, SignInValidatesOnlyOnSubmit) {
    initialize();
    auto state = makeState();
    state->setEmail(QStringLiteral("   "));
    state->setPassword(QStringLiteral("abc"));
    EXPECT_EQ(state->emailError(), QString());
    test::await(state->submitFlow());
    EXPECT_EQ(state->emailError(), QStringLiteral("Email"));
    EXPECT_EQ(state->passwordError(), QString());
    EXPECT_EQ(m_panel.requests("/api/v1/passport/auth/login"), 0);
}

TEST_F(AccountViewStateTest, ANoPlanSignInPromptsOnceWithTheStatusAtItsEnd) {
    m_panel.addUser("free@example.com", {.password = "password1", .planId = 0});
    initialize();
    auto state = makeState();
    state->setEmail(QStringLiteral("free@example.com"));
    state->setPassword(QStringLiteral("password1"));
    test::await(state->submitFlow());
    EXPECT_EQ(m_pages, std::vector<QString>{QStringLiteral("account")});
    // The prompt is waiting for the next frame at this point. The logout that follows would change
    // a status read when the frame is drawn.
    ASSERT_EQ(m_frameActions.size(), 1u);
    // The session changes before the frame; the prompt keeps the status of the sign-in.
    test::await(m_session->logout());
    drawFrame();
    // A second frame shows that the prompt was taken off the queue: the list must still hold one
    // entry.
    drawFrame();
    EXPECT_EQ(m_prompts, std::vector{HostedServiceAccessStatus::noPlan});
}

TEST_F(AccountViewStateTest, ASignInUnderTheGateHandsOverAndOtherwiseSynchronises) {
    initialize();
    int checks = 0;
    std::vector<QString> synced;
    // The co_return makes this lambda a coroutine, as the seam's task type requires. Neither hook
    // does real work; they count and record, so the test can tell the gate's path from the page's.
    accountTestSeams().checkClientUpdate = [&]() -> QCoro::Task<void> {
        ++checks;
        co_return;
    };
    m_services->functions.syncHostedProfile = [&](QString url) -> QCoro::Task<void> {
        synced.push_back(url);
        co_return;
    };
    auto gated = makeState();
    gated->setGate(true);
    fillSignIn(*gated, test::kAccountPassword);
    test::await(gated->submitFlow());
    EXPECT_EQ(m_services->gateSignIns, 1);
    EXPECT_EQ(checks, 0);
    // Each of the three rounds starts signed out, and the counters run on through them: two
    // hand-overs from the gate first, then one update check from the page.
    test::await(m_session->logout());

    // The gate replaces its sign-in screen as soon as the session has an account, often before
    // the sign-in's own end: the hand-over still happens.
    gated = makeState();
    gated->setGate(true);
    fillSignIn(*gated, test::kAccountPassword);
    // The flow is kept in its own variable because the state is destroyed while it is still
    // running. What follows the sign-in must therefore not depend on the state being alive.
    auto flow = gated->submitFlow();
    gated.reset();
    test::await(flow);
    EXPECT_EQ(m_services->gateSignIns, 2);
    EXPECT_EQ(checks, 0);
    test::await(m_session->logout());

    auto page = makeState();
    fillSignIn(*page, test::kAccountPassword);
    test::await(page->submitFlow());
    // The profile sync may end after the sign-in's own flow does, so it is waited for apart from
    // it.
    waitUntil([&] { return !synced.empty(); });
    EXPECT_EQ(checks, 1);
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_TRUE(synced.front().contains(QStringLiteral("token=sub-token")));
}

TEST_F(AccountViewStateTest, AScreenClosedDuringTheSignInIsLeftAlone) {
    initialize();
    // The delay keeps the panel's answer back until the state has been destroyed. Without it the
    // refusal could arrive first and the test would miss the case it is for.
    m_panel.setDelay("/api/v1/passport/auth/login", 100ms);
    auto state = makeState();
    fillSignIn(*state, QStringLiteral("wrong"));
    auto flow = state->submitFlow();
    state.reset();
    test::await(flow);
    // The failure arrives after the screen has gone: nothing of it is touched (the sanitizer
    // would tell).
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_TRUE(m_session->errorMessage().has_value());
}

// A used-up plan at the 64-bit limits: the used figure stops at the limit, never wraps.
TEST_F(AccountViewStateTest, UsageAtTheLimitsShowsNoNegativeFigure) {
    test::speakChinese();
    // Upload and download are both at the limit, so their plain 64-bit sum would wrap to -2. The
    // minus sign looked for below is the trace of such a wrap, and a remainder reckoned from it
    // would not be 0.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    m_panel.addUser(
        "full@example.com",
        {.password = "password1", .transferEnable = kMax, .upload = kMax, .download = kMax});
    initialize();
    auto state = makeState();
    state->setEmail(QStringLiteral("full@example.com"));
    state->setPassword(QStringLiteral("password1"));
    test::await(state->submitFlow());
    ASSERT_EQ(state->body(), QStringLiteral("account"));
    EXPECT_FALSE(state->usageText().contains(QLatin1Char('-'))) << state->usageText().toStdString();
    EXPECT_EQ(state->remainingPercentNow(), 0);
}

TEST_F(AccountViewStateTest, TheAccountPageShowsTheSubscription) {
    test::speakChinese();
    // The numbers work out by hand: 128M up and 128M down make 256M used of 1G, a quarter, so 75
    // percent remains. No expiry is given, which is why the page shows the text for an unlimited
    // term.
    m_panel.addUser("rich@example.com", {.password = "password1",
                                         .transferEnable = 1024LL * 1024 * 1024,
                                         .upload = 1024LL * 1024 * 128,
                                         .download = 1024LL * 1024 * 128,
                                         .resetDay = 15});
    initialize();
    auto state = makeState();
    // Fixes the date so that the result does not hang on the day the test runs: from the 14th to
    // the reset day, the 15th, is one day.
    state->setToday(QDate(2026, 5, 14));
    state->setEmail(QStringLiteral("rich@example.com"));
    state->setPassword(QStringLiteral("password1"));
    test::await(state->submitFlow());
    ASSERT_EQ(state->body(), QStringLiteral("account"));
    EXPECT_TRUE(state->subscriptionShown());
    EXPECT_EQ(state->planTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(state->remainingPercentNow(), 75);
    EXPECT_EQ(state->usageText(), QStringLiteral("已用 256M / 共计 1G"));
    EXPECT_EQ(state->resetText(), QStringLiteral("流量在 1 日后重置"));
    EXPECT_EQ(state->expiryText(), QStringLiteral("长期有效"));
    EXPECT_EQ(state->accessWarningText(), QString());
}

TEST_F(AccountViewStateTest, SignOutRunsEveryStepAndTellsOfAFailedCleanUp) {
    test::speakChinese();
    initialize();
    ASSERT_TRUE(signIn());
    std::vector<QString> steps;
    m_services->functions.stopProxy = [&]() -> QCoro::Task<void> {
        steps.push_back(QStringLiteral("stop"));
        throw StateError(QStringLiteral("core gone"));
        // Never reached, but needed: without a co_return the lambda would be a plain function and
        // throw at the call, instead of handing the exception to whoever awaits the task.
        co_return;
    };
    m_services->functions.switchOffTunAndSystemProxy = [&]() -> QCoro::Task<void> {
        steps.push_back(QStringLiteral("settings"));
        co_return;
    };
    auto state = makeState();
    // Cancelling changes nothing.
    m_feedback->answerMessage = [](const MessageRequest&) { return false; };
    test::await(state->logoutFlow());
    EXPECT_TRUE(m_session->isAuthenticated());
    EXPECT_TRUE(steps.empty());
    m_feedback->answerMessage = [](const MessageRequest& request) {
        EXPECT_EQ(request.title, QStringLiteral("确认退出"));
        return true;
    };
    test::await(state->logoutFlow());
    // The stop has thrown, yet the settings step still runs after it and the session is still
    // signed out; the failure surfaces in the last notice.
    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("stop"), QStringLiteral("settings")}));
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_EQ(state->body(), QStringLiteral("form"));
    EXPECT_EQ(m_pages.back(), QStringLiteral("account"));
    EXPECT_EQ(noticeTexts().back(),
              QStringLiteral("已退出登录，但 VPN 或系统代理清理未完成，请检查系统 VPN 状态"));
}

// The Orlest edition's forms: nothing is checked or sent before the data-collection consent,
// and the way back leads to the identifier screen.
class OrlestAccountTest : public AccountViewStateTest {
protected:
    void SetUp() override {
        AccountViewStateTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The preferences live in a temporary directory, so the test leaves the user's own
        // untouched. The path is captured by value, so the function does not refer to a local that
        // has gone.
        m_store = std::make_unique<Preferences>(
            [path = m_dir.filePath(QStringLiteral("shared_preferences.json"))] { return path; });
        m_controller = std::make_unique<OrlestIdentifierController>(
            std::make_shared<HostedPreferences>(*m_store),
            std::make_shared<SecureOrlestIdentifierCacheStore>(
                std::make_shared<test::MemoryHostedValueStorage>()));
        test::await(m_controller->initialize());
        // The screens get a plain pointer and the fixture stays the owner, so TearDown() takes it
        // back before the controller is destroyed.
        setOrlestIdentifierForScreens(m_controller.get());
        accountTestSeams().orlestEdition = [] { return true; };
    }
    void TearDown() override {
        setOrlestIdentifierForScreens(nullptr);
        AccountViewStateTest::TearDown();
    }

    // Members are destroyed in reverse order: the controller first, then the store its preferences
    // were made from, and the directory with the file last. Keep the declarations in this order.
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_store;
    std::unique_ptr<OrlestIdentifierController> m_controller;
};

TEST_F(OrlestAccountTest, NothingIsCheckedOrSentBeforeTheConsent) {
    test::speakChinese();
    initialize();
    auto state = makeState();
    EXPECT_TRUE(state->orlest());
    EXPECT_FALSE(state->consent());
    const QString ask = QStringLiteral("请先阅读并同意数据收集告知");

    // Empty fields: only the notice, no field error.
    test::await(state->submitFlow());
    // One notice and no field errors, though both fields are empty: the consent is asked for
    // before the form is validated.
    EXPECT_EQ(noticeTexts(), std::vector<QString>{ask});
    EXPECT_EQ(state->emailError(), QString());
    EXPECT_EQ(state->passwordError(), QString());
    state->toRegister();
    state->setEmail(test::kAccountEmail);
    test::await(state->sendEmailCodeFlow());
    EXPECT_TRUE(m_panel.sentCodes().empty());
    EXPECT_EQ(noticeTexts(), (std::vector<QString>{ask, ask}));

    // The consent page's answer redraws the row, and the form goes on as usual.
    QSignalSpy changed(state.get(), &AccountViewState::consentChanged);
    test::await(m_controller->acceptConsent());
    EXPECT_TRUE(state->consent());
    EXPECT_EQ(changed.size(), 1);
    // The same press that was held back before now sends its code; the e-mail was kept through the
    // refusal.
    test::await(state->sendEmailCodeFlow());
    EXPECT_EQ(m_panel.sentCodes().size(), 1u);
    state->signInNow();
    fillSignIn(*state, test::kAccountPassword);
    test::await(state->submitFlow());
    EXPECT_TRUE(m_session->isAuthenticated());
}

TEST_F(OrlestAccountTest, BackLeavesTheSelectedServiceForTheIdentifierScreen) {
    auto state = makeState();
    // Connected before the call, so a change signalled within it counts too. backToIdentifier()
    // returns nothing to await, and the signal tells when the controller is done.
    QSignalSpy reset(m_controller.get(), &OrlestIdentifierController::changed);
    state->backToIdentifier();
    test::runUntil([&] { return reset.size() > 0; });
    EXPECT_EQ(reset.size(), 1);
    EXPECT_FALSE(m_controller->activeCode().has_value());
    EXPECT_EQ(m_controller->status(), OrlestIdentifierStatus::idle);
}

TEST_F(AccountViewStateTest, OutsideOrlestTheFormAsksNoConsent) {
    test::speakChinese();
    accountTestSeams().orlestEdition = [] { return false; };
    initialize();
    auto state = makeState();
    EXPECT_FALSE(state->orlest());
    fillSignIn(*state, test::kAccountPassword);
    test::await(state->submitFlow());
    EXPECT_TRUE(m_session->isAuthenticated());
    const std::vector<QString> notices = noticeTexts();
    // Counts the consent notice alone, since other notices from the sign-in are no concern here.
    EXPECT_EQ(
        std::count(notices.begin(), notices.end(), QStringLiteral("请先阅读并同意数据收集告知")),
        0);
}

// The logo without a preferred one: the hosted configuration's, else the brand's asset (empty).
TEST_F(AccountViewStateTest, TheLogoIsTheHostedConfigurationsWhenItHasOne) {
    auto state = makeState();
    // Kept so that the last line can put it back: hostedConfig() is shared state, and a changed
    // logo would reach the tests that run later. The checks are EXPECT, not ASSERT, so a failed
    // one does not skip that step.
    const HostedResolvedConfig before = hostedConfig().current();
    EXPECT_EQ(state->logoUrl(), before.logoUrl().trimmed());
    HostedResolvedConfig::Overrides overrides;
    overrides.logoUrl = QStringLiteral("https://logo.example/brand.png");
    hostedConfig().apply(HostedResolvedConfig::fromSiteConfig(hostedConfig().site(), overrides));
    // The state was made before the configuration changed, so the logo has to be read afresh and
    // not kept from its construction.
    EXPECT_EQ(state->logoUrl(), QStringLiteral("https://logo.example/brand.png"));
    overrides.logoUrl = QString();
    hostedConfig().apply(HostedResolvedConfig::fromSiteConfig(hostedConfig().site(), overrides));
    EXPECT_EQ(state->logoUrl(), QString());
    hostedConfig().apply(before);
}

TEST_F(AccountViewStateTest, WithoutASessionTheScreenSaysSo) {
    accountTestSeams().session = [] { return std::shared_ptr<HostedSessionController>(); };
    // Constructed directly, because makeState() expects an empty failure().
    AccountViewState state;
    EXPECT_EQ(state.failure(), QStringLiteral("Hosted session has not been initialized."));
    // Nothing is compared after this: the point is that submitting without a session still runs to
    // its end.
    test::await(state.submitFlow());
}

} // namespace
} // namespace app::account

namespace app::account {
namespace {

// A restart before the service's address is confirmed keeps the sign-in sealed: the screens
// still count the user as signed in (the More page's ticket support, for one).
TEST_F(AccountViewStateTest, AKeptSignInIsSignedInForTheScreens) {
    initialize();
    ASSERT_TRUE(signIn());
    // Disposed of, not logged out, so the stored sign-in stays for the next session to find.
    m_session->dispose();
    // Set before makeSession(), so the new session starts with a panel it may not yet trust. That
    // leaves the sign-in sealed, and signedIn() true while authenticated() is not.
    m_trustPanel = false;
    m_session = makeSession();
    test::await(m_session->initialize());
    HostedSessionState state(m_session);
    ASSERT_TRUE(state.sealedWithLease());
    EXPECT_FALSE(state.authenticated());
    EXPECT_TRUE(state.signedIn());
    // Logging out drops a sealed sign-in too, although the session never became authenticated.
    test::await(m_session->logout());
    EXPECT_FALSE(state.signedIn());
}

TEST_F(AccountViewStateTest, TheHostedSessionSingletonFollowsTheSession) {
    HostedSessionState state(m_session);
    int changes = 0;
    QObject::connect(&state, &HostedSessionState::changed, [&] { ++changes; });
    initialize();
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(state.authenticated());
    EXPECT_EQ(state.accessStatus(), QStringLiteral("unauthenticated"));
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(state.authenticated());
    EXPECT_EQ(state.email(), test::kAccountEmail);
    EXPECT_EQ(state.accessStatus(), QStringLiteral("active"));
    EXPECT_EQ(state.currencySymbol(), QStringLiteral("¥"));
    // The currency symbol changes with the invite data: "¥" is shown until this refresh and the
    // panel's "$" after it.
    ASSERT_TRUE(test::await(m_session->refreshInvite()));
    EXPECT_EQ(state.currencySymbol(), QStringLiteral("$"));
    EXPECT_EQ(state.savedLoginEmails(), QStringList{test::kAccountEmail});
    // Another session: the singleton follows it and forgets the first.
    state.setSession(nullptr);
    // Taken after setSession(), which may itself signal a change. From here on, the logout of the
    // dropped session must add none.
    const int before = changes;
    test::await(m_session->logout());
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(state.available());
}

// The screens may make the singleton before start-up prepares the session (the narrow More page
// on a second start): it takes the session prepared after it, and the next one (a service
// switch), and shows the sign-in kept there.
TEST_F(AccountViewStateTest, TheScreensSingletonTakesEachSessionPreparedAfterIt) {
    initialize();
    ASSERT_TRUE(signIn());
    m_session->dispose();
    // The test takes ownership of what create() returns. It is made while no live session exists,
    // so what it shows later must come from the sessions prepared below.
    const std::unique_ptr<HostedSessionState> state(HostedSessionState::create(nullptr, nullptr));
    int changes = 0;
    QObject::connect(state.get(), &HostedSessionState::changed, [&] { ++changes; });
    const auto first = prepareHostedSession(makeInputs());
    EXPECT_EQ(state->session(), first);
    EXPECT_GT(changes, 0);
    // Preparing the session attaches it, but the stored sign-in appears once the session is
    // initialized.
    test::await(first->initialize());
    EXPECT_TRUE(state->signedIn());
    const auto second = prepareHostedSession(makeInputs());
    EXPECT_EQ(state->session(), second);
    // The second session has not been initialized, so it counts as signed out. A singleton still
    // reading the first one would say true here.
    EXPECT_FALSE(state->signedIn());
}

} // namespace
} // namespace app::account
