/*
 * Runs the application root's start-up, gate, link, service-activation, lease and sync logic
 * against a fake panel and scripted services, and checks the page, notices, prompts and timers
 * that result. The sessions share one in-memory storage, so a test can sign in with one session
 * and let the root restore that account through the next. Scripted callbacks record what the root
 * asks for, and a test sets them, along with the attach routine, before it runs the start-up. Time
 * has two parts: manual timers that fire when a test advances them, and a wall-clock base that can
 * jump on its own. Work the root starts without waiting for it, such as a sync, is observed by
 * running the event loop until a condition holds.
 */
#include "controller/application_root.h"

#include "controller/attach_steps.h"
#include "controller/controller_test_support.h"
#include "controller/fake_root_services.h"
#include "controller/hosted_session_inputs.h"
#include "desktop/link_confirmations.h"
#include "hosted/hosted_test_storage.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/fake_v2board_panel.h"

#include <QDateTime>

namespace app {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// The root over a session of the fake panel, on a clock the test moves by hand: the session and
// the root read the same wall clock, whose timers are the container's manual ones.
class RootFixture : public test::GlobalStateFixture {
protected:
    // The storage factory is in place before a session can be created, and the panel is running
    // before its base URL is copied into the site configuration. Sessions then find both the
    // shared storage and a reachable address.
    void SetUp() override {
        GlobalStateFixture::SetUp();
        test::trustTestCertificateAuthority();
        setHostedValueStorageFactory([this] { return m_storage; });
        useContainer();
        m_panel.start();
        HostedSiteConfig::Values values;
        values.fallbackApi = m_panel.baseUrl();
        values.enabled = true;
        m_runtime = std::make_unique<HostedConfigRuntime>(HostedSiteConfig(values));
    }

    // The root goes first because its callbacks point into this fixture, then the sessions are
    // disposed of while the panel still answers.
    void TearDown() override {
        m_root.reset();
        for (const auto& session : m_sessions) {
            session->dispose();
        }
        // A request still on its way must not find the panel half gone.
        m_panel.stop();
        // The installed factory captures this fixture, so it is cleared before the fixture is
        // destroyed.
        setHostedValueStorageFactory({});
        GlobalStateFixture::TearDown();
    }

    test::ManualTimerSource& timers() { return m_clock->timers; }
    // Advancing the timers by 60'000 ms moves this clock by the same amount. Changing m_wallStart
    // moves the clock alone, which imitates a machine that slept while its timers stood still.
    int64_t now() const { return m_wallStart + int64_t(m_clock->timers.now().count()); }

    // Keeps a reference to the new session in m_sessions, so that TearDown can dispose of it even
    // after m_session has been replaced. The lease length is given in hours.
    std::shared_ptr<HostedSessionController> newSession(int64_t leaseHours = 12) {
        BrandSecurity security;
        security.offlineLeaseHours = leaseHours;
        HostedSessionController::Inputs inputs = hostedSessionInputs(security, *m_runtime);
        // Without this the session would judge its lease by a different clock from the one the
        // tests move.
        inputs.nowMilliseconds = [this] { return now(); };
        auto session = std::make_shared<HostedSessionController>(std::move(inputs));
        m_sessions.push_back(session);
        return session;
    }

    // A credential stored by an earlier run of the client.
    void signInEarlier(const std::string& email, int64_t leaseHours = 12) {
        // The session is initialized before the login, and its credential stays in m_storage,
        // where the next session's initialize() finds it. The account must already exist on the
        // panel with the password "secret".
        auto earlier = newSession(leaseHours);
        test::await(earlier->initialize());
        // A fatal assertion in a helper leaves just the helper: the calling test records the
        // failure but runs on.
        ASSERT_TRUE(
            test::await(earlier->login(QString::fromStdString(email), QStringLiteral("secret"))));
    }

    static void signIn(HostedSessionController& session) {
        test::await(session.initialize());
        ASSERT_TRUE(test::await(
            session.login(QStringLiteral("user@example.com"), QStringLiteral("secret"))));
    }

