/*
 * Takes HostedSessionController through complete sessions against a fake panel: restoring at
 * start, signing in, working offline, refreshing and signing out. The stores belong to the fixture
 * and outlive the controller, so start() followed by initialize() plays an application restart.
 * Time comes from two hand-moved sources, m_now for timestamps and leases and m_timers for time
 * limits, while the delays of the panel pass in real time. Tests read the storage directly beside
 * the controller's state, because a restart depends on what was really stored or deleted. The last
 * tests check the rules that need no panel and the session shared by the whole process.
 */
#include "hosted/session/hosted_session_controller.h"

#include "hosted/hosted_test_storage.h"
#include "hosted/panel/hosted_api_errors.h"
#include "platform/secret_store.h"
#include "support/async.h"
#include "support/chinese_texts.h"
#include "support/fake_v2board_panel.h"
#include "support/manual_timer_source.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

using test::FakeV2BoardPanel;
using test::MemoryHostedValueStorage;

// In milliseconds, the unit of m_now and of the lease times.
constexpr int64_t kHour = 3600 * 1000;
const QString kEmail = QStringLiteral("user@example.com");
const QString kPassword = QStringLiteral("right password");

int unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A secret service that is never there, so that the platform store keeps its file.
class AbsentSecretService : public platform::SecureValueStorage {
public:
    // Each operation fails the same way, so reads, writes and deletions all have to be taken over
    // by the encrypted file.
    std::optional<QString> read(const QString&) override { throw fail(); }
    void write(const QString&, const QString&) override { throw fail(); }
    void remove(const QString&) override { throw fail(); }

private:
    static platform::SecretStoreError fail() {
        return platform::SecretStoreError("no Secret Service");
    }
};

// One panel, one unreachable domain before it, a clock moved by hand and the stores of one
// "installation" that outlive the controllers made over them (a restart is a new controller).
class SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::trustTestCertificateAuthority(); }

    void SetUp() override {
        m_panel.addUser(kEmail.toStdString(), {.password = kPassword.toStdString()});
        m_panel.start();
        m_dead = QStringLiteral("https://127.0.0.1:%1").arg(unusedPort());
        m_api = std::make_shared<V2BoardApi>([this] { return m_panel.baseUrl(); },
                                             [this] {
                                                 return QStringList{m_dead, m_panel.baseUrl()};
                                             },
                                             nullptr, [] { return nullptr; });
    }

    // Disposed before the fixture's members go, since the controller holds callbacks on this
    // fixture and a pointer to m_timers.
    void TearDown() override {
        if (m_session) {
            m_session->dispose();
        }
    }

    // Plays a restart: the old controller is disposed and a new one is built over the same
    // storages. It knows nothing of an earlier session until the test calls initialize().
    std::shared_ptr<HostedSessionController> start() {
        if (m_session) {
            m_session->dispose();
        }
        HostedSessionController::Inputs in;
        in.api = m_api;
        in.currentApiBaseUrl = [this] { return m_panel.baseUrl(); };
        // Both the panel and the dead address are accepted, so a credential stored for either of
        // them counts as belonging here.
        in.isTrustedApiBaseUrl = [this](const QString& url) {
            return url == m_panel.baseUrl() || url == m_dead;
        };
        in.clearDashboardCache = [this]() -> QCoro::Task<void> {
            ++m_dashboardClears;
            co_return;
        };
        // The store objects are new each time; what lasts from one controller to the next is the
        // storage beneath them.
        in.credentialStore = std::make_shared<SecureHostedCredentialStore>(m_credentialStorage);
        in.loginCredentialStore =
            std::make_shared<SecureHostedLoginCredentialStore>(m_loginStorage);
        in.accountSnapshotStore =
            std::make_shared<SecureHostedAccountSnapshotStore>(m_snapshotStorage);
        in.signOutMarker = std::make_shared<FileHostedSignOutMarker>(
            [dir = m_markerDir.path()]() -> QCoro::Task<QString> { co_return dir; });
        // The lease tests count on exactly 24 hours.
        in.offlineLeaseDuration = std::chrono::hours(24);
        // Moving m_now does not fire timers, and advancing m_timers does not change m_now. A test
        // that needs both has to move both.
        in.nowMilliseconds = [this] { return m_now; };
        in.timers = &m_timers;
        m_session = std::make_shared<HostedSessionController>(std::move(in));
        m_session->addListener([this] { ++m_notifications; });
        return m_session;
    }

    bool signIn(const QString& password = kPassword) {
        return test::await(m_session->login(kEmail, password));
    }

    // Reads through a store of its own, past the controller, and so shows what the next start
    // would find.
    std::optional<HostedCredential> storedCredential() {
        return test::await(SecureHostedCredentialStore(m_credentialStorage).read());
    }

    FakeV2BoardPanel m_panel;
    QString m_dead;
    std::shared_ptr<V2BoardApi> m_api;
    // Declared as the interface because some tests put another storage here. They must do so
    // before start(), which hands the current one to the controller.
    std::shared_ptr<HostedValueStorage> m_credentialStorage =
        std::make_shared<MemoryHostedValueStorage>();
    std::shared_ptr<MemoryHostedValueStorage> m_loginStorage =
        std::make_shared<MemoryHostedValueStorage>();
    std::shared_ptr<MemoryHostedValueStorage> m_snapshotStorage =
        std::make_shared<MemoryHostedValueStorage>();
    test::ManualTimerSource m_timers;
    QTemporaryDir m_markerDir;
    int64_t m_now = 1'700'000'000'000;
    int m_dashboardClears = 0;
    int m_notifications = 0;
    std::shared_ptr<HostedSessionController> m_session;
};

