/*
 * Drives the states behind the profiles page, the edit sheet, the preview, the override and custom
 * editors and the icon page as their screens would, then checks what was stored, downloaded, asked
 * and shown. A request to add or change a profile goes from a state through the installed profiles
 * commands to the container's action, which uses the local server and the database. Much of this
 * ends later, so a case awaits the task or lets the event loop and the test clock run before it
 * looks. Commands, timing and language are shared by the whole process and must be put back after
 * use.
 */
#include "common/storage/file_cache.h"
#include "common/storage/secure_file.h"
#include "controller/action_fixture.h"
#include "controller/fake_profiles_window.h"
#include "controller/profiles_action.h"
#include "core/user_error_message.h"
#include "database/database.h"
#include "desktop/picker.h"
#include "kit/target_icon.h"
#include "models/services.h"
#include "profiles/custom_groups_state.h"
#include "profiles/custom_rules_state.h"
#include "profiles/edit_profile_state.h"
#include "profiles/fake_profiles_commands.h"
#include "profiles/icon_edit_state.h"
#include "profiles/overwrite_state.h"
#include "profiles/preview_state.h"
#include "profiles/profiles_page.h"
#include "profiles/profiles_support.h"
#include "profiles/rule_rules.h"
#include "providers/app/flags.h"
#include "providers/database/overwrite_lists.h"
#include "providers/state/profile_state.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_target_icons.h"
#include "support/local_http_server.h"
#include "support/model_rows.h"

#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace app::test {
namespace {

// Later counts rest on this text: one proxy "a", the groups P and Q, where Q lists both "a" and P,
// and two rules, one leading to each group. A change here changes the quick fill, target and
// rename cases.
const char* const kConfig = "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
                            "proxy-groups:\n  - {name: P, type: select, proxies: [a]}\n"
                            "  - {name: Q, type: select, proxies: [a, P]}\n"
                            "rules: [\"DOMAIN,a.com,P\", \"MATCH,Q\"]\n";

// A 1×1 PNG and SVG for the icon page.
const QByteArray kPng = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUl"
                                               "EQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>";

// The profile screens' states over the profiles action, the stand-in core, a real database file
// and a local subscription server; the file dialogs and the delay are the test's.
class ProfileScreensTest : public ActionFixture {
protected:
    // The base fixture comes first, since the container and the test clock used below belong to
    // it; TearDown goes the other way round.
    void SetUp() override {
        ActionFixture::SetUp();
        useClientModelServices();
        m_server.routes().Get("/sub", [this](const httplib::Request&, httplib::Response& res) {
            ++downloads;
            res.set_content(kConfig, "text/yaml");
        });
        m_server.routes().Get("/other", [this](const httplib::Request&, httplib::Response& res) {
            ++otherDownloads;
            res.set_content(kConfig, "text/yaml");
        });
        m_server.routes().Get(
            "/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        m_server.routes().Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPng.toStdString(), "image/png");
        });
        m_server.routes().Get("/icon.svg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kSvg.toStdString(), "image/svg+xml");
        });
        // The routes are registered before the server starts, because from then on the handlers
        // run on the server's thread.
        m_server.start();
        // The client's profiles commands, over this case's actions.
        profiles::setProfilesCommands(std::make_shared<FakeProfilesCommands>(container()));
        action = container().read(profilesActionProvider);
        auto& timing = profiles::profilesTiming();
        // Starts from the default timing, so that nothing an earlier case set stays behind.
        timing = {};
        // A delayed call is noted and kept, not run. A case reads the asked delay from delays and
        // plays its end by calling the entry in pending.
        timing.later = [this](int ms, std::function<void()> run) {
            delays.push_back(ms);
            pending.push_back(std::move(run));
        };
        // The debouncer counts on the test's own clock, so its quiet time passes only when a case
        // or settle moves that clock.
        debounce = std::make_unique<Debouncer>(timers());
        timing.debouncer = debounce.get();
    }
    void TearDown() override {
        profiles::setProfilesCommands(nullptr);
        // The timing holds a callback that captures this fixture and a plain pointer to its
        // debouncer, so it must be cleared before the fixture's members go.
        profiles::profilesTiming() = {};
        // The handlers count into this fixture's members, so the server stops before those are
        // destroyed.
        m_server.stop();
        modelServices() = ModelServices{};
        ActionFixture::TearDown();
    }

    QString link(const char* path) const { return QString::fromStdString(m_server.url(path)); }
    std::vector<Profile> profiles() { return container().read(profilesProvider); }
    // A profile downloaded from path and stored.
    Profile added(const char* path) {
        // Takes the front of the list as the profile just added, so it relies on new profiles
        // being put first.
        awaitTicking(action->addProfileFormURL(link(path)));
        return profiles().front();
    }
    QString fileOf(const Profile& profile) { return await(profile.file()); }
    // The open dialog answers with a file of that name holding content.
    void pickFileHolding(const char* name, const QByteArray& content) {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closed before it is offered, so that the content is on disk when the code under test
        // opens the file by its path.
        file.close();
        pickedFile = at(name);
    }
    // Lets the writes, the database's answers and the hand-moved clock run for a while.
    void settle(int ms = 300) {
        // Two clocks run here. The loop lasts ms of real time, while a tick each real millisecond
        // moves the test clock by 50 ms, so the default 300 ms can cover up to 15 seconds of test
        // time. Timers of seconds therefore end within one call, and a case that must see a timer
        // still waiting moves the clock by hand instead.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { timers().advance(std::chrono::milliseconds(50)); });
        ticker.start(1);
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    LocalHttpServer m_server;
    // Atomic because the server's thread counts up while the test's thread reads and resets.
    std::atomic<int> downloads{0};
    std::atomic<int> otherDownloads{0};
    std::shared_ptr<ProfilesAction> action;
    InstalledProfilesWindow window;
    InstalledFileDialogs dialogs;
    // These three are references into the installed dialogs, so they must be declared after
    // dialogs: members are initialized in the order of their declaration.
    std::optional<QString>& pickedFile = dialogs->picked;
    QString& savedName = dialogs->savedName;
    QByteArray& savedBytes = dialogs->savedBytes;
    std::vector<int> delays;
    std::vector<std::function<void()>> pending;
    std::unique_ptr<Debouncer> debounce;
};