    // Builds the root over m_session and calls initState(), but leaves the start-up to the test. A
    // null session is accepted for tests outside hosted mode. Tests that need other services, or
    // no initState(), build their own ApplicationRoot instead.
    ApplicationRoot& makeRoot(std::shared_ptr<HostedSessionController> session, bool hosted = true,
                              std::function<void(test::FakeRootServices&)> more = {}) {
        m_session = std::move(session);
        test::FakeRootServices& s = m_fake;
        s.on = {};
        s.timers = &timers();
        s.nowMillis = [this] { return now(); };
        s.on.hostedMode = [hosted] { return hosted; };
        // Reads the member at each call, so replacing m_session later hands the root the new
        // session without rebuilding it.
        s.on.session = [this] { return m_session; };
        s.on.attach = [this]() -> QCoro::Task<void> {
            ++m_attaches;
            // Goes through the global state's attach, which runs whatever routine the test gave to
            // setInitApp. That routine therefore has to be set before initializeAfterFirstFrame().
            co_await globalState().attach();
        };
        s.on.navigatorReady = [] { return true; };
        s.on.notify = [this](const QString& text) { m_notices << text; };
        // Returns at once, as if the user had closed the prompt immediately, so the start-up is
        // not held up.
        s.on.showAccessPrompt = [this](HostedServiceAccessStatus status) -> QCoro::Task<void> {
            m_prompts.push_back(status);
            co_return;
        };
        s.on.syncHostedProfileFromUrl = [this](QString url) -> QCoro::Task<void> {
            m_syncedUrls << url;
            co_return;
        };
        // Keeps the root's link handler, so a test delivers a link by calling m_linkCallback. It
        // stays empty until the root starts to listen.
        s.on.listenLinks = [this](std::function<void(QString)> callback) {
            m_linkCallback = std::move(callback);
        };
        // Runs after the defaults, so a test can replace any of them, and before services() is
        // taken for the root.
        if (more) {
            more(s);
        }
        m_root = std::make_unique<ApplicationRoot>(state().container(), s.services());
        m_root->initState();
        return *m_root;
    }

    PageLabel page() { return state().container().read(currentPageLabelProvider); }