TEST_F(SessionTest, AWrongPasswordShowsThePanelsMessageAndStoresNothing) {
    test::speakChinese();
    start();
    test::await(m_session->initialize());
    EXPECT_FALSE(signIn(QStringLiteral("wrong")));
    EXPECT_EQ(m_session->errorMessage(), hosted_messages::wrongCredentials());
    EXPECT_TRUE(m_session->loginCredentialsRejected());
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_FALSE(m_session->busy());
    EXPECT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::unauthenticated);
    // A missing report becomes an empty text, which splits into a single line. The size check then
    // stops the test before a line that is not there is read.
    const QStringList lines = m_session->loginDiagnostics().value_or("").split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], u"登录失败诊断");
    EXPECT_EQ(lines[1], QStringLiteral("编号：") + *m_session->loginFailureReference());
    EXPECT_EQ(lines[3], u"HTTP 状态：500");
    EXPECT_EQ(storedCredential(), std::nullopt);
    EXPECT_TRUE(m_session->savedLoginCredentials().isEmpty());
    // The panel answered 500 to a write: it was sent once, never to the next domain.
    EXPECT_EQ(m_panel.requests("/api/v1/passport/auth/login"), 1);
}

// The credential lives in the platform secret store (the desktop's Secret Service when the test
// session has one, else its encrypted file) and a restarted controller signs in from it.
TEST_F(SessionTest, ASignInIsStoredAndRestoredAfterARestart) {
    QTemporaryDir fallback;
    QTemporaryDir keys;
    std::shared_ptr<platform::SecureValueStorage> service =
        std::getenv("APP_TEST_SECRET_SERVICE") ? std::make_shared<platform::SecretServiceStorage>()
                                               : std::shared_ptr<platform::SecureValueStorage>(
                                                     std::make_shared<AbsentSecretService>());
    m_credentialStorage = std::make_shared<PlatformHostedValueStorage>(
        std::make_shared<platform::PlatformSecureValueStorage>(fallback.path(), keys.path() + "/k",
                                                               service));
    // A real secret service outlives the test process, so a credential left under the same key by
    // an earlier run has to go first.
    test::await(SecureHostedCredentialStore(m_credentialStorage).clear());

    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(m_session->isAuthenticated());
    EXPECT_EQ(m_session->account()->email, kEmail);
    EXPECT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::active);
    const auto stored = storedCredential();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->authData, m_session->authData());
    EXPECT_EQ(stored->apiBaseUrl, m_panel.baseUrl());
    EXPECT_EQ(stored->validatedAtEpochMilliseconds, m_now);
    ASSERT_EQ(m_session->savedLoginCredentials().size(), 1);
    EXPECT_EQ(m_session->savedLoginCredentials()[0].password, kPassword);
    EXPECT_EQ(m_snapshotStorage->values.count(SecureHostedAccountSnapshotStore::kKey), 1u);

    const QString auth = *m_session->authData();
    // An hour passes so that a renewed lease can be told from the one that began at sign-in.
    m_now += kHour;
    start();
    // Building the controller restores nothing; only initialize() reads the stored credential and
    // checks it with the panel.
    EXPECT_FALSE(m_session->isAuthenticated());
    test::await(m_session->initialize());
    EXPECT_TRUE(m_session->initialized());
    EXPECT_TRUE(m_session->isAuthenticated());
    EXPECT_EQ(m_session->authData(), auth);
    EXPECT_EQ(m_session->account()->email, kEmail);
    EXPECT_EQ(m_session->offlineLeaseStartedAt(), m_now); // renewed by the restore
    EXPECT_EQ(m_session->savedLoginCredentials().size(), 1);
    EXPECT_FALSE(m_session->busy());

    // Also empties the desktop's secret store when the test runs against it.
    test::await(m_session->logout());
    EXPECT_EQ(storedCredential(), std::nullopt);
}