TEST_F(ProfileScreensTest, AnAddedLinkIsStoredCheckedAndCurrentWhenFirst) {
    profiles::ProfilesPageState page(container());
    // An empty text means that the link is accepted; the two calls below give the messages for a
    // wrong scheme and for no link.
    EXPECT_FALSE(page.urlError(link("/sub")).size());
    EXPECT_EQ(page.urlError(QStringLiteral("ftp://example.com/x")),
              QStringLiteral("must be a url"));
    EXPECT_EQ(page.urlError(QString()), QStringLiteral("cannot be empty"));

    // The add sheet's road: the page's own command.
    page.addFromUrl(link("/sub"));
    ASSERT_TRUE(runUntil([&] { return page.profiles().size() == 1; }));
    const QVariantMap card = page.profiles()[0].toMap();
    EXPECT_EQ(card.value("id").toString(), page.currentId());
    EXPECT_TRUE(card.value("isUrl").toBool());
    EXPECT_EQ(downloads.load(), 1);
}

// The open dialog answers with the picture the case names.
class AnsweringDialogs final : public platform::FilePicker {
public:
    // Nullopt, the starting value, is the answer of a cancelled dialog.
    std::optional<QString> answer;
    // Answers before the call returns, so whoever waits for the dialog needs no event loop to go
    // on.
    void pickOpenFile(const QString&, const QStringList&, Answer done) override { done(answer); }
    void pickSavePath(const QString&, const QString&, Answer done) override { done(answer); }
};