    test::FakeV2BoardPanel m_panel;
    std::shared_ptr<test::MemoryHostedValueStorage> m_storage =
        std::make_shared<test::MemoryHostedValueStorage>();
    std::unique_ptr<HostedConfigRuntime> m_runtime;
    std::vector<std::shared_ptr<HostedSessionController>> m_sessions;
    std::shared_ptr<HostedSessionController> m_session;
    test::FakeRootServices m_fake;
    std::unique_ptr<ApplicationRoot> m_root;
    // Real time at the start of the test. Tests shift it to move the wall clock without firing a
    // timer.
    int64_t m_wallStart = QDateTime::currentMSecsSinceEpoch();
    int m_attaches = 0;
    QStringList m_notices;
    std::vector<HostedServiceAccessStatus> m_prompts;
    QStringList m_syncedUrls;
    std::function<void(QString)> m_linkCallback;
};

// --- gate ---

TEST_F(RootFixture, TheGateFollowsTheSessionAndOutsideOrlestNeverAsksForAnIdentifier) {
    // A missing session is an error, not a reason to show the loading screen.
    EXPECT_THROW(hostedGateScreen({}), StateError);
    auto session = newSession();
    // Whatever the identifier holds, outside the Orlest edition the session decides.
    EXPECT_EQ(hostedGateScreen({.identifierInitialized = false, .session = session.get()}),
              GateScreen::loading);
    // Until the identifier has been read, the screen is loading. Once it has been read but is not
    // ready, the identifier screen comes up although the session is still uninitialized, so the
    // identifier is checked before the session.
    EXPECT_EQ(hostedGateScreen({.orlestEdition = true, .session = session.get()}),
              GateScreen::loading);
    EXPECT_EQ(hostedGateScreen(
                  {.orlestEdition = true, .identifierInitialized = true, .session = session.get()}),
              GateScreen::identifier);
    // The storage is empty here, so the session ends its initialization without an account and the
    // gate moves from loading to signIn.
    test::await(session->initialize());
    EXPECT_EQ(hostedGateScreen({.session = session.get()}), GateScreen::signIn);
    // With the identifier ready, the Orlest edition gives the same answer as the others: the
    // session decides.
    EXPECT_EQ(hostedGateScreen({.orlestEdition = true,
                                .identifierInitialized = true,
                                .identifierReady = true,
                                .session = session.get()}),
              GateScreen::signIn);
    m_panel.addUser("user@example.com", {.password = "secret"});
    ASSERT_TRUE(
        test::await(session->login(QStringLiteral("user@example.com"), QStringLiteral("secret"))));
    EXPECT_EQ(hostedGateScreen({.session = session.get()}), GateScreen::home);
}

// A session restored offline with a valid lease opens the home without a sign-in.
TEST_F(RootFixture, AnOfflineRestoreWithAValidLeaseOpensTheHome) {
    m_panel.addUser("user@example.com", {.password = "secret"});
    signInEarlier("user@example.com");
    // Stopped before the new session exists, so its restore has the stored credential and the
    // lease to go by. The clock has not been advanced, which leaves the 12 h lease valid.
    m_panel.stop();
    auto restored = newSession();
    test::await(restored->initialize());
    EXPECT_EQ(hostedGateScreen({.session = restored.get()}), GateScreen::home);
}

// --- first frame ---

TEST_F(RootFixture, ASignedInAccountWithoutAPlanOpensTheAccountPageWithOnePrompt) {
    // A planId of 0 is how the fake panel describes an account without a plan.
    m_panel.addUser("noplan@example.com", {.password = "secret", .planId = 0});
    signInEarlier("noplan@example.com");
    // The session is handed over uninitialized: the start-up has to restore the stored account
    // itself before it can choose the page.
    ApplicationRoot& root = makeRoot(newSession());
    state().setInitApp([]() -> QCoro::Task<void> { co_return; });
    test::await(root.initializeAfterFirstFrame());
    EXPECT_EQ(page(), PageLabel::account);
    ASSERT_EQ(m_prompts.size(), 1u);
    EXPECT_EQ(m_prompts[0], HostedServiceAccessStatus::noPlan);
    EXPECT_TRUE(m_notices.isEmpty());
    // Without a plan there is no subscription to fetch, so the start-up ends at the prompt.
    EXPECT_TRUE(m_syncedUrls.isEmpty());
    EXPECT_TRUE(root.linksListening());
    EXPECT_FALSE(root.autoUpdateScheduled()) << "hosted mode sets no profile-update timer";
}

// Fifty links at once, as a page that opens them in a loop would send them, with repeats: one
// confirmation is on screen at a time, a link already waiting asks nothing again, and only a few
// wait behind the one on screen.
TEST_F(RootFixture, ABurstOfLinksWaitsBehindOneConfirmation) {
    // The list holds a copy of the Completer that the waiting coroutine awaits. Copies share one
    // result, so completing the copy answers the confirmation.
    std::vector<std::pair<QString, Completer<bool>>> asked;
    QStringList added;
    ApplicationRoot& root = makeRoot(nullptr, false, [&](test::FakeRootServices& s) {
        s.on.confirmInstallConfig = [&](QString url) -> QCoro::Task<bool> {
            Completer<bool> answer;
            asked.emplace_back(url, answer);
            co_return co_await answer;
        };
        s.on.addProfileFromUrl = [&](QString url) -> QCoro::Task<void> {
            added << url;
            co_return;
        };
    });
    state().setInitApp([]() -> QCoro::Task<void> { co_return; });
    test::await(root.initializeAfterFirstFrame());
    ASSERT_TRUE(root.linksListening());
    ASSERT_TRUE(m_linkCallback);
    for (int i = 0; i < 50; ++i) {
        // Fifty calls carry 25 different links, each sent twice: call 25 repeats link 0, call 26
        // repeats link 1, and so on.
        m_linkCallback(QStringLiteral("https://example.com/sub/%1").arg(i % 25));
    }
    // The condition is never met, so this simply runs the event loop for 50 ms and gives a wrongly
    // opened second confirmation time to appear.
    test::runUntil([] { return false; }, 50ms);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, QStringLiteral("https://example.com/sub/0"));