// A restart without the panel cannot load the account, but the plan the device last saw is kept
// for the account surfaces; a sign-out forgets it.
TEST_F(SessionTest, ARestartWithoutThePanelKeepsTheLastKnownPlan) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(m_session->subscription().has_value());
    const QString plan = m_session->subscription()->planName;
    ASSERT_FALSE(plan.isEmpty());

    m_panel.stop();
    start();
    test::await(m_session->initialize());
    EXPECT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::unavailable);
    // The current subscription stays empty because the panel did not confirm it. The last known
    // one comes from the stored snapshot and is kept apart from it.
    EXPECT_FALSE(m_session->subscription().has_value());
    ASSERT_TRUE(m_session->lastKnownSubscription().has_value());
    EXPECT_EQ(m_session->lastKnownSubscription()->planName, plan);

    test::await(m_session->logout());
    EXPECT_FALSE(m_session->lastKnownSubscription().has_value());
    // Another start shows that the sign-out removed the plan from the storage too, and not just
    // from the controller's memory.
    start();
    test::await(m_session->initialize());
    EXPECT_FALSE(m_session->lastKnownSubscription().has_value());
}

TEST_F(SessionTest, TheOfflineLeaseKeepsTheServiceWhileThePanelIsDownAndThenEnds) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    const int64_t signedInAt = m_now;

    m_panel.stop();
    // 23 of the 24 hours are gone, so the restored session may still use the service although the
    // panel does not answer.
    m_now += 23 * kHour;
    start();
    test::await(m_session->initialize());
    EXPECT_TRUE(m_session->isAuthenticated());
    EXPECT_TRUE(m_session->errorMessage().has_value());
    EXPECT_EQ(m_session->serviceAccessStatus(), HostedServiceAccessStatus::unavailable);
    EXPECT_TRUE(m_session->canUseService());
    // The lease runs from the last time the panel confirmed the credential. A restart without the
    // panel does not extend it.
    EXPECT_EQ(m_session->offlineLeaseExpiresAt(), signedInAt + 24 * kHour);

    // One millisecond before the end the lease still holds. The next step reaches the end itself,
    // where the session closes and the stored credential is deleted.
    m_now = signedInAt + 24 * kHour - 1;
    EXPECT_TRUE(m_session->enforceOfflineLease());
    m_now += 1; // exactly at the end: the lease is over
    EXPECT_FALSE(m_session->enforceOfflineLease());
    EXPECT_TRUE(m_session->leaseExpired());
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_FALSE(m_session->canUseService());
    EXPECT_EQ(storedCredential(), std::nullopt);
}

TEST_F(SessionTest, ARestoreAfterTheLeaseWithThePanelDownEndsTheSession) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    m_panel.stop();
    // 25 hours exceed the lease, so initialize() itself has to end the session, without a separate
    // call to enforceOfflineLease().
    m_now += 25 * kHour;
    start();
    test::await(m_session->initialize());
    EXPECT_TRUE(m_session->leaseExpired());
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_EQ(storedCredential(), std::nullopt);
}