TEST_F(ProfileScreensTest, AQrCodeWithALinkAddsAProfileAndAnyOtherPictureIsRefused) {
    AnsweringDialogs dialogs;
    Picker picker(
        dialogs, []() -> QCoro::Task<QString> { co_return QString(); },
        [](QString) -> QCoro::Task<bool> { co_return false; });
    // The QR code comes through the desktop's real picker.
    class PickerWindow final : public ProfilesWindow {
    public:
        // Keeps a reference only, so the picker must be alive whenever a QR code is asked for.
        explicit PickerWindow(Picker& picker)
            : m_picker(picker) {}
        QCoro::Task<std::optional<QString>> pickFile() override { co_return std::nullopt; }
        QCoro::Task<std::optional<QString>> pickQrCode() override {
            return m_picker.pickerConfigQRCode();
        }
        void popToRoot() override {}

    private:
        Picker& m_picker;
    };
    // Takes the place of the fixture's window, so that the action reads the picture file itself
    // instead of getting a ready answer.
    setProfilesWindow(std::make_shared<PickerWindow>(picker));
    const auto qr = [&](const char* name, const QString& text) {
        const QString path = at(name);
        // The picture comes from the qrencode program, which the machine must have: execute
        // returns the program's exit code, or -2 when it cannot be started.
        EXPECT_EQ(QProcess::execute("qrencode", {"-s", "6", "-o", path, text}), 0);
        return path;
    };
    dialogs.answer = qr("link.png", link("/sub"));
    awaitTicking(action->addProfileFormQrCode());
    ASSERT_EQ(profiles().size(), 1u);
    EXPECT_EQ(profiles().front().url, link("/sub"));
    EXPECT_EQ(downloads.load(), 1);

    // The two refused pictures fail in different ways: this one holds no code at all, while
    // plain.png holds a readable code whose text is no link. The user must see the same refusal
    // for both.
    QImage blank(120, 120, QImage::Format_RGB32);
    blank.fill(Qt::white);
    blank.save(at("blank.png"));
    // The refusal reaches the user as it stands where it reads as a plain sentence of the shown
    // language (Chinese); other texts give way to the general failure text.
    AppLocalizations::load(Locale(QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")));
    const QString refusal = currentAppLocalizations().pleaseUploadValidQrcode();
    for (const QString& picture : {qr("plain.png", "just some words"), at("blank.png")}) {
        m_feedback->notices.clear();
        m_feedback->messages.clear();
        dialogs.answer = picture;
        awaitTicking(action->addProfileFormQrCode());
        // Notices and messages are gathered into one list, so the check holds whichever way the
        // refusal is shown, and it also fails when the refusal is shown twice.
        QStringList shown;
        for (const auto& notice : m_feedback->notices) {
            shown << notice.text;
        }
        for (const auto& message : m_feedback->messages) {
            shown << message.request.message;
        }
        EXPECT_EQ(shown, QStringList{refusal}) << picture.toStdString();
    }
    // The language belongs to the whole process, so it goes back to English for the cases that
    // compare English texts.
    AppLocalizations::load(Locale(QStringLiteral("en")));
    EXPECT_EQ(profiles().size(), 1u);
    EXPECT_EQ(downloads.load(), 1);
}

TEST_F(ProfileScreensTest, UpdateAllRunsOnceAndShowsOneDialogWithEveryFailure) {
    // Five link profiles, two of them broken, and a file profile that is skipped.
    for (const char* path : {"/sub", "/sub", "/sub", "/sub", "/sub"}) {
        added(path);
    }
    auto list = profiles();
    // The links are changed in the list after the downloads, since a profile with a broken link
    // could not have been added. Rows 1 and 3 now lead to the route that answers 404.
    list[1].url = link("/broken");
    list[3].url = link("/broken");
    Profile file = Profile::normal(QStringLiteral("local"));
    list.push_back(file);
    container().notifier(profilesProvider)->setAndReorder(list);
    // The five additions above have counted too, so the counter starts again.
    downloads = 0;

    profiles::ProfilesPageState page(container());
    // The run starts with the call and not with the await, so the flag is already up on the next
    // line.
    auto run = page.runUpdateAll();
    EXPECT_TRUE(page.updatingAll());
    page.updateAll(); // a second press while the run goes on starts nothing
    awaitTicking(std::move(run));
    EXPECT_FALSE(page.updatingAll());
    // Five links less the two broken ones give 3. Had the second press started a run of its own,
    // the good links would have been downloaded again.
    EXPECT_EQ(downloads.load(), 3);

    ASSERT_EQ(m_feedback->dialogs.size(), 1u);
    const auto& dialog = m_feedback->dialogs[0].request;
    EXPECT_EQ(dialog.component, GlobalState::kUpdatingMessagesDialog);
    const QVariantList rows = dialog.properties.value("messages").toList();
    ASSERT_EQ(rows.size(), 2);
    // One row per failure, in the order the runs ended.
    QStringList failed{rows[0].toMap().value("label").toString(),
                       rows[1].toMap().value("label").toString()};
    // The runs end in no fixed order, so both lists are sorted before they are compared.
    failed.sort();
    QStringList expected{list[1].realLabel(), list[3].realLabel()};
    expected.sort();
    EXPECT_EQ(failed, expected);
    // The updating flag must fall for the failed profiles as well, or their cards would show an
    // update that never ends.
    for (const Profile& profile : list) {
        EXPECT_FALSE(container().read(isUpdatingProvider(profile.updatingKey())));
    }
}

TEST_F(ProfileScreensTest, ExportHandsTheDecryptedBytesToTheSaveDialog) {
    const Profile profile = added("/sub");
    QFile stored(fileOf(profile));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_NE(stored.readAll(), QByteArray(kConfig)); // encrypted at rest

    profiles::ProfilesPageState page(container());
    // The export must hand over readable content: the saved bytes equal what the server sent,
    // although the stored file, read as it is, does not.
    EXPECT_TRUE(await(page.runExport(profile.id)));
    EXPECT_EQ(savedBytes, QByteArray(kConfig));
    EXPECT_EQ(savedName, profile.realLabel());

    // A cancelled dialog is no success and no error.
    dialogs->saveAnswer = std::nullopt;
    EXPECT_FALSE(await(page.runExport(profile.id)));
    EXPECT_TRUE(m_feedback->notices.empty());
}

// A profile whose file could not be read says so on its card, in the chosen language, and only
// while it cannot be read; the card and its menu stay.
TEST_F(ProfileScreensTest, AnUnreadableProfilesCardSaysSoInTheUsersLanguage) {
    const Profile profile = added("/sub");
    profiles::ProfilesPageState page(container());
    // Reads the card again on each call, so a change of mark or of language shows without opening
    // the page anew.
    const auto problem = [&] { return page.card(0).toMap().value("problem").toString(); };
    EXPECT_EQ(problem(), QString());

    // The reason "x" is not shown itself; the card gives the general sentence for it. The lost key
    // further down is the reason with a text of its own.
    container().notifier(unreadableProfilesProvider)->mark(profile.id, QStringLiteral("x"));
    EXPECT_EQ(problem(), QStringLiteral("This profile's file cannot be read: it is damaged or "
                                        "incomplete. Update it or add it again"));
    AppLocalizations::load(Locale(QStringLiteral("ja")));
    const QString japanese = problem();
    AppLocalizations::load(Locale(QStringLiteral("en")));
    EXPECT_TRUE(japanese.startsWith(QStringLiteral("このプロファイル"))) << japanese.toStdString();
    EXPECT_EQ(page.card(0).toMap().value("label").toString(), profile.realLabel());

    container()
        .notifier(unreadableProfilesProvider)
        ->mark(profile.id, QString::fromLatin1(secure_file::kKeyLost));
    EXPECT_EQ(problem(), currentAppLocalizations().secretKeyLost());
    // Marking with nullopt takes the mark away, as after a read that worked.
    container().notifier(unreadableProfilesProvider)->mark(profile.id, std::nullopt);
    EXPECT_EQ(problem(), QString());
}

TEST_F(ProfileScreensTest, DeleteAsksAndDeletesOnlyOnConfirm) {
    const Profile profile = added("/sub");
    profiles::ProfilesPageState page(container());
    // The answer false is No. The question must still be asked, which the message check below
    // shows, and the profile must stay.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(false); };
    page.deleteProfile(QString::number(profile.id));
    // The page's call gives back nothing to await, so the loop runs long enough for the question,
    // the answer and a deletion to happen.
    settle();
    EXPECT_EQ(profiles().size(), 1u);
    EXPECT_EQ(m_feedback->messages.back().request.message,
              QStringLiteral("Are you sure you want to delete the current Profile?"));

    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    page.deleteProfile(QString::number(profile.id));
    settle();
    EXPECT_TRUE(profiles().empty());
}

// A long list's cards each show whether their profile is updating, whether the run began before
// the page opened or while it was open, and a mark set on one card changes no other. The page
// follows every run through the one set of runs, with no flag of its own per profile.
TEST_F(ProfileScreensTest, EveryCardOfALongListShowsItsUpdate) {
    settle();
    constexpr int kProfiles = 5000;
    std::vector<Profile> many;
    for (int i = 0; i < kProfiles; ++i) {
        Profile profile = Profile::normal(QStringLiteral("profile %1").arg(i));
        // Fixed ids from 1000 to 5999, so that each profile has an updating key of its own.
        profile.id = 1000 + i;
        many.push_back(profile);
    }
    container().notifier(profilesProvider)->setState(many);
    const auto flag = [&](int row) { return isUpdatingProvider(many[size_t(row)].updatingKey()); };
    const auto mark = [&](int row, bool on) {
        container().notifier(updatingKeysProvider)->set(many[size_t(row)].updatingKey(), on);
    };
    const auto shown = [](const profiles::ProfilesPageState& page, int row) {
        return page.card(row).toMap().value(QStringLiteral("updating")).toBool();
    };
    // Held, so that the flag set before the page lives until the page reads it.
    ProviderSubscription held =
        container().listen(flag(kProfiles - 1), [](const bool&, const bool&) {});
    // This run begins before the page exists. It is the last row, 4999, which no step of the loop
    // below touches, so it must still show afterwards.
    mark(kProfiles - 1, true);

    profiles::ProfilesPageState page(container());
    ASSERT_EQ(page.count(), kProfiles);
    EXPECT_TRUE(runUntil([&] { return shown(page, kProfiles - 1); }));
    // The first row, the middle one and the last but one: 0, 2500 and 4998.
    for (const int row : {0, kProfiles / 2, kProfiles - 2}) {
        SCOPED_TRACE(row);
        // The revision is how shown cards learn that they must read again. A changed value without
        // a higher revision would leave an old picture on screen.
        const int revision = page.revision();
        mark(row, true);
        EXPECT_TRUE(shown(page, row));
        EXPECT_GT(page.revision(), revision) << "the shown cards are not told to read again";
        mark(row, false);
        EXPECT_FALSE(shown(page, row));
        // Reading a card must not create a flag provider for its profile, or a long list would
        // create thousands of them.
        EXPECT_FALSE(container().exists(flag(row)));
    }
    EXPECT_FALSE(shown(page, 1));
    EXPECT_TRUE(shown(page, kProfiles - 1));
    // With the flag's other reader gone, the page alone keeps the runs it shows.
    held.close();
    // Drops the providers without a listener. The flag must really be gone here, as otherwise the
    // next checks would not show that the page knows the run by itself.
    container().disposeUnheld();
    EXPECT_FALSE(container().exists(flag(kProfiles - 1)));
    EXPECT_TRUE(shown(page, kProfiles - 1)) << "a run is forgotten while its card is shown";
    mark(kProfiles - 1, false);
    EXPECT_FALSE(shown(page, kProfiles - 1));
}

TEST_F(ProfileScreensTest, SortWritesTheNewOrder) {
    added("/sub");
    added("/sub");
    added("/sub");
    profiles::ProfilesPageState page(container());
    QStringList ids;
    for (const QVariant& card : page.profiles()) {
        // Prepending turns the shown order round, so cards shown as 3, 2, 1 ask for 1, 2, 3.
        ids.prepend(card.toMap().value("id").toString());
    }
    page.reorder(ids);
    settle();
    QStringList now;
    // The order is read from the database and not from the page, which could show the new order
    // without having written it.
    for (const Profile& profile :
         await(container().read(databaseProvider)->profilesDao().query().get())) {
        now << QString::number(profile.id);
    }
    EXPECT_EQ(now, ids);
}

TEST_F(ProfileScreensTest, ANameChangeSendsNoRequestAndANewLinkDownloadsOnceLater) {
    const Profile profile = added("/sub");
    // The addition itself has downloaded once, so both saves are counted from zero.
    downloads = 0;
    {
        profiles::EditProfileState sheet(container());
        sheet.setProfileId(QString::number(profile.id));
        // The name and the interval change while the link stays the same. The save must succeed
        // without a download, neither now nor as a delayed call.
        EXPECT_TRUE(await(sheet.runSave({"Renamed", profile.url, true, "60"})));
        EXPECT_EQ(profiles().front().label, QStringLiteral("Renamed"));
        EXPECT_EQ(profiles().front().autoUpdateDuration, std::chrono::minutes(60));
        EXPECT_TRUE(pending.empty());
    }
    {
        profiles::EditProfileState sheet(container());
        sheet.setProfileId(QString::number(profile.id));
        EXPECT_TRUE(await(sheet.runSave({"Renamed", link("/other"), true, "60"})));
    }
    // The sheet is gone; the download waits for its delay.
    EXPECT_EQ(otherDownloads.load(), 0);
    // The save has asked for one delayed call, 300 ms later. The fixture has kept it, so nothing
    // has run yet; calling it stands for the end of the delay, after the sheet has been destroyed.
    // The download must therefore not need the sheet.
    ASSERT_EQ(delays, std::vector<int>{300});
    pending[0]();
    settle();
    EXPECT_EQ(otherDownloads.load(), 1);
    EXPECT_EQ(downloads.load(), 0);
    EXPECT_EQ(profiles().front().url, link("/other"));
}

// The page, the edit sheet and the preview run the client through the profiles commands alone;
// without them a tap says why and changes nothing.
TEST_F(ProfileScreensTest, TheScreensAskTheProfilesCommandsAndWithoutThemSayWhy) {
    const Profile profile = added("/sub");
    settle();
    const QString id = QString::number(profile.id);
    // Built without a container, so it notes the calls and runs no action. Whatever changes in the
    // list or at the server would have gone round the commands.
    auto recording = std::make_shared<FakeProfilesCommands>();
    profiles::setProfilesCommands(recording);
    {
        profiles::ProfilesPageState page(container());
        page.updateOne(id);
        page.addFromUrl(link("/other"));
        settle();
        profiles::EditProfileState sheet(container());
        sheet.setProfileId(id);
        EXPECT_TRUE(await(sheet.runSave({"Renamed", profile.url, true, "60"})));
        profiles::PreviewState preview(container());
        preview.setProfileId(id);
        preview.load();
        settle();
    }
    QStringList expected{
        QStringLiteral("updateProfile %1 loading").arg(id),
        QStringLiteral("addFromUrl ") + link("/other"), QStringLiteral("putProfile ") + id,
        QStringLiteral("generatedConfig ") + id, QStringLiteral("applyCurrentProfile")};
    QStringList calls = recording->calls;
    // The requests come from separate calls, some of which end later, so what is compared is which
    // were made and how often, not their order.
    expected.sort();
    calls.sort();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(otherDownloads.load(), 0);
    // The save reported success, yet the name is the old one: the change went to putProfile, which
    // was only noted here.
    EXPECT_EQ(profiles().front().label, profile.label);

    profiles::setProfilesCommands(nullptr);
    // The question is answered Yes, so that the deletion gets as far as the missing commands and
    // does not stop at the dialog.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    profiles::ProfilesPageState page(container());
    page.addFromUrl(link("/other"));
    page.deleteProfile(id);
    settle();
    EXPECT_EQ(profiles().size(), 1u);
    EXPECT_EQ(otherDownloads.load(), 0);
    QStringList said;
    for (const auto& notice : m_feedback->notices) {
        said << notice.text;
    }
    // The missing commands are a failure the user is told of, as any other.
    const QString failed =
        userFacingErrorMessage(StateError(QStringLiteral("profiles commands is not installed")));
    // Two taps, two notices: one for the link and one for the deletion.
    EXPECT_EQ(said, (QStringList{failed, failed}));
}

TEST_F(ProfileScreensTest, AnUploadTheCoreRefusesStoresNothingAndKeepsTheSheet) {
    const Profile profile = added("/sub");
    // The file's bytes and the update time are noted before the upload, so that even a write of
    // equal content would show in the time.
    const QByteArray before = await(m_files->readPath(fileOf(profile)));
    settle();
    const auto storedDate = profiles().front().lastUpdateDate;
    // The list is never closed, so this is no valid YAML and the check of the content has to
    // refuse it.
    pickFileHolding("bad.yaml", "proxies: [unclosed\n");

    profiles::EditProfileState sheet(container());
    sheet.setProfileId(QString::number(profile.id));
    await(sheet.runUpload());
    // An upload is only put aside in the sheet. The stored file is touched on saving, so a refusal
    // can still leave it as it was.
    EXPECT_TRUE(sheet.hasPending());
    // Automatic update stays on: the question is answered No.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(false); };
    EXPECT_FALSE(awaitTicking(sheet.runSave({profile.label, profile.url, true, "1440"})));
    // The refused content stays in the sheet, and the profile keeps its file, its update time and
    // its automatic update.
    EXPECT_TRUE(sheet.hasPending());
    EXPECT_EQ(await(m_files->readPath(fileOf(profile))), before);
    EXPECT_EQ(profiles().front().lastUpdateDate, storedDate);
    EXPECT_TRUE(profiles().front().autoUpdate);
}

// Back with new content asks whether to save it; Confirm with an empty name keeps the sheet and
// shows the name's message under it.
TEST_F(ProfileScreensTest, ConfirmingBackWithARefusedFieldShowsItsMessage) {
    const Profile profile = added("/sub");
    pickFileHolding("other.yaml", "# uploaded\n");

    profiles::EditProfileState sheet(container());
    sheet.setProfileId(QString::number(profile.id));
    await(sheet.runUpload());
    ASSERT_TRUE(sheet.hasPending());
    // Counts the requests to close the sheet. A refused save must send none, or the new content
    // would be lost with the sheet.
    QSignalSpy closed(&sheet, &profiles::EditProfileState::closeRequested);
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    sheet.back(QString(), profile.url, true, QStringLiteral("1440"));
    settle();
    // One message means the question alone: the name's fault is shown at its field and not in a
    // second dialog.
    EXPECT_EQ(m_feedback->messages.size(), 1u);
    EXPECT_EQ(sheet.errors().value(QStringLiteral("name")).toString(),
              QStringLiteral("Please input the profile name"));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(sheet.hasPending());
}

TEST_F(ProfileScreensTest, TheEditorStartsFromTheStoredTextAndAnUploadLeavesItSo) {
    const Profile profile = added("/sub");
    pickFileHolding("other.yaml", "# uploaded\n");

    profiles::EditProfileState sheet(container());
    sheet.setProfileId(QString::number(profile.id));
    await(sheet.runUpload());
    // The editor shows the stored text although an upload is waiting, so an edit starts from the
    // profile's file and not from the upload.
    EXPECT_EQ(await(sheet.runOpenEditor()), QString::fromUtf8(kConfig));
    EXPECT_TRUE(sheet.editorUnchanged(QString::fromUtf8(kConfig)));
    EXPECT_EQ(await(sheet.runOpenEditor()), QString::fromUtf8(kConfig)); // read once, kept
    sheet.takeEditorText(QStringLiteral("# edited\n") + QString::fromUtf8(kConfig));
    EXPECT_FALSE(sheet.editorUnchanged(QString::fromUtf8(kConfig)));

    // Saving the edit replaces the upload; the question about automatic update is answered Yes.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    EXPECT_TRUE(awaitTicking(sheet.runSave({profile.label, profile.url, true, "1440"})));
    EXPECT_EQ(await(m_files->readPath(fileOf(profile))),
              QByteArray("# edited\n") + QByteArray(kConfig));
    // The answer Yes switches automatic update off, although the form was saved with it on.
    EXPECT_FALSE(profiles().front().autoUpdate);
}

TEST_F(ProfileScreensTest, TypeSwitchesKeepEachModesDataAndQuickFillMatchesTheConfiguration) {
    const Profile profile = added("/sub");
    profiles::OverwriteState page(container());
    page.setProfileId(QString::number(profile.id));
    Rule rule = Rule::parse(u"DOMAIN,example.com,DIRECT", int64_t(77));
    page.putAddedRule(profiles::ruleToVariant(rule));
    settle();
    ASSERT_EQ(page.addedRules().size(), 1);

    // A selection of the standard editor goes with it.
    page.toggleSelected(page.addedRules().front().toMap().value("id").toString());
    // The selection is made in the standard editor. It must not outlive the switch, where its ids
    // would point at rules that are no longer shown.
    ASSERT_EQ(page.selection().size(), 1);
    page.setOverwriteType(int(OverwriteType::custom));
    settle();
    EXPECT_EQ(page.overwriteType(), int(OverwriteType::custom));
    EXPECT_TRUE(page.selection().isEmpty());
    EXPECT_EQ(page.groupsCount(), 0);
    // The quick fill is offered only once the profile's configuration has been read, so that is
    // awaited first.
    awaitTicking(container().future(clashConfigProvider(profile.id)));
    settle();
    EXPECT_TRUE(page.quickFillShown());

    awaitTicking(page.runQuickFill(false));
    settle();
    // The groups P and Q and the two rules of the configuration. With both counts above zero there
    // is nothing left to fill, so the offer goes.
    EXPECT_EQ(page.groupsCount(), 2);
    EXPECT_EQ(page.rulesCount(), 2);
    EXPECT_FALSE(page.quickFillShown());

    page.setOverwriteType(int(OverwriteType::standard));
    // Each switch is given time to be stored and read back before the lists are looked at.
    settle();
    EXPECT_EQ(page.addedRules().size(), 1); // the standard rules stayed
    page.setOverwriteType(int(OverwriteType::custom));
    settle();
    EXPECT_EQ(page.groupsCount(), 2); // and the custom ones too
    EXPECT_EQ(profiles().front().overwriteType, OverwriteType::custom);
}

TEST_F(ProfileScreensTest, AMovedRuleKeepsItsPlaceAfterReopening) {
    const Profile profile = added("/sub");
    {
        profiles::OverwriteState page(container());
        page.setProfileId(QString::number(profile.id));
        for (int i = 1; i <= 3; ++i) {
            Rule rule = Rule::parse(QStringLiteral("DOMAIN,%1.com,DIRECT").arg(i), int64_t(i));
            page.putAddedRule(profiles::ruleToVariant(rule)); // each new one goes first: 3, 2, 1
            settle();
        }
        // Shown as 3, 2, 1, the rule at index 2 is rule 1; moved to index 0 it gives 1, 3, 2.
        page.moveAddedRule(2, 0);
        settle();
    }
    // Without this the new page could take the list still held in memory. With unheld providers
    // gone, the order has to come from what was stored.
    container().disposeUnheld();
    profiles::OverwriteState reopened(container());
    reopened.setProfileId(QString::number(profile.id));
    settle();
    QStringList ids;
    for (const QVariant& rule : reopened.addedRules()) {
        ids << rule.toMap().value("id").toString();
    }
    EXPECT_EQ(ids, (QStringList{"1", "3", "2"}));

    // Select all, then delete on Confirm.
    reopened.selectAll();
    EXPECT_EQ(reopened.selection().size(), 3);
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    reopened.deleteSelected();
    settle();
    EXPECT_TRUE(reopened.addedRules().isEmpty());
    EXPECT_TRUE(reopened.selection().isEmpty());
}

// ---- the custom editors ----

class CustomEditorsTest : public ProfileScreensTest {
protected:
    // A profile whose custom groups (P, and Q listing a and P) and rules ("DOMAIN,a.com,P",
    // "MATCH,Q") were filled from its configuration.
    void SetUp() override {
        ProfileScreensTest::SetUp();
        profile = added("/sub");
        overwrite = std::make_unique<profiles::OverwriteState>(container());
        overwrite->setProfileId(idText());
        // The quick fill copies from the read configuration, so this must be ready before it runs.
        awaitTicking(container().future(clashConfigProvider(profile.id)));
        awaitTicking(overwrite->runQuickFill(false));
        groups = std::make_unique<profiles::CustomGroupsState>(container());
        groups->setProfileId(idText());
        // The list follows the database with a delay, so the cases start only when both groups
        // have arrived.
        ASSERT_TRUE(waitFor([&] { return groups->count() == 2; }));
    }
    void TearDown() override {
        // The states use the container, so they go before the base fixture takes it down.
        groups.reset();
        overwrite.reset();
        ProfileScreensTest::TearDown();
    }
    QString idText() const { return QString::number(profile.id); }
    // Looks up to 100 times with 20 ms between, about two seconds of real time, and then once more
    // for the result. The test clock moves on as well, so no timer under test should be waiting
    // while this is used.
    bool waitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            settle(20);
        }
        return done();
    }
    // The list's rows as its delegates read them.
    QList<QVariantMap> groupRows() const { return test::rowsOf(*groups->model()); }
    // Gives an empty text when no group has that name; the cases use this to tell that a name is
    // not stored.
    QString groupId(const QString& name) {
        for (const QVariantMap& row : groupRows()) {
            if (row.value("name") == name) {
                return row.value("groupId").toString();
            }
        }
        return {};
    }
    // A sheet of the group with that name ("" for a new group).
    std::unique_ptr<profiles::ProxyGroupSheetState> sheetOf(const QString& name) {
        auto sheet = std::make_unique<profiles::ProxyGroupSheetState>(container());
        // The entry is named before the profile, so that the sheet knows which group it edits when
        // the profile is set. An empty id makes it a sheet for a new group.
        sheet->setEntryId(name.isEmpty() ? QString() : groupId(name));
        sheet->setProfileId(idText());
        return sheet;
    }
    // Reads the rules' raw lines from the database in their stored order, so a case checks what
    // was written and not what a page shows.
    std::vector<std::string> storedTargets() {
        std::vector<std::string> out;
        for (const Rule& rule : await(container()
                                          .read(databaseProvider)
                                          ->rulesDao()
                                          .queryProfileCustomRules(profile.id)
                                          .get())) {
            out.push_back(rule.rawValue().toStdString());
        }
        return out;
    }
    QString lastMessage() const {
        return m_feedback->messages.empty() ? QString()
                                            : m_feedback->messages.back().request.message;
    }

    Profile profile;
    std::unique_ptr<profiles::OverwriteState> overwrite;
    std::unique_ptr<profiles::CustomGroupsState> groups;
};