    // Each answer brings the next waiting link: the first and the few that waited, no more.
    for (size_t answered = 0; answered < asked.size(); ++answered) {
        // The list grows while the loop runs: answering one entry lets the next link in. After the
        // last answer the wait below times out, nothing has been added and the loop ends.
        EXPECT_EQ(asked.size(), answered + 1) << "a second confirmation is on screen";
        // Even positions are accepted and odd ones refused, which shows that the queue moves on
        // after either answer.
        asked[answered].second.complete(answered % 2 == 0);
        test::runUntil([&] { return asked.size() > answered + 1; }, 200ms);
    }
    // One link on screen plus a full waiting queue. The remaining different links were dropped on
    // arrival, not postponed.
    ASSERT_EQ(asked.size(), size_t(1 + LinkConfirmations::kMaxWaiting));
    for (size_t i = 0; i < asked.size(); ++i) {
        // Links are asked about in the order they arrived.
        EXPECT_EQ(asked[i].first, QStringLiteral("https://example.com/sub/%1").arg(i));
    }
    // The accepted links are the even positions among kMaxWaiting + 1 questions, rounded up. With
    // a limit of 4 there would be 5 questions and positions 0, 2 and 4 accepted: (4 + 2) / 2 = 3.
    EXPECT_EQ(added.size(), (LinkConfirmations::kMaxWaiting + 2) / 2);

    // Once the queue is through, a link that came before is asked about again.
    m_linkCallback(QStringLiteral("https://example.com/sub/0"));
    ASSERT_TRUE(
        test::runUntil([&] { return asked.size() == size_t(2 + LinkConfirmations::kMaxWaiting); }));
    // Answers the last question so that its coroutine does not stay suspended.
    asked.back().second.complete(false);
}

// Only the disclaimer of the attach's steps, for a start-up that shows it.
class DisclaimerOnlySteps final : public AttachSteps {
public:
    void updateTray() override {}
    QCoro::Task<void> autoUpdateProfiles() override { co_return; }
    QCoro::Task<void> autoCheckUpdate() override { co_return; }
    void updateAutoLaunch(bool) override {}
    void setWindowVisible(bool) override {}
    QCoro::Task<bool> preferencesAvailable() override { co_return true; }
    QCoro::Task<std::optional<QString>> setDamagedPreferencesAside() override {
        co_return std::nullopt;
    }
    QCoro::Task<void> restoreDamagedPreferences(QString) override { co_return; }
    QCoro::Task<void> deletePreferencesFile() override { co_return; }
    // Turns the disclaimer on; with false here handleDisclaimer would have no prompt to show and
    // the test nothing to wait behind.
    bool legalPromptsEnabled() override { return true; }
    QCoro::Task<void> exit() override { co_return; }
    QCoro::Task<bool> connectCore() override { co_return false; }
    QCoro::Task<void> initCore() override { co_return; }
    QCoro::Task<void> initStatus() override { co_return; }
    void checkPermissions() override {}
};