// An expiry too large to count in milliseconds (a panel's saturated "never") has not passed.
TEST_F(SessionTest, AnExpiryFarBeyondAnyClockIsNotPassed) {
    const struct {
        int64_t expiredAt;
        HostedServiceAccessStatus status;
    } cases[] = {
        {std::numeric_limits<int64_t>::max(), HostedServiceAccessStatus::active},
        {std::numeric_limits<int64_t>::max() / 1000 + 1, HostedServiceAccessStatus::active},
        {m_now / 1000 + 3600, HostedServiceAccessStatus::active},
        {m_now / 1000 - 1, HostedServiceAccessStatus::expired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiredAt);
        m_panel.addUser(kEmail.toStdString(),
                        {.password = kPassword.toStdString(), .expiredAt = c.expiredAt});
        // From the second case on, initialize() finds the sign-in of the case before. The new
        // sign-in then reads the account again with the changed expiry.
        start();
        test::await(m_session->initialize());
        ASSERT_TRUE(signIn());
        EXPECT_EQ(m_session->serviceAccessStatus(), c.status);
    }
}

TEST_F(SessionTest, SignOutClearsEveryStoreButTheRememberedLogins) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(test::await(m_session->createTicket(1, QStringLiteral("m"), QStringLiteral("s"))));
    EXPECT_EQ(m_session->tickets().size(), 1);
    // Taken before the sign-out, so that only the clearing done by the sign-out is counted.
    const int clears = m_dashboardClears;
    test::await(m_session->logout());
    // The panel has dropped its token too, so the sign-out was not merely local.
    EXPECT_EQ(m_panel.activeTokens(), 0u);
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_TRUE(m_session->tickets().isEmpty());
    EXPECT_FALSE(m_session->account().has_value());
    EXPECT_EQ(storedCredential(), std::nullopt);
    EXPECT_EQ(m_snapshotStorage->values.count(SecureHostedAccountSnapshotStore::kKey), 0u);
    EXPECT_EQ(m_dashboardClears, clears + 1);
    EXPECT_EQ(m_session->savedLoginCredentials().size(), 1);
    EXPECT_EQ(m_loginStorage->values.count(SecureHostedLoginCredentialStore::kKey), 1u);
}

// A store that fails does not leave the rest of the session behind, and the failure is reported.
TEST_F(SessionTest, ClearingTheSessionIsCompleteWhenTheCredentialStoreFails) {
    // Kept under its own type because failWrites is not reachable through the interface that
    // m_credentialStorage has.
    auto credentials = std::make_shared<MemoryHostedValueStorage>();
    m_credentialStorage = credentials;
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    // Set only after the sign-in, so the credential is really stored and it is the deletion that
    // fails.
    credentials->failWrites = true;
    const int notifications = m_notifications;
    // The failure is thrown only once the rest has been cleared: account, snapshot and dashboard
    // cache are gone, and the listeners have been told.
    EXPECT_THROW(test::await(m_session->logout()), platform::SecretStoreError);
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_FALSE(m_session->account().has_value());
    EXPECT_EQ(m_snapshotStorage->values.count(SecureHostedAccountSnapshotStore::kKey), 0u);
    EXPECT_EQ(m_dashboardClears, 1);
    EXPECT_GT(m_notifications, notifications);
}