// The override editor's "Add rule" offers what a rule of this profile may lead to, not a fixed
// three: the profile's proxies and its custom groups as well.
TEST_F(CustomEditorsTest, AddedRulesOfferTheProfilesProxiesAndCustomGroups) {
    // Six targets are DIRECT, REJECT and MATCH, the proxy "a" and the groups P and Q. The last
    // three come from the configuration and the database, so the list is waited for.
    ASSERT_TRUE(waitFor([&] { return overwrite->ruleTargets().size() == 6; }))
        << overwrite->ruleTargets().join(u',').toStdString();
    EXPECT_EQ(overwrite->ruleTargets(), (QStringList{"DIRECT", "REJECT", "a", "P", "Q", "MATCH"}));
}

TEST_F(CustomEditorsTest, ARenamedGroupCarriesIntoRulesAndMembersAndNamesStayUnique) {
    auto sheet = sheetOf("P");
    EXPECT_FALSE(sheet->isNew());
    sheet->setText("name", "Q"); // another group's name
    EXPECT_FALSE(sheet->save());
    EXPECT_EQ(lastMessage(), QStringLiteral("Proxy group name is duplicate"));
    // No cancel text means that the user is told something and not asked.
    EXPECT_FALSE(m_feedback->messages.back().request.cancelText.has_value());
    sheet->setText("name", "R");
    EXPECT_TRUE(sheet->save());
    // First the new name has to reach the list; the rules and the members of Q are waited for one
    // by one, as each may show the change later.
    ASSERT_TRUE(waitFor([&] { return !groupId("R").isEmpty(); }));
    ASSERT_TRUE(waitFor([&] {
        return storedTargets() == std::vector<std::string>{"DOMAIN,a.com,R", "MATCH,Q"};
    }));
    ASSERT_TRUE(waitFor([&] {
        // A new sheet is opened for each try, so it reads the group as it is stored by then. Q had
        // "a" and P, and now has "a" and R.
        return sheetOf("Q")->draft().value("proxies").toStringList() == QStringList{"a", "R"};
    }));

    auto fresh = sheetOf("");
    EXPECT_TRUE(fresh->isNew());
    EXPECT_FALSE(fresh->save());
    EXPECT_EQ(lastMessage(), QStringLiteral("Proxy group name cannot be empty"));
    fresh->setText("name", "New");
    fresh->setDigits("interval", "120");
    fresh->setText("url", "x");
    fresh->setText("url", ""); // a cleared text field stores ""
    fresh->setDigits("maxFailedTimes", "3");
    fresh->setDigits("maxFailedTimes", ""); // a cleared digit field stores nothing
    fresh->toggle("includeAllProxies");
    const ProxyGroup draft = fresh->group();
    EXPECT_EQ(draft.interval, 120);
    EXPECT_EQ(draft.url, QString());
    EXPECT_FALSE(draft.maxFailedTimes.has_value());
    EXPECT_EQ(draft.includeAllProxies, true);
    EXPECT_EQ(fresh->proxiesMarker(), QStringLiteral("all"));
    EXPECT_TRUE(fresh->save());
    ASSERT_TRUE(waitFor([&] { return groups->count() == 3; }));
    const QVariantMap added = groupRows().back();
    EXPECT_EQ(added.value("name").toString(), QStringLiteral("New"));
    // The group must have been given an id of its own: -1 stands for an entry that is not stored.
    EXPECT_NE(added.value("groupId").toString(), QStringLiteral("-1"));
    EXPECT_EQ(added.value("groupId").toString(), groups->groupId(QStringLiteral("New")));

    // The new group moved to the top stays there after the page is opened again.
    groups->move(2, 0);
    settle();
    groups.reset();
    container().disposeUnheld();
    groups = std::make_unique<profiles::CustomGroupsState>(container());
    groups->setProfileId(idText());
    ASSERT_TRUE(waitFor([&] { return groups->count() == 3; }));
    QStringList order;
    for (const QVariantMap& row : groupRows()) {
        order << row.value("name").toString();
    }
    EXPECT_EQ(order, (QStringList{"New", "R", "Q"}));
}

