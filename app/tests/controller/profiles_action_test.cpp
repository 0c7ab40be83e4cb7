/*
 * Drives the profile actions against real local servers: adding by link or file, deleting,
 * updating, choosing a proxy, and syncing the hosted account's subscription. The first fixture
 * serves a small configuration and counts its downloads; the second builds on it with a fake panel
 * over TLS. Profiles, the current id and flags are read back from the provider container, while a
 * recording lifecycle notes applies and start or stop requests without carrying them out. Actions
 * that hold a loading indicator are awaited while the test clock ticks, since they would otherwise
 * wait on a clock that stands still.
 */
#include "action_fixture.h"
#include "controller/action_commands.h"
#include "controller/profiles_action.h"
#include "fake_profiles_window.h"
#include "hosted/site/hosted_config_runtime.h"
#include "models/services.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "support/fake_v2board_panel.h"
#include "support/local_http_server.h"
#include "support/log_lines.h"

#include <QFile>
#include <atomic>

namespace app::test {
namespace {

class ProfilesActionTest : public ActionFixture {
protected:
    // The base fixture comes first because the container and paths used below belong to it. The
    // route is registered before the server starts, and the action is read last.
    void SetUp() override {
        ActionFixture::SetUp();
        useClientModelServices();
        m_server.routes().Get("/sub", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content("proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
                            "proxy-groups:\n  - {name: P, type: select, proxies: [a]}\n"
                            "rules: [\"MATCH,P\"]\n",
                            "text/yaml");
        });
        m_server.start();
        action = container().read(profilesActionProvider);
    }
    void TearDown() override {
        // The server goes first, because its handler captures this and counts into a member.
        m_server.stop();
        // The services are process-wide, so they are put back to their empty state for the next
        // test.
        modelServices() = ModelServices{};
        ActionFixture::TearDown();
    }

    QString subscription() const { return QString::fromStdString(m_server.url("/sub")); }
    std::vector<Profile> profiles() { return container().read(profilesProvider); }
    std::optional<int64_t> currentId() { return container().read(currentProfileIdProvider); }
    // Adds through the add page's road with the loading indicator's second on the clock.
    void add(const QString& url) { awaitTicking(action->addProfileFormURL(url)); }

    LocalHttpServer m_server;
    // Atomic because the server's handler runs on another thread than the test that reads it.
    std::atomic<int> downloads{0};
    InstalledProfilesWindow window;
    // This and the next member refer into window, so window has to be declared before them.
    std::optional<QString>& pickedFile = window->pickedFile;
    int& poppedToRoot = window->poppedToRoot;
    std::shared_ptr<ProfilesAction> action;
};

TEST_F(ProfilesActionTest, TheFirstAddedProfileBecomesCurrentAndLaterOnesDoNot) {
    add(subscription());
    ASSERT_EQ(profiles().size(), 1u);
    const int64_t first = profiles()[0].id;
    // With no current profile, the first one added is selected. The page also changes to the
    // profiles and the add page is closed.
    EXPECT_EQ(currentId(), first);
    EXPECT_EQ(container().read(currentPageLabelProvider), PageLabel::profiles);
    EXPECT_EQ(poppedToRoot, 1);
    // The configuration is stored in a file named after the profile's id, not after its label or
    // link.
    EXPECT_TRUE(QFile::exists(await(m_paths->getProfilePath(QString::number(first)))));

    add(subscription());
    // The same link added again makes a second profile and is not merged with the first. The
    // current profile stays as it was.
    EXPECT_EQ(profiles().size(), 2u);
    EXPECT_EQ(currentId(), first);
    EXPECT_EQ(downloads.load(), 2);
}

TEST_F(ProfilesActionTest, OnlyHttpAndHttpsLinksAreDownloaded) {
    for (const QString& url :
         {QStringLiteral("file:///etc/passwd"), QStringLiteral("qrc:/assets/brand/config.json"),
          QStringLiteral("ftp://127.0.0.1/sub"), QStringLiteral("http:///nohost")}) {
        // Dialogs pile up over the loop, so each link is checked for adding exactly one.
        const size_t before = m_feedback->messages.size();
        add(url);
        ASSERT_EQ(m_feedback->messages.size(), before + 1) << url.toStdString();
        EXPECT_EQ(m_feedback->messages.back().request.title, QStringLiteral("Add Profile"));
    }
    // The refusal is the error of the run (the dialog shows its user-facing form).
    EXPECT_TRUE(logged("Add Profile ===> FormatError: Please input a valid profile URL"));
    {}
    EXPECT_TRUE(profiles().empty());
    EXPECT_EQ(currentId(), std::nullopt);
    // The links are refused before any request is made, so the server has seen nothing.
    EXPECT_EQ(downloads.load(), 0);
}

TEST_F(ProfilesActionTest, AnUnreadablePickedFileGetsTheAddProfileDialogAndAReadableOneIsAdded) {
    // The path is handed over by the picker, but no file exists there, so reading it fails after
    // the choice.
    pickedFile = at("missing.yaml");
    awaitTicking(action->addProfileFormFile());
    ASSERT_EQ(m_feedback->messages.size(), 1u);
    EXPECT_EQ(m_feedback->messages[0].request.title, QStringLiteral("Add Profile"));
    EXPECT_TRUE(profiles().empty());

    pickedFile = at("mine.yaml");
    put(*pickedFile, "proxies: []\nproxy-groups: []\nrules: []\n");
    awaitTicking(action->addProfileFormFile());
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles()[0].label, QStringLiteral("mine.yaml"));
    // A profile from a file is named after the file and has no link, which is also why the
    // automatic update passes it by.
    EXPECT_TRUE(profiles()[0].url.isEmpty());