// The credential lives in the platform store's fallback file (no Secret Service). The sign-out
// happens while that file cannot be opened (its key is away): the failure is reported, and the
// next start restores nothing and deletes the credential once the file opens again, instead of
// bringing back the session the user ended. A later sign-in is restored as usual.
TEST_F(SessionTest, ASignOutThatCannotDeleteTheCredentialIsNeverUndoneByARestart) {
    QTemporaryDir fallback;
    QTemporaryDir keys;
    const QString keyDirectory = keys.filePath(QStringLiteral("k"));
    m_credentialStorage = std::make_shared<PlatformHostedValueStorage>(
        std::make_shared<platform::PlatformSecureValueStorage>(
            fallback.path(), keyDirectory, std::make_shared<AbsentSecretService>()));
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(storedCredential());

    const QString keyFile = keyDirectory + u'/' + platform::EncryptedFileStorage::keyFileName();
    const QString keyAway = keys.filePath(QStringLiteral("away"));
    // Without its key the encrypted file can be neither read nor changed, so the sign-out cannot
    // delete the credential in it.
    ASSERT_TRUE(QFile::rename(keyFile, keyAway));
    EXPECT_THROW(test::await(m_session->logout()), platform::SecretStoreError);
    EXPECT_FALSE(m_session->isAuthenticated());
    QFile::remove(keyFile); // a key the failed calls may have made meanwhile
    ASSERT_TRUE(QFile::rename(keyAway, keyFile));
    ASSERT_TRUE(storedCredential()); // still there: the deletion failed

    // This start finds the marker that the failed sign-out left behind. It deletes the credential
    // instead of restoring it and then removes the marker, since a marker that stayed would block
    // later sessions as well.
    start();
    test::await(m_session->initialize());
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_EQ(storedCredential(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(m_markerDir.filePath(FileHostedSignOutMarker::kFileName)));

    // Shows that the marker has no lasting effect: a new sign-in survives the next restart.
    ASSERT_TRUE(signIn());
    start();
    test::await(m_session->initialize());
    EXPECT_TRUE(m_session->isAuthenticated());
}

// A sign-in while the restore's account refresh is still in flight (the restore gave up at its
// time limit) validates its own credential: it ends with the account fetched, not quietly
// without it.
TEST_F(SessionTest, ASignInDuringARestoresRefreshFetchesItsOwnAccount) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    m_panel.setDelay("/api/v1/user/info", std::chrono::milliseconds(600));
    // The sign-in has already asked for the account, so the wait below needs this count to
    // recognise the request made by the restore.
    const int before = m_panel.requests("/api/v1/user/info");
    start();
    auto restoring = m_session->initialize();
    ASSERT_TRUE(test::runUntil([&] { return m_panel.requests("/api/v1/user/info") > before; }));
    // The restore's time limit runs on m_timers, so 21 seconds pass at once while the panel still
    // holds back its answer for 600 real milliseconds. initialize() can then end with the request
    // still open.
    m_timers.advance(std::chrono::seconds(21));
    test::await(std::move(restoring));
    EXPECT_FALSE(m_session->busy());

    ASSERT_TRUE(signIn());
    ASSERT_TRUE(m_session->account().has_value());
    EXPECT_EQ(m_session->account()->email, kEmail);
    EXPECT_TRUE(m_session->subscription().has_value());
}

// The panel refusing the credential signs the session out by itself; a store that cannot be
// cleared then is marked, and the operation still ends as it should.
TEST_F(SessionTest, ASignOutByThePanelWithAFailingStoreStillEndsTheOperation) {
    auto credentials = std::make_shared<MemoryHostedValueStorage>();
    m_credentialStorage = credentials;
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    credentials->failWrites = true;
    m_panel.setOverride("/api/v1/user/ticket/fetch",
                        FakeV2BoardPanel::Override{403, R"({"message":"expired"})"});
    // The operation reports failure through its result and does not throw, unlike logout(),
    // although the store could not be cleared. The marker file lets the next start finish the
    // deletion.
    EXPECT_FALSE(test::await(m_session->refreshTickets()));
    EXPECT_FALSE(m_session->ticketsBusy());
    EXPECT_FALSE(m_session->isAuthenticated());
    EXPECT_TRUE(QFileInfo::exists(m_markerDir.filePath(FileHostedSignOutMarker::kFileName)));
}

TEST_F(SessionTest, AListAnswerAfterASignOutIsDropped) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    // Created past the controller, so the panel's list holds a ticket that the controller does not
    // know. Without it, an empty list at the end would prove nothing.
    test::await(m_api->createTicket(*m_session->authData(), 1, "m", "s"));
    m_panel.setDelay("/api/v1/user/ticket/fetch", std::chrono::milliseconds(300));
    auto refreshing = m_session->refreshTickets();
    // The sign-out ends while the list is still held back. The answer arrives afterwards and must
    // neither fill the list nor leave an error or a busy flag.
    test::await(m_session->logout());
    test::await(refreshing);
    EXPECT_TRUE(m_session->tickets().isEmpty());
    EXPECT_FALSE(m_session->ticketsErrorMessage().has_value());
    EXPECT_FALSE(m_session->ticketsBusy());
}