// In hosted mode start-up goes on after 3 s while the attach may still show the disclaimer, and
// links listen from then on: a link's question waits until the disclaimer has been answered.
TEST_F(RootFixture, ALinksQuestionNeverStandsOverTheDisclaimer) {
    QStringList asked;
    ApplicationRoot& root = makeRoot(newSession(), true, [&](test::FakeRootServices& s) {
        s.on.confirmInstallConfig = [&](QString url) -> QCoro::Task<bool> {
            asked << url;
            co_return false;
        };
    });
    DisclaimerOnlySteps steps;
    // The attach consists of the disclaimer alone, so it stays pending exactly as long as the
    // dialog is unanswered.
    state().setInitApp([&]() { return handleDisclaimer(state().container(), steps); });
    // Kept without awaiting: the test has to move the clock and answer the dialog while the
    // start-up is under way.
    auto starting = root.initializeAfterFirstFrame();
    ASSERT_TRUE(test::runUntil([&] {
        // The 3 s limit runs on the manual clock, so each poll moves it by 100 ms and about thirty
        // polls reach it.
        timers().advance(100ms);
        return root.linksListening();
    }));
    ASSERT_EQ(m_feedback->dialogs.size(), 1u); // the disclaimer, still unanswered
    m_linkCallback(QStringLiteral("https://example.com/sub"));
    // Time for the question to appear if it did not wait for the disclaimer.
    test::runUntil([] { return false; }, 50ms);
    EXPECT_TRUE(asked.isEmpty());

    m_feedback->dialogs[0].answer.complete(std::optional<QVariant>(QVariant(true)));
    ASSERT_TRUE(test::runUntil([&] { return asked.size() == 1; }));
    EXPECT_TRUE(state().container().read(appSettingProvider).disclaimerAccepted);
    // The start-up is finished here, before the steps object it refers to goes out of scope.
    test::await(std::move(starting));
}

// The credential is stored while the panel runs and restored after it has stopped. An unavailable
// service still opens the dashboard and gives a passing notice instead of a prompt, and no sync is
// tried.
TEST_F(RootFixture, APanelThatCannotBeReachedOpensTheDashboardWithTheOfflineNoticeAndNoSync) {
    // The expected notice is compared word for word, so the language is fixed first.
    test::speakChinese();
    m_panel.addUser("user@example.com", {.password = "secret"});
    signInEarlier("user@example.com");
    m_panel.stop();
    ApplicationRoot& root = makeRoot(newSession());
    state().setInitApp([]() -> QCoro::Task<void> { co_return; });
    test::await(root.initializeAfterFirstFrame());
    EXPECT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::unavailable);
    EXPECT_EQ(page(), PageLabel::dashboard);
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("服务端暂时无法通信，已继续使用本地节点")});
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_TRUE(m_syncedUrls.isEmpty());
}

TEST_F(RootFixture, AnActiveAccountOpensTheDashboardAndSyncsItsSubscription) {
    m_panel.addUser("user@example.com", {.password = "secret"});
    signInEarlier("user@example.com");
    ApplicationRoot& root = makeRoot(newSession());
    state().setInitApp([]() -> QCoro::Task<void> { co_return; });
    test::await(root.initializeAfterFirstFrame());
    EXPECT_EQ(page(), PageLabel::dashboard);
    // The start-up does not wait for the sync it begins, so the request may arrive after
    // initializeAfterFirstFrame() has returned.
    ASSERT_TRUE(test::runUntil([this] { return !m_syncedUrls.isEmpty(); }));
    EXPECT_EQ(m_syncedUrls.size(), 1);
    EXPECT_TRUE(m_notices.isEmpty());
    EXPECT_EQ(m_attaches, 1);
}

// --- Orlest service activation ---

class OrlestActivationTest : public RootFixture {
protected:
    // The root with an activation that hands over a new session of the fake panel.
    ApplicationRoot& makeActivatingRoot() {
        ApplicationRoot& root = makeRoot(newSession(), true, [this](test::FakeRootServices& s) {
            s.on.resolveOrlestService =
                [this](OrlestServiceProfile) -> QCoro::Task<OrlestActivation> {
                ++m_resolves;
                // An engaged gate holds the activation in its resolve step until the test
                // completes it. An empty one lets the step finish at once.
                if (m_resolveGate) {
                    co_await *m_resolveGate;
                }
                // The activation describes the fixture's own site, so the session it leads to
                // talks to the same fake panel.
                co_return OrlestActivation{.site = m_runtime->site(),
                                           .resolved = m_runtime->current(),
                                           .discovered = true};
            };
            s.on.applyOrlestService = [this](const OrlestActivation&) {
                // Throws before m_session is replaced, so a failed activation leaves the old
                // session in place and m_applies unchanged.
                if (m_applyFails) {
                    throw StateError("the site cannot be configured");
                }
                m_session = newSession();
                ++m_applies;
            };
            s.on.resetIdentifierSelection = [this]() -> QCoro::Task<void> {
                ++m_resets;
                co_return;
            };
        });
        // Connected after makeRoot(), so changes announced during initState() are not counted. The
        // connection ends with the root, which TearDown destroys while the counter still exists.
        QObject::connect(&root, &ApplicationRoot::gateChanged, [this] { ++m_gateChanges; });
        return root;
    }