    // Cancelling the picker adds nothing and shows nothing.
    pickedFile.reset();
    awaitTicking(action->addProfileFormFile());
    EXPECT_EQ(profiles().size(), 1u);
    EXPECT_EQ(m_feedback->messages.size(), 1u);
}

TEST_F(ProfilesActionTest, DeletingTheCurrentPicksTheFirstLeftAndDeletingTheLastStopsTheRuntime) {
    add(subscription());
    add(subscription());
    const int64_t first = currentId().value();
    // Finds the other profile without relying on the order of the list.
    const int64_t second = profiles()[0].id == first ? profiles()[1].id : profiles()[0].id;
    // The path is asked for before the deletion, while the profile still exists.
    const QString firstFile = await(m_paths->getProfilePath(QString::number(first)));
    // Starts the runtime first, which records the one true that the checks below expect.
    await(m_lifecycle.updateStatus(true, false, {}));

    await(action->deleteProfile(first));
    EXPECT_EQ(currentId(), second);
    // The file is removed by a deleteFile call that may come after deleteProfile has returned, so
    // the test waits for the call and then looks at the disk.
    ASSERT_TRUE(runUntil([&] { return m_handler->count(ActionMethod::deleteFile) == 1; }));
    EXPECT_FALSE(QFile::exists(firstFile));
    // Another profile has taken over, so no stop has been requested.
    EXPECT_EQ(m_lifecycle.statusRequests, std::vector<bool>{true});

    await(action->deleteProfile(second));
    EXPECT_EQ(currentId(), std::nullopt);
    EXPECT_TRUE(profiles().empty());
    // With no profile left there is nothing to run, and a request for false follows the earlier
    // true.
    ASSERT_TRUE(runUntil([&] { return m_lifecycle.statusRequests.size() == 2; }));
    EXPECT_EQ(m_lifecycle.statusRequests, (std::vector<bool>{true, false}));
    ASSERT_TRUE(runUntil([&] { return m_handler->count(ActionMethod::deleteFile) == 2; }));
}