TEST_F(SessionTest, AListAnswerAfterTheSessionWentTouchesNothing) {
    // A quit while a list is still loading: the answer comes after the controller has gone.
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    m_panel.setDelay("/api/v1/user/ticket/fetch", std::chrono::milliseconds(300));
    auto refreshing = m_session->refreshTickets();
    m_session->dispose();
    // Gives up the fixture's reference while the request is still open. The waiting task must end
    // with false without using the controller's state, and TearDown then has nothing left to
    // dispose.
    m_session.reset();
    EXPECT_FALSE(test::await(refreshing));
}

TEST_F(SessionTest, ARefreshNeverReleasesTheBusyFlagOfASignIn) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    // The delay must be longer than the refresh below takes, since the sign-in has to be still
    // waiting when the refresh ends.
    m_panel.setDelay("/api/v1/passport/auth/login", std::chrono::milliseconds(3000));
    auto signingIn = m_session->login(kEmail, kPassword);
    ASSERT_TRUE(m_session->busy());
    EXPECT_FALSE(test::await(m_session->login(kEmail, kPassword))); // refused while busy
    test::await(m_session->refresh());
    // The refresh finished first but did not set the flag, so it may not clear it. Otherwise a
    // second sign-in could start beside the one that is running.
    EXPECT_TRUE(m_session->busy());
    EXPECT_TRUE(test::await(signingIn));
    EXPECT_FALSE(m_session->busy());
}

TEST_F(SessionTest, AValidationThatFailsOnTheServerStillSignsInOnAFreshLease) {
    start();
    test::await(m_session->initialize());
    // The login itself succeeds and only the two reads after it fail. A 502 says nothing about the
    // credential, so the sign-in stands without an account, and its lease starts now.
    m_panel.setOverride("/api/v1/user/info", FakeV2BoardPanel::Override{502, "", "text/plain"});
    m_panel.setOverride("/api/v1/user/getSubscribe",
                        FakeV2BoardPanel::Override{502, "", "text/plain"});
    EXPECT_TRUE(signIn());
    EXPECT_TRUE(m_session->isAuthenticated());
    EXPECT_FALSE(m_session->account().has_value());
    EXPECT_EQ(m_session->offlineLeaseStartedAt(), m_now);
    EXPECT_TRUE(storedCredential().has_value());
    EXPECT_EQ(m_session->savedLoginCredentials().size(), 1);
}

TEST_F(SessionTest, ConcurrentSubscriptionUrlCallsShareOneRequest) {
    start();
    test::await(m_session->initialize());
    ASSERT_TRUE(signIn());
    // The sign-in may have read the subscription already, so just the requests after this point
    // are counted.
    const int before = m_panel.requests("/api/v1/user/getSubscribe");
    auto first = m_session->useFreshSubscriptionUrl(
        [](QString url) -> QCoro::Task<QString> { co_return url; });
    // Called before the first one is awaited, so it joins that request. The URL is shared, but
    // each caller's function runs on it separately, which is why only this result ends in "#2".
    auto second = m_session->useFreshSubscriptionUrl(
        [](QString url) -> QCoro::Task<QString> { co_return url + "#2"; });
    EXPECT_EQ(test::await(first), u"https://sub.panel.example/s?token=sub-token");
    EXPECT_EQ(test::await(second), u"https://sub.panel.example/s?token=sub-token#2");
    EXPECT_EQ(m_panel.requests("/api/v1/user/getSubscribe"), before + 1);
}