    OrlestServiceProfile m_profile{.serviceId = QStringLiteral("svc"),
                                   .apiDomains = {QStringLiteral("api.example")}};
    std::optional<Completer<>> m_resolveGate;
    bool m_applyFails = false;
    int m_resolves = 0;
    int m_applies = 0;
    int m_resets = 0;
    int m_gateChanges = 0;
};

TEST_F(OrlestActivationTest, ASignedInAccountOfTheNewServiceOpensTheDashboardAndSyncs) {
    m_panel.addUser("user@example.com", {.password = "secret"});
    // The stored credential is what makes the activation's new session come up signed in.
    signInEarlier("user@example.com");
    ApplicationRoot& root = makeActivatingRoot();
    const std::shared_ptr<HostedSessionController> before = m_session;
    test::await(root.activateOrlestService(m_profile));
    EXPECT_EQ(m_applies, 1);
    EXPECT_NE(m_session, before) << "the activation prepares a session of its own";
    EXPECT_TRUE(m_session->initialized());
    EXPECT_EQ(page(), PageLabel::dashboard);
    ASSERT_TRUE(test::runUntil([this] { return !m_syncedUrls.isEmpty(); }));
    EXPECT_FALSE(root.activatingOrlestService());
    EXPECT_GE(m_gateChanges, 1) << "the gate hears of the new session";
    EXPECT_TRUE(m_notices.isEmpty());
}

TEST_F(OrlestActivationTest, ASecondRequestWhileOneRunsIsDropped) {
    ApplicationRoot& root = makeActivatingRoot();
    // The gate must exist before the first request, otherwise that request would run past the
    // resolve step before the second one is made.
    m_resolveGate.emplace();
    // A QCoro task starts running when it is called, so the first request is already marked as
    // active when the second arrives.
    auto first = root.activateOrlestService(m_profile);
    auto second = root.activateOrlestService(m_profile);
    // Finishes while the gate is still closed: the second request returns instead of queueing
    // behind the first.
    test::await(second);
    EXPECT_TRUE(root.activatingOrlestService());
    m_resolveGate->complete();
    test::await(first);
    EXPECT_EQ(m_resolves, 1);
    EXPECT_EQ(m_applies, 1);
    EXPECT_EQ(page(), PageLabel::account) << "the new session has no account";
    // Its guest configuration is still on the way: a reply cut off mid-handshake when the session
    // goes would hold the network thread past the end of the program.
    EXPECT_TRUE(test::runUntil([this] { return m_session->guestConfig().has_value(); }));
}

TEST_F(OrlestActivationTest, AFailedActivationResetsTheSelectionAndSaysSoOnce) {
    test::speakChinese();
    ApplicationRoot& root = makeActivatingRoot();
    const PageLabel before = page();
    m_applyFails = true;
    test::await(root.activateOrlestService(m_profile));
    // The failure comes from the apply step, after a successful resolve. The root clears the
    // identifier selection, shows one notice and announces one gate change, while the page stays
    // as it was.
    EXPECT_EQ(m_resets, 1);
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("站点暂时无法连接，请稍后重试")});
    EXPECT_EQ(page(), before);
    EXPECT_FALSE(root.activatingOrlestService());
    EXPECT_EQ(m_gateChanges, 1);
    EXPECT_TRUE(m_syncedUrls.isEmpty());
}