TEST_F(ProfilesActionTest, AutoUpdateTakesOnlyDueProfilesWithALinkAndNothingInHostedMode) {
    // The clock's base is in microseconds, so dividing by 1000 gives the milliseconds Qt expects.
    // The dates below are set relative to the test clock, not to the real time.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(ClockedContainer::kBase / 1000);
    Profile local = Profile::normal(QStringLiteral("local"));
    Profile fresh = Profile::normal(QStringLiteral("fresh"), subscription());
    // Sixty seconds old is not due yet, while two days old is. A profile with a link but no date
    // at all counts as due.
    fresh.lastUpdateDate = now.addSecs(-60);
    Profile due = Profile::normal(QStringLiteral("due"), subscription());
    due.lastUpdateDate = now.addDays(-2);
    Profile never = Profile::normal(QStringLiteral("never"), subscription());
    Profile off = Profile::normal(QStringLiteral("off"), subscription());
    off.autoUpdate = false;
    for (const Profile& p : {local, fresh, due, never, off}) {
        await(container().notifier(profilesProvider)->putAwaited(p));
    }
    {
        HostedSiteConfig::Values values;
        values.enabled = true;
        // Hosted mode is switched on for a single call and off again, so the same five profiles
        // serve both halves of the test.
        hostedConfig().configure(HostedSiteConfig(values));
        await(action->autoUpdateProfiles());
        hostedConfig().configure(HostedSiteConfig());
    }
    EXPECT_EQ(downloads.load(), 0);
    await(action->autoUpdateProfiles());
    // Two of five: due and never. The others are left out for having no link, for being too recent
    // and for having automatic updates off.
    EXPECT_EQ(downloads.load(), 2);
    for (const Profile& p : profiles()) {
        const bool updated = p.id == due.id || p.id == never.id;
        const Profile& before = p.id == fresh.id ? fresh : p.id == due.id ? due : p;
        if (updated) {
            EXPECT_NE(p.lastUpdateDate, p.id == due.id ? due.lastUpdateDate : never.lastUpdateDate)
                << p.label.toStdString();
        } else {
            EXPECT_EQ(p.lastUpdateDate, before.lastUpdateDate) << p.label.toStdString();
        }
    }
    // None of them is current: nothing is applied.
    EXPECT_EQ(m_lifecycle.debouncedApplies, 0);
}

TEST_F(ProfilesActionTest, UpdatingTheCurrentProfileAppliesItAfterAQuietTimeAndClearsItsFlag) {
    // The first profile added becomes current, which is what makes the update below lead to an
    // apply.
    add(subscription());
    const Profile current = profiles()[0];
    await(action->updateProfile(current, true));
    // One apply is requested, and through the debounced road, so several updates in a row can
    // share it.
    EXPECT_EQ(m_lifecycle.debouncedApplies, 1);
    EXPECT_FALSE(container().read(isUpdatingProvider(current.updatingKey())));
    // A failed download passes on and still clears the flag.
    Profile broken = current;
    // The server has no such route, so the download fails although the profile is otherwise the
    // same.
    broken.url = QString::fromStdString(m_server.url("/none"));
    // Unlike the add actions, which show a dialog, updateProfile lets the error through, so its
    // caller has to handle it.
    EXPECT_ANY_THROW(await(action->updateProfile(broken, true)));
    EXPECT_FALSE(container().read(isUpdatingProvider(current.updatingKey())));
}

TEST_F(ProfilesActionTest, SelectingTheSameProxyAgainWritesNothing) {
    Profile profile = Profile::normal(QStringLiteral("p"));
    profile.selectedMap = {{"P", "a"}};
    useProfile(profile);
    int changes = 0;
    auto watch = container().listen(profilesProvider, [&](const auto&, const auto&) { ++changes; });
    // "a" is already chosen for group P, so the list is not written and its listeners stay quiet.
    // Choosing "b" notifies them once.
    action->updateCurrentSelectedMap("P", "a");
    EXPECT_EQ(changes, 0);
    action->updateCurrentSelectedMap("P", "b");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(container().read(currentProfileProvider)->selectedMap.value("P"),
              QStringLiteral("b"));
}

// --- the hosted subscription ---