TEST(SessionRules, CredentialShapeAndTheLoginTexts) {
    test::speakChinese();
    // Only the inputs these rules use are filled in. The session is never initialised, so no panel
    // and no credential store are needed.
    HostedSessionController::Inputs in;
    int64_t now = 1'000'000'000;
    in.nowMilliseconds = [&now] { return now; };
    in.offlineLeaseDuration = std::chrono::hours(1);
    in.accountSnapshotStore = std::make_shared<SecureHostedAccountSnapshotStore>(
        std::make_shared<MemoryHostedValueStorage>());
    HostedSessionController session(in);
    struct Case {
        HostedCredential credential;
        bool valid;
    };
    // A validation time may lie up to 300,000 ms, five minutes, ahead of the clock, and one
    // millisecond more is refused, as is a negative time. The credential may have 16,384
    // characters. The address must be https, without user name, query or fragment.
    const Case cases[] = {
        {{"https://api.example", "a", 0}, true},
        {{"https://api.example", "a", now + 300000}, true},
        {{"https://api.example", "a", now + 300001}, false},
        {{"https://api.example", "a", -1}, false},
        {{"https://api.example", QString(16384, 'a'), 1}, true},
        {{"https://api.example", QString(16385, 'a'), 1}, false},
        {{"http://api.example", "a", 1}, false},
        {{"https://u@api.example", "a", 1}, false},
        {{"https://api.example?x=1", "a", 1}, false},
        {{"https://api.example#f", "a", 1}, false},
        {{" ", "a", 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(session.isCredentialShapeValid(c.credential), c.valid)
            << c.credential.apiBaseUrl.toStdString() << " "
            << c.credential.validatedAtEpochMilliseconds;
    }
    const auto error = [](const char* message, std::optional<int> status = std::nullopt) {
        return std::make_exception_ptr(HostedApiException(QString::fromUtf8(message), status));
    };
    using S = HostedSessionController;
    EXPECT_EQ(S::loginErrorMessage(error("Incorrect Email or Password")), u"邮箱或密码错误");
    EXPECT_EQ(S::loginErrorMessage(error("user not found")), u"账号未注册");
    EXPECT_EQ(S::loginErrorMessage(error("the password is wrong")), u"密码错误");
    EXPECT_TRUE(S::isLoginCredentialsError(error("whatever", 403)));
    // The text outranks the status: 403 with an unknown message counts as wrong credentials, but a
    // ban does not.
    EXPECT_FALSE(S::isLoginCredentialsError(error("Account is banned", 403)));
    EXPECT_EQ(S::messageFor(error("account is banned")), u"该账户已被停止使用");
    // A server error or a failed connection may pass, so the sign-in can stand; a 400 may not.
    // Without a status, the connection failure is recognised by its text.
    EXPECT_TRUE(S::isTransientLoginValidationError(error("x", 502)));
    EXPECT_FALSE(S::isTransientLoginValidationError(error("x", 400)));
    EXPECT_TRUE(S::isTransientLoginValidationError(error("无法连接服务，请检查网络后重试。")));
    // The reference is written in base 36: 36 * 36 + 35 has the digits 1, 0 and 35, which gives
    // "10Z".
    EXPECT_EQ(S::loginFailureReferenceAt(36 * 36 + 35), u"AUTH-10Z");
    EXPECT_EQ(toString(HostedServiceAccessStatus::noPlan), u"HostedServiceAccessStatus.noPlan");
    // A lease of no length is refused when the controller is built.
    in.offlineLeaseDuration = std::chrono::milliseconds(0);
    EXPECT_THROW(HostedSessionController{in}, ArgumentError);
}

TEST(SessionRules, TheProcessWideSessionIsReplacedAndTheOldOneDisposed) {
    // The session is shared by the whole process, so this holds only while nothing that ran
    // earlier in it has prepared one.
    EXPECT_THROW(hostedSession(), StateError);
    HostedSessionController::Inputs in;
    in.offlineLeaseDuration = std::chrono::hours(24);
    in.accountSnapshotStore = std::make_shared<SecureHostedAccountSnapshotStore>(
        std::make_shared<MemoryHostedValueStorage>());
    const auto first = prepareHostedSession(in);
    int heard = 0;
    first->addListener([&heard] { ++heard; });
    const auto second = prepareHostedSession(in);
    EXPECT_EQ(hostedSession(), second);
    // The test still holds the first session, so the object exists and can be called even though
    // it was disposed when the second one took its place.
    first->setExternalErrorMessage(QStringLiteral("discovery failed"));
    EXPECT_EQ(heard, 0); // a disposed session tells nobody
}

} // namespace
} // namespace app