TEST_F(CustomEditorsTest, LeavingAChangedSheetAsksAndARefusedSaveKeepsIt) {
    struct Step {
        const char* name;
        // Left empty where the sheet stays unchanged, so it must be tested before it is called.
        std::function<void(profiles::ProxyGroupSheetState&)> edit;
        // True when the sheet is left from outside while a sub page is open, which asks about the
        // window before anything else.
        bool askFirst;
        std::optional<bool> answer; // every question gets it
        std::vector<QString> asked;
        bool closes;
    };
    const QString exitWindow = QStringLiteral("Are you sure you want to exit the current window?");
    const QString changed = QStringLiteral("Data changes detected, do you want to save?");
    // An unchanged sheet closes without a question. After a change, No and a dismissed question
    // both close it without storing, while Yes with an empty name adds the refusal and keeps it
    // open. With a sub page open, declining the first question ends the matter before the one
    // about the changes is asked; accepting it with nothing changed closes the sheet.
    const std::vector<Step> steps = {
        {"unchanged", {}, false, true, {}, true},
        {"changed_cancelled",
         [](auto& s) { s.setText("name", "X"); },
         false,
         false,
         {changed},
         true},
        {"changed_dismissed",
         [](auto& s) { s.setText("name", "X"); },
         false,
         std::nullopt,
         {changed},
         true},
        {"saved_with_an_empty_name",
         [](auto& s) { s.setText("name", ""); },
         false,
         true,
         {changed, QStringLiteral("Proxy group name cannot be empty")},
         false},
        {"outside_with_a_sub_page_declined",
         [](auto& s) { s.setText("name", "X"); },
         true,
         false,
         {exitWindow},
         false},
        {"outside_with_a_sub_page_unchanged", {}, true, true, {exitWindow}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        m_feedback->messages.clear();
        m_feedback->answerMessage = [&](const MessageRequest&) { return step.answer; };
        // Each step gets a new sheet of the stored group P, so no edit of an earlier step is
        // carried over.
        auto sheet = sheetOf("P");
        if (step.edit) {
            step.edit(*sheet);
        }
        bool closed = false;
        QObject::connect(sheet.get(), &profiles::DraftSheetState::closeRequested,
                         [&] { closed = true; });
        awaitTicking(sheet->runExit(step.askFirst));
        std::vector<QString> asked;
        for (const auto& m : m_feedback->messages) {
            asked.push_back(m.request.message);
        }
        EXPECT_EQ(asked, step.asked);
        EXPECT_EQ(closed, step.closes);
    }
    settle();
    EXPECT_FALSE(groupId("P").isEmpty()); // nothing was stored under another name
    EXPECT_TRUE(groupId("X").isEmpty());
}

TEST_F(CustomEditorsTest, MemberMarksChangeTheDraftInOneBatchAndOnLeaving) {
    auto sheet = sheetOf("Q");
    // Counts the changes to the draft: several marks must arrive as one.
    int changes = 0;
    QObject::connect(sheet.get(), &profiles::DraftSheetState::draftChanged, [&] { ++changes; });
    {
        profiles::MemberMarks removing;
        removing.setSheet(sheet.get());
        removing.mark("a");
        timers().advance(std::chrono::milliseconds(300));
        removing.mark("P");
        removing.settled(); // an animation ended: the quiet time starts again
        // The quiet time is counted from the last event and not from the first mark. At 300 + 449
        // = 749 ms nothing has changed; one millisecond later both removals are applied as a
        // single change.
        timers().advance(std::chrono::milliseconds(449));
        EXPECT_EQ(changes, 0);
        timers().advance(std::chrono::milliseconds(1));
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(sheet->draft().value("proxies").toStringList().isEmpty());
        EXPECT_TRUE(removing.pending().isEmpty());
    }
    {
        // Additions per section, each in pressing order.
        profiles::MemberMarks targets;
        targets.setSheet(sheet.get());
        targets.setAdding(true);
        targets.setSection("targets");
        profiles::MemberMarks proxies;
        proxies.setSheet(sheet.get());
        proxies.setAdding(true);
        proxies.setSection("proxies");
        // Both sections go through the fixture's one debouncer, so each needs its own tag for its
        // marks to be applied apart from the other's.
        EXPECT_NE(targets.tag(), proxies.tag());
        targets.mark("REJECT");
        targets.mark("DIRECT");
        proxies.mark("a");
        timers().advance(std::chrono::milliseconds(350));
        // The additions were applied after 350 ms. They follow the order of pressing, REJECT
        // before DIRECT, and not the order in which the targets are listed.
        EXPECT_EQ(sheet->draft().value("proxies").toStringList(),
                  (QStringList{"REJECT", "DIRECT", "a"}));
    }
    {
        // A removal pressed just before the page goes is applied, not dropped.
        profiles::MemberMarks removing;
        removing.setSheet(sheet.get());
        // The block ends before the clock moves, so it is the destruction of the marks that
        // applies this removal. The sheet must therefore outlive them.
        removing.mark("DIRECT");
    }
    EXPECT_EQ(sheet->draft().value("proxies").toStringList(), (QStringList{"REJECT", "a"}));
    timers().advance(std::chrono::seconds(1)); // the cancelled timer changes nothing
    EXPECT_EQ(sheet->draft().value("proxies").toStringList(), (QStringList{"REJECT", "a"}));
    // Unknown names stay and are marked.
    sheet->appendMembers("proxies", {"Gone"});
    EXPECT_EQ(sheet->proxiesMarker(), QStringLiteral("invalid"));
    EXPECT_FALSE(sheet->isTargetValid("Gone"));
    // The type of a proxy comes from the configuration, where "a" is a socks5 one; a built-in
    // target gives its own name in small letters.
    EXPECT_EQ(sheet->memberType("a"), QStringLiteral("socks5"));
    EXPECT_EQ(sheet->memberType("REJECT"), QStringLiteral("reject"));
}

TEST_F(CustomEditorsTest, CustomRulesAreCheckedStoredMovedAndDeleted) {
    profiles::CustomRulesState list(container());
    list.setProfileId(idText());
    ASSERT_TRUE(waitFor([&] { return list.count() == 2; }));
    {
        profiles::RuleSheetState sheet(container());
        sheet.setProfileId(idText());
        EXPECT_TRUE(sheet.isNew());
        // A new rule starts with DIRECT as its target, so the content is the first part to be
        // missing.
        EXPECT_TRUE(sheet.targetValid()); // DIRECT
        EXPECT_FALSE(sheet.save());
        EXPECT_EQ(lastMessage(), QStringLiteral("Content cannot be empty"));
        sheet.setKind("GEOIP");
        // The kind decides whether further parameters are offered; here it allows no-resolve,
        // which ends up as the last part of the stored line.
        EXPECT_TRUE(sheet.draft().value("hasParams").toBool());
        sheet.toggleNoResolve();
        sheet.setContent("CN");
        sheet.setTarget("Gone");
        // A target is judged as soon as it is set, against the names known for this profile.
        EXPECT_FALSE(sheet.targetValid());
        sheet.setTarget("P");
        EXPECT_TRUE(sheet.save());
    }
    ASSERT_TRUE(waitFor([&] { return list.count() == 3; }));
    // A new rule goes to the front, before the two that came from the configuration.
    EXPECT_EQ(storedTargets().front(), "GEOIP,CN,P,no-resolve");
    // The new rule's row as its delegate reads it.
    const QVariantMap added = test::rowOf(*list.model(), 0);
    EXPECT_EQ(added.value("ruleId").toString(), list.ruleId(0));
    EXPECT_EQ(added.value("ruleAction").toString(), QStringLiteral("GEOIP"));
    EXPECT_EQ(added.value("matchText").toString(), QStringLiteral("CN"));
    EXPECT_EQ(added.value("destination").toString(), QStringLiteral("P"));
    EXPECT_EQ(added.value("verdict").toInt(), int(profiles::RuleVerdict::Valid));

    // Before the move the list is GEOIP, DOMAIN, MATCH, so index 2 is the MATCH rule.
    list.move(2, 0); // MATCH,Q to the top
    settle();
    // The reopened list has to come from the database and not from providers left over by the
    // first one.
    container().disposeUnheld();
    profiles::CustomRulesState reopened(container());
    reopened.setProfileId(idText());
    ASSERT_TRUE(waitFor([&] { return reopened.count() == 3; }));
    EXPECT_EQ(storedTargets(),
              (std::vector<std::string>{"MATCH,Q", "GEOIP,CN,P,no-resolve", "DOMAIN,a.com,P"}));

    // A rule aimed at a group that is gone is marked.
    {
        profiles::RuleSheetState sheet(container());
        // Row 2 is DOMAIN,a.com,P after the move.
        sheet.setEntryId(reopened.ruleId(2));
        sheet.setProfileId(idText());
        sheet.setTarget("Deleted");
        // An unknown target does not stop the save: the rule is stored and its row gets the
        // Invalid verdict. It is a missing target that is refused.
        EXPECT_TRUE(sheet.save());
    }
    ASSERT_TRUE(waitFor([&] {
        return test::rowOf(*reopened.model(), 2).value("verdict").toInt() ==
               int(profiles::RuleVerdict::Invalid);
    }));

    // Select all, cancel, then confirm.
    reopened.selectAll();
    EXPECT_EQ(reopened.selection().size(), 3);
    // Toggling a selected rule takes it out. The MATCH rule in row 0 is thus spared, and after the
    // confirmed deletion one rule is left.
    reopened.toggleSelected(reopened.ruleId(0));
    EXPECT_EQ(reopened.selection().size(), 2);
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(false); };
    awaitTicking(reopened.runDeleteSelected());
    EXPECT_EQ(reopened.count(), 3);
    EXPECT_EQ(lastMessage(), QStringLiteral("Are you sure you want to delete the selected Rule?"));
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    awaitTicking(reopened.runDeleteSelected());
    ASSERT_TRUE(waitFor([&] { return reopened.count() == 1; }));
    EXPECT_TRUE(reopened.selection().isEmpty());
}