// The account's subscription is an https link on a host the test does not resolve; the hosted
// site trusts the fake panel as its API base, so the client's own downloader takes the link's
// path and query there, over TLS signed by the test CA.
class HostedSyncTest : public ProfilesActionTest {
protected:
    void SetUp() override {
        ProfilesActionTest::SetUp();
        // The panel's certificate is signed by the test authority, so the trust has to be in place
        // before the client connects.
        trustTestCertificateAuthority();
        panel.setSubscription("t1", subscriptionYaml(false));
        panel.start();
        HostedSiteConfig::Values site;
        // Makes the fake panel the site's API base, the host to which the subscription request is
        // sent.
        site.fallbackApi = panel.baseUrl();
        hostedConfig().configure(HostedSiteConfig(site));
        // Start-up work is replaced by a coroutine that does nothing, so a sync cannot set it off.
        globalState().setInitApp([]() -> QCoro::Task<void> { co_return; });
        // The recording lifecycle applies nothing; the core counts as holding a configuration.
        globalState().setLastAppliedConfigMd5(QStringLiteral("applied"));
        runConfig(QStringLiteral("proxies:\n"
                                 "  - {name: a, type: socks5, server: 127.0.0.1, port: %1}\n"
                                 "proxy-groups:\n  - {name: P, type: select, proxies: [a]}\n")
                      .arg(listener()));
    }
    void TearDown() override {
        // The process-wide hosted configuration points at the panel, so it is reset before the
        // panel stops, and the base fixture is torn down last.
        hostedConfig().configure(HostedSiteConfig());
        panel.stop();
        ProfilesActionTest::TearDown();
    }

    // A small configuration whose server is a loopback listener; changed, with a comment more.
    std::string subscriptionYaml(bool changed) {
        // The extra line is a YAML comment: the bytes of the file change and the configuration
        // does not, so comparing files shows which version is on disk.
        return std::string(changed ? "# changed\n" : "") +
               "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: " +
               std::to_string(listener()) +
               "}\n"
               "proxy-groups:\n  - {name: P, type: select, proxies: [a]}\n"
               "rules: [\"MATCH,P\"]\n";
    }
    int panelDownloads() const { return panel.requests(FakeV2BoardPanel::kSubscribePath); }
    std::string askedParam(const std::string& name) const {
        const auto params = panel.lastParams(FakeV2BoardPanel::kSubscribePath);
        const auto it = params.find(name);
        // A parameter that was not sent reads as an empty string.
        return it == params.end() ? std::string() : it->second;
    }

    Profile sync() { return awaitTicking(action->syncHostedProfile(kName, kLink)); }

    // Every profile's file as the user would read it; "-" for a missing one.
    std::map<int64_t, QByteArray> files() {
        std::map<int64_t, QByteArray> contents;
        for (const Profile& profile : profiles()) {
            const QString path = await(profile.getFile(false));
            // The marker keeps a missing file apart from an empty one, so a restored profile
            // without its file would be noticed.
            contents[profile.id] = QFile::exists(path) ? await(m_files->readPath(path)) : "-";
        }
        return contents;
    }

    // The records as the database keeps them: by id, update times to the second, the list's
    // own order keys (a replaced list numbers its entries) left out.
    static std::map<int64_t, std::string> stored(std::vector<Profile> list) {
        std::map<int64_t, std::string> records;
        for (Profile& profile : list) {
            // The list came in by value, so the records can be changed here without touching the
            // caller's.
            profile.order.reset();
            if (profile.lastUpdateDate) {
                // Drops the part below a second, for example 12.345 s to 12 s, so a record read
                // back from the database equals the one held in memory.
                profile.lastUpdateDate = QDateTime::fromSecsSinceEpoch(
                    profile.lastUpdateDate->toSecsSinceEpoch(), profile.lastUpdateDate->timeSpec());
            }
            // Compared as JSON text, so a field that toJson writes is covered without being named
            // here.
            records[profile.id] = toJson(profile).dump();
        }
        return records;
    }