TEST_F(RootFixture, OutsideHostedModeACoreThatNeverConnectsSaysSoAndListensForNoLinks) {
    test::speakChinese();
    ApplicationRoot& root = makeRoot(nullptr, false);
    state().setInitApp([]() -> QCoro::Task<void> {
        // The connect callback reports failure, so the core runtime cannot start and the attach
        // fails. Listening for links and the profile-update timer come after a successful attach,
        // so neither begins.
        co_await initializeCoreRuntime([]() -> QCoro::Task<bool> { co_return false; },
                                       []() -> QCoro::Task<void> { co_return; },
                                       []() -> QCoro::Task<void> { co_return; });
    });
    test::await(root.initializeAfterFirstFrame());
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("客户端初始化失败，请重新启动应用")});
    EXPECT_FALSE(root.linksListening());
    EXPECT_FALSE(root.autoUpdateScheduled());
    EXPECT_FALSE(state().isAttached());
}

TEST_F(RootFixture, OutsideHostedModeProfilesUpdateEveryTwentyMinutesAfterTheLastUpdateEnded) {
    test::FakeRootServices s;
    s.timers = &timers();
    s.on.hostedMode = [] { return false; };
    s.on.attach = []() -> QCoro::Task<void> { co_return; };
    s.on.navigatorReady = [] { return true; };
    int updates = 0;
    Completer<> release;
    s.on.autoUpdateProfiles = [&]() -> QCoro::Task<void> {
        ++updates;
        // Holds the first update open until the test releases it. Later updates find the Completer
        // already completed and finish at once.
        co_await release;
    };
    ApplicationRoot root(state().container(), s.services());
    test::await(root.initializeAfterFirstFrame());
    // Twenty minutes are 1'200'000 ms: one millisecond short of that nothing has run, and the next
    // millisecond starts the update.
    timers().advance(1'199'999ms);
    EXPECT_EQ(updates, 0);
    timers().advance(1ms);
    EXPECT_EQ(updates, 1);
    // The next period starts when the update has finished.
    timers().advance(1'200'000ms);
    EXPECT_EQ(updates, 1);
    release.complete();
    // The next timer is set once the finished update's coroutine has resumed. Advancing the clock
    // before that would miss it.
    test::runUntil([&] { return root.autoUpdateScheduled(); });
    timers().advance(1'200'000ms);
    EXPECT_EQ(updates, 2);
}

TEST_F(RootFixture, ANavigatorThatNeverAppearsStopsStartUpAfterFortyRounds) {
    test::FakeRootServices s;
    s.timers = &timers();
    s.on.hostedMode = [] { return false; };
    int attaches = 0;
    s.on.attach = [&]() -> QCoro::Task<void> {
        ++attaches;
        co_return;
    };
    s.on.navigatorReady = [] { return false; };
    ApplicationRoot root(state().container(), s.services());
    auto run = root.initializeAfterFirstFrame();
    // Forty rounds of 50 ms are 2 s. The clock moves one round at a time so that the wait can set
    // its next timer in between.
    for (int round = 0; round < 40; ++round) {
        timers().advance(50ms);
    }
    test::await(run);
    // The attach comes after the wait for the navigator, so giving up means that it is not even
    // tried.
    EXPECT_EQ(attaches, 0);
    EXPECT_FALSE(root.linksListening());
}

// --- offline lease ---

struct LeaseCase {
    // Becomes part of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    int64_t leaseHours;
    milliseconds expiry;
    milliseconds renewal;
};

class LeaseTimers : public RootFixture, public ::testing::WithParamInterface<LeaseCase> {};

// Renewal waits 6 h with an account, but never half the remaining lease or more.
TEST_P(LeaseTimers, RenewalIsAtMostHalfTheRemainingLease) {
    const LeaseCase& c = GetParam();
    m_panel.addUser("user@example.com", {.password = "secret"});
    auto session = newSession(c.leaseHours);
    ApplicationRoot& root = makeRoot(session);
    // Signing in after the root exists makes the session's own change set the timers; the test
    // does not call the scheduling itself.
    signIn(*session);
    ASSERT_TRUE(session->account());
    EXPECT_EQ(root.leaseExpiryDelay(), c.expiry);
    EXPECT_EQ(root.leaseRenewalDelay(), c.renewal);
}