TEST_F(ProfileScreensTest, TheIconPagePreviewsImagesNotA404AndFiltersTheRecords) {
    FileCache cache(at("icons"));
    kit::setTargetIconServices(std::make_shared<FakeTargetIcons>(cache));
    Database* db = container().read(databaseProvider);
    await(db->iconRecordsDao().put(link("/old.png")));
    // Keeps the two records at least a millisecond apart, so that newest first gives one definite
    // order.
    QThread::msleep(2);
    await(db->iconRecordsDao().put(link("/icon.svg")));

    const auto waitFor = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 100 && !done(); ++i) {
            settle(20);
        }
        return done();
    };
    {
        profiles::IconEditState icons(container());
        icons.setInitialText(QString()); // every record, newest first, and no preview
        ASSERT_TRUE(waitFor([&] { return icons.records().size() == 2; }));
        EXPECT_EQ(icons.records(), (QStringList{link("/icon.svg"), link("/old.png")}));
        EXPECT_TRUE(icons.previewFile().isEmpty());

        // The typed text has two uses: it is the link of the preview and the filter for the
        // records.
        icons.setText(link("/icon.png"));
        ASSERT_TRUE(waitFor([&] { return !icons.previewFile().isEmpty(); }));
        EXPECT_FALSE(icons.previewSvg());
        QFile shown(icons.previewFile());
        ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
        EXPECT_EQ(shown.readAll(), kPng);
        EXPECT_TRUE(icons.records().isEmpty()); // no record holds that text

        icons.setText(link("/icon.svg"));
        // The kind and the file are waited for together, as the file of the earlier PNG may still
        // be set for a moment.
        ASSERT_TRUE(waitFor([&] { return icons.previewSvg() && !icons.previewFile().isEmpty(); }));
        EXPECT_EQ(icons.records(), QStringList{link("/icon.svg")});

        icons.setText(link("/broken"));
        // The preview must stay empty, and there is no sign to wait for when nothing happens, so
        // the case gives the failed download a longer fixed time.
        settle(600);
        EXPECT_TRUE(icons.previewFile().isEmpty());
        EXPECT_TRUE(m_feedback->messages.empty()); // a failed download raises nothing
    }
    // The services use the cache of this case, so they are taken out before it is destroyed.
    kit::setTargetIconServices(nullptr);
    // Previews record nothing: only a saved group or a list icon adds to the history.
    EXPECT_EQ(await(db->iconRecordsDao().query(QString())).size(), 2u);
}

} // namespace
} // namespace app::test