    const QString kName = QStringLiteral("Lumeri");
    // The token is the one the panel's subscription is registered under in SetUp.
    const QString kLink = QStringLiteral("https://sub.panel.test/api/v1/client/subscribe?token=t1");
    FakeV2BoardPanel panel;
};

TEST_F(HostedSyncTest, TheFirstSyncCreatesTheProfileAppliesItOnceAndSkipsTheFullSetupOnce) {
    const Profile stored = sync();
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles().at(0).label, kName);
    // The link, which carries the account's token, is not kept in the profile. With automatic
    // updates off as well, the profile changes only through a sync.
    EXPECT_EQ(profiles().at(0).url, QString());
    EXPECT_FALSE(profiles().at(0).autoUpdate);
    EXPECT_EQ(currentId(), stored.id);
    // A first sync applies the profile itself and exactly once. The same id is also marked so that
    // the next full setup is skipped and the same configuration is not set up twice.
    EXPECT_EQ(m_lifecycle.appliedProfiles, std::vector<int64_t>{stored.id});
    EXPECT_EQ(m_lifecycle.skippedFullSetup, stored.id);
    EXPECT_EQ(panelDownloads(), 1);
    // The link has only a token, so the flag was added by the client, and the token came through
    // unchanged.
    EXPECT_EQ(askedParam("flag"), "meta");
    EXPECT_EQ(askedParam("token"), "t1");
}

TEST_F(HostedSyncTest, ASecondSyncUpdatesTheProfileInPlaceAndKeepsItsSelections) {
    const Profile first = sync();
    Profile chosen = profiles().at(0);
    // Stands for a choice the user made between two syncs, written to the stored profile.
    chosen.selectedMap.insert(QStringLiteral("P"), QStringLiteral("a"));
    await(container().notifier(profilesProvider)->putAwaited(chosen));
    globalState().setLastAppliedConfigMd5(QStringLiteral("applied"));
    const Profile second = sync();
    // The same id and a list of one show that the profile was updated and not replaced, so the
    // selection in it survives.
    EXPECT_EQ(second.id, first.id);
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles().at(0).selectedMap.value(QStringLiteral("P")), "a");
    // The second sync applies the profile again, and the list holds its id twice.
    EXPECT_EQ(m_lifecycle.appliedProfiles, (std::vector<int64_t>{first.id, first.id}));
    EXPECT_EQ(panelDownloads(), 2);
}

TEST_F(HostedSyncTest, AFailureAfterTheDownloadPutsFilesListAndCurrentIdBack) {
    sync();
    // Another profile beside the hosted one, with a file of its own.
    Profile other = Profile::normal(QStringLiteral("other"));
    other = await(other.saveFile(QByteArray("proxies: []\nrules: [\"MATCH,DIRECT\"]\n")));
    await(container().notifier(profilesProvider)->putAwaited(other));
    globalState().setLastAppliedConfigMd5(QStringLiteral("applied"));
    // Taken once both profiles and their files are in place. These three snapshots are what the
    // failed sync has to bring back.
    const std::vector<Profile> listBefore = profiles();
    ASSERT_EQ(listBefore.size(), 2u);
    const std::map<int64_t, QByteArray> filesBefore = files();
    const std::optional<int64_t> currentBefore = currentId();

    // The subscription changed on the server, and then the core refuses to take it.
    panel.setSubscription("t1", subscriptionYaml(true));
    // Refused only now, since the first sync had to succeed. The download works and the failure
    // comes at the apply, when there is something to undo.
    m_lifecycle.refuseApplies = true;
    EXPECT_THROW(sync(), StateError);
    // The second profile counts too: undoing the sync must not lose or change a profile that had
    // no part in it.
    EXPECT_EQ(stored(profiles()), stored(listBefore));
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(currentId(), currentBefore);
}