// A 10 h lease expires after 36'000'000 ms and renews after 6 h, 21'600'000 ms. A 1 h lease is
// shorter than those 6 h and renews after half of it, 1'800'000 ms.
INSTANTIATE_TEST_SUITE_P(
    Root, LeaseTimers,
    ::testing::Values(LeaseCase{"tenHours", 10, milliseconds(36'000'000), milliseconds(21'600'000)},
                      LeaseCase{"oneHour", 1, milliseconds(3'600'000), milliseconds(1'800'000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootFixture, ANotificationThatKeepsTheExpiryKeepsBothTimers) {
    m_panel.addUser("user@example.com", {.password = "secret"});
    auto session = newSession(10);
    ApplicationRoot& root = makeRoot(session);
    signIn(*session);
    timers().advance(60'000ms);
    // Nothing moved the expiry: the timers were set once and run on.
    root.scheduleHostedOfflineLeaseTimers();
    // The reported delay is the one the timer was set with, not the time left, so it is unchanged
    // after a minute.
    EXPECT_EQ(root.leaseRenewalDelay(), milliseconds(21'600'000));
    // 60'000 + 21'540'000 = 21'600'000 ms, the original renewal time. A timer set anew after the
    // first minute would still have a minute to run.
    timers().advance(21'540'000ms);
    EXPECT_FALSE(root.leaseRenewalDelay()) << "the renewal fired at its original time";
}

TEST_F(RootFixture, AnExpiryAlreadyPastEnforcesTheLeaseAtOnceAndSetsNoTimer) {
    m_panel.addUser("user@example.com", {.password = "secret"});
    auto session = newSession(1);
    ApplicationRoot& root = makeRoot(session);
    signIn(*session);
    // The machine slept through the lease: the clock jumps without the timers firing.
    m_wallStart += 2 * 3'600'000;
    root.scheduleHostedOfflineLeaseTimers();
    // Scheduling finds the expiry behind the clock and enforces it in the same call: the session
    // is signed out, neither timer is set and the account page opens.
    EXPECT_TRUE(session->leaseExpired());
    EXPECT_FALSE(session->isAuthenticated());
    EXPECT_FALSE(root.leaseExpiryDelay());
    EXPECT_FALSE(root.leaseRenewalDelay());
    EXPECT_EQ(page(), PageLabel::account);
}

// --- upkeep ---

TEST_F(RootFixture, ASlowSyncWithoutCachedNodesMarksNodesPendingAtTwelveSecondsUntilItEnds) {
    m_panel.addUser("user@example.com", {.password = "secret"});
    signInEarlier("user@example.com");
    auto session = newSession();
    test::await(session->initialize());
    Completer<> finish;
    test::FakeRootServices s;
    s.timers = &timers();
    s.on.hostedMode = [] { return true; };
    s.on.session = [session] { return session; };
    // The sync hangs until the test completes it, which stands for a slow download.
    s.on.syncHostedProfileFromUrl = [&](QString) -> QCoro::Task<void> { co_await finish; };
    ApplicationRoot root(state().container(), s.services());
    ProviderContainer& c = state().container();
    auto sync = root.syncHostedProfile();
    // The loading flag shows that the sync has begun before the clock is moved.
    test::runUntil([&] { return c.read(loadingProvider(LoadingTag::profiles)); });
    EXPECT_TRUE(c.read(loadingProvider(LoadingTag::profiles)));
    // The mark belongs to 12'000 ms: it is absent at 11'999 and set with the next millisecond.
    timers().advance(11'999ms);
    EXPECT_FALSE(c.read(hostedNodeSyncPendingProvider));
    timers().advance(1ms);
    test::runUntil([&] { return c.read(hostedNodeSyncPendingProvider); });
    EXPECT_TRUE(c.read(hostedNodeSyncPendingProvider));
    EXPECT_FALSE(test::await(root.syncHostedProfile())) << "a second sync does not wait";
    finish.complete();
    // The first sync reports success, and its end also clears the pending mark.
    EXPECT_TRUE(test::await(sync));
    EXPECT_FALSE(c.read(hostedNodeSyncPendingProvider));
}

} // namespace
} // namespace app