TEST_F(HostedSyncTest, TwoTapsShareOneDownloadAndANodeRefreshDuringASyncRunsOneForcedSyncAfterIt) {
    // The four tasks are started before one is awaited, so the later calls meet a sync already in
    // progress.
    auto first = action->syncHostedProfile(kName, kLink);
    auto second = action->syncHostedProfile(kName, kLink);
    auto refresh = action->syncHostedProfileForNodeRefresh(kName, kLink);
    auto refreshAgain = action->syncHostedProfileForNodeRefresh(kName, kLink);
    const Profile a = awaitTicking(std::move(first));
    const Profile b = awaitTicking(std::move(second));
    awaitTicking(std::move(refresh));
    awaitTicking(std::move(refreshAgain));
    EXPECT_EQ(a.id, b.id);
    // One download for the two taps and one for the two refreshes. A refresh may not settle for
    // the running sync, whose data could be older than the request, so a further one follows it.
    EXPECT_EQ(panelDownloads(), 2);
    EXPECT_EQ(profiles().size(), 1u);
}

// A link confirmed before the first sign-in made its profile current; the sign-in's sync stores
// the account's subscription beside it and asks before the active profile changes.
TEST_F(HostedSyncTest, AnotherProfileInUseGivesWayToTheAccountsOnlyWhenTheUserAgrees) {
    // The account's profile is found again by the brand's name.
    const ScopedBrand brand(QStringLiteral("com.example.app"), kName);
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agree" : "refuse");
        // Each round starts with no profiles and no current id, so the link added below becomes
        // current again.
        await(container().notifier(profilesProvider)->replaceAllAwaited({}));
        container().notifier(currentProfileIdProvider)->setState(std::nullopt);
        m_feedback->messages.clear();
        add(subscription());
        ASSERT_EQ(profiles().size(), 1u);
        const Profile linked = profiles().at(0);
        ASSERT_EQ(currentId(), linked.id);
        m_feedback->answerMessage = [agree](const MessageRequest&) { return agree; };
        awaitTicking(syncHostedProfileFromUrl(container(), kLink));
        // The switch may come after the sync has returned, so events are processed up to 20 times.
        // When the user refuses, all 20 rounds pass, which gives an unwanted switch time to show.
        for (int i = 0; i < 20 && currentId() == linked.id; ++i) {
            QCoreApplication::processEvents();
        }
        // The account's profile is stored whatever the answer; only the choice of the current one
        // depends on it.
        ASSERT_EQ(profiles().size(), 2u);
        ASSERT_EQ(m_feedback->messages.size(), 1u);
        // The question names the profile in use, so the user knows which one would give way.
        EXPECT_TRUE(m_feedback->messages.at(0).request.message.contains(linked.realLabel()));
        const int64_t account =
            profiles().at(0).id == linked.id ? profiles().at(1).id : profiles().at(0).id;
        EXPECT_EQ(currentId(), agree ? account : linked.id);
        if (!agree) {
            // A no holds: the next sync asks nothing and changes nothing.
            m_feedback->messages.clear();
            // The automatic no is still set, but the empty message list shows that it was not
            // needed.
            awaitTicking(syncHostedProfileFromUrl(container(), kLink));
            QCoreApplication::processEvents();
            EXPECT_TRUE(m_feedback->messages.empty());
            EXPECT_EQ(currentId(), linked.id);
        }
    }
    // With the account's profile in use, a later sync asks nothing.
    m_feedback->messages.clear();
    // The loop ends with the round in which the user agreed, so the account's profile is current
    // at this point.
    awaitTicking(syncHostedProfileFromUrl(container(), kLink));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_feedback->messages.empty());
}

TEST_F(HostedSyncTest, OnlyAnHttpsLinkWithAHostIsSynced) {
    // The first link lacks encryption, the second has an empty host and the third has no scheme.
    // Each is refused with FormatError before the panel is asked, and no profile is created.
    for (const QString& link : {QStringLiteral("http://sub.panel.test/s"),
                                QStringLiteral("https:///s"), QStringLiteral("not a link")}) {
        EXPECT_THROW(awaitTicking(action->syncHostedProfile(kName, link)), FormatError)
            << link.toStdString();
    }
    EXPECT_EQ(panelDownloads(), 0);
    EXPECT_TRUE(profiles().empty());
}

} // namespace
} // namespace app::test
