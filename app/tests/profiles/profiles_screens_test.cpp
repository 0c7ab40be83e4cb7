#include "controller/action_fixture.h"
#include "controller/profiles_action.h"
#include "database/database.h"
#include "kit/rule_rules.h"
#include "models/services.h"
#include "profiles/edit_profile_state.h"
#include "profiles/overwrite_state.h"
#include "profiles/profiles_hooks.h"
#include "profiles/profiles_page.h"
#include "providers/app/flags.h"
#include "providers/database/overwrite_lists.h"
#include "support/local_http_server.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <atomic>

namespace app::test {
namespace {

const char* const kConfig = "proxies:\n  - {name: a, type: socks5, server: 127.0.0.1, port: 1}\n"
                            "proxy-groups:\n  - {name: P, type: select, proxies: [a]}\n"
                            "  - {name: Q, type: select, proxies: [a, P]}\n"
                            "rules: [\"DOMAIN,a.com,P\", \"MATCH,Q\"]\n";

// The profile screens' states over the profiles action, the stand-in core, a real database file
// and a local subscription server; the file dialogs and the delay are the test's.
class ProfileScreensTest : public ActionFixture {
protected:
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
        m_server.start();
        action = container().read(profilesActionProvider);
        action->setPickers({.pickFile = {}, .pickQrCode = {}, .popToRoot = [] {}});
        auto& hooks = profiles::profilesHooks();
        hooks = {};
        hooks.saveFile = [this](QString name,
                                QByteArray bytes) -> QCoro::Task<std::optional<QString>> {
            savedName = name;
            savedBytes = bytes;
            co_return QStringLiteral("/chosen/path");
        };
        hooks.pickFile = [this]() -> QCoro::Task<std::optional<QString>> { co_return pickedFile; };
        hooks.later = [this](int ms, std::function<void()> run) {
            delays.push_back(ms);
            pending.push_back(std::move(run));
        };
    }
    void TearDown() override {
        profiles::profilesHooks() = {};
        m_server.stop();
        modelServices() = ModelServices{};
        ActionFixture::TearDown();
    }

    QString link(const char* path) const { return QString::fromStdString(m_server.url(path)); }
    std::vector<Profile> profiles() { return container().read(profilesProvider); }
    // A profile downloaded from path and stored.
    Profile added(const char* path) {
        awaitTicking(action->addProfileFormURL(link(path)));
        return profiles().front();
    }
    QString fileOf(const Profile& profile) { return await(profile.file()); }
    // Lets the writes, the database's answers and the hand-moved clock run for a while.
    void settle(int ms = 300) {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { timers().advance(std::chrono::milliseconds(50)); });
        ticker.start(1);
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    LocalHttpServer m_server;
    std::atomic<int> downloads{0};
    std::atomic<int> otherDownloads{0};
    std::shared_ptr<ProfilesAction> action;
    std::optional<QString> pickedFile;
    QString savedName;
    QByteArray savedBytes;
    std::vector<int> delays;
    std::vector<std::function<void()>> pending;
};

TEST_F(ProfileScreensTest, AnAddedLinkIsStoredCheckedAndCurrentWhenFirst) {
    profiles::ProfilesPageState page(container());
    EXPECT_FALSE(page.urlError(link("/sub")).size());
    EXPECT_EQ(page.urlError(QStringLiteral("ftp://example.com/x")),
              QStringLiteral("must be a url"));
    EXPECT_EQ(page.urlError(QString()), QStringLiteral("cannot be empty"));

    awaitTicking(action->addProfileFormURL(link("/sub")));
    ASSERT_EQ(page.profiles().size(), 1);
    const QVariantMap card = page.profiles()[0].toMap();
    EXPECT_EQ(card.value("id").toString(), page.currentId());
    EXPECT_TRUE(card.value("isUrl").toBool());
    EXPECT_EQ(downloads.load(), 1);
}

TEST_F(ProfileScreensTest, UpdateAllRunsOnceAndShowsOneDialogWithEveryFailure) {
    // Five link profiles, two of them broken, and a file profile that is skipped.
    for (const char* path : {"/sub", "/sub", "/sub", "/sub", "/sub"}) {
        added(path);
    }
    auto list = profiles();
    list[1].url = link("/broken");
    list[3].url = link("/broken");
    Profile file = Profile::normal(QStringLiteral("local"));
    list.push_back(file);
    container().notifier(profilesProvider)->setAndReorder(list);
    downloads = 0;

    profiles::ProfilesPageState page(container());
    auto run = page.runUpdateAll();
    EXPECT_TRUE(page.updatingAll());
    page.updateAll(); // a second press while the run goes on starts nothing
    awaitTicking(std::move(run));
    EXPECT_FALSE(page.updatingAll());
    EXPECT_EQ(downloads.load(), 3);

    ASSERT_EQ(m_feedback->dialogs.size(), 1u);
    const auto& dialog = m_feedback->dialogs[0].request;
    EXPECT_EQ(dialog.component, GlobalState::kUpdatingMessagesDialog);
    const QVariantList rows = dialog.properties.value("messages").toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("label").toString(), list[1].realLabel());
    EXPECT_EQ(rows[1].toMap().value("label").toString(), list[3].realLabel());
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
    EXPECT_TRUE(await(page.runExport(profile.id)));
    EXPECT_EQ(savedBytes, QByteArray(kConfig));
    EXPECT_EQ(savedName, profile.realLabel());

    // A cancelled dialog is no success and no error.
    profiles::profilesHooks().saveFile =
        [](QString, QByteArray) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    EXPECT_FALSE(await(page.runExport(profile.id)));
    EXPECT_TRUE(m_feedback->notices.empty());
}

TEST_F(ProfileScreensTest, DeleteAsksAndDeletesOnlyOnConfirm) {
    const Profile profile = added("/sub");
    profiles::ProfilesPageState page(container());
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(false); };
    page.deleteProfile(QString::number(profile.id));
    settle();
    EXPECT_EQ(profiles().size(), 1u);
    EXPECT_EQ(m_feedback->messages.back().request.message,
              QStringLiteral("Are you sure you want to delete the current Profile?"));

    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    page.deleteProfile(QString::number(profile.id));
    settle();
    EXPECT_TRUE(profiles().empty());
}

TEST_F(ProfileScreensTest, SortWritesTheNewOrder) {
    added("/sub");
    added("/sub");
    added("/sub");
    profiles::ProfilesPageState page(container());
    QStringList ids;
    for (const QVariant& card : page.profiles()) {
        ids.prepend(card.toMap().value("id").toString());
    }
    page.reorder(ids);
    settle();
    QStringList now;
    for (const Profile& profile :
         await(container().read(databaseProvider)->profilesDao().query().get())) {
        now << QString::number(profile.id);
    }
    EXPECT_EQ(now, ids);
}

TEST_F(ProfileScreensTest, ANameChangeSendsNoRequestAndANewLinkDownloadsOnceLater) {
    const Profile profile = added("/sub");
    downloads = 0;
    {
        profiles::EditProfileState sheet(container());
        sheet.setProfileId(QString::number(profile.id));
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
    ASSERT_EQ(delays, std::vector<int>{300});
    pending[0]();
    settle();
    EXPECT_EQ(otherDownloads.load(), 1);
    EXPECT_EQ(downloads.load(), 0);
    EXPECT_EQ(profiles().front().url, link("/other"));
}

TEST_F(ProfileScreensTest, AnUploadTheCoreRefusesStoresNothingAndKeepsTheSheet) {
    const Profile profile = added("/sub");
    const QByteArray before = await(m_files->readPath(fileOf(profile)));
    settle();
    const auto storedDate = profiles().front().lastUpdateDate;
    QFile bad(at("bad.yaml"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("proxies: [unclosed\n");
    bad.close();
    pickedFile = at("bad.yaml");

    profiles::EditProfileState sheet(container());
    sheet.setProfileId(QString::number(profile.id));
    await(sheet.runUpload());
    EXPECT_TRUE(sheet.hasPending());
    // Automatic update stays on: the question is answered No.
    m_feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(false); };
    EXPECT_FALSE(awaitTicking(sheet.runSave({profile.label, profile.url, true, "1440"})));
    EXPECT_TRUE(sheet.hasPending());
    EXPECT_EQ(await(m_files->readPath(fileOf(profile))), before);
    EXPECT_EQ(profiles().front().lastUpdateDate, storedDate);
    EXPECT_TRUE(profiles().front().autoUpdate);
}

TEST_F(ProfileScreensTest, TheEditorStartsFromTheStoredTextAndAnUploadLeavesItSo) {
    const Profile profile = added("/sub");
    QFile other(at("other.yaml"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("# uploaded\n");
    other.close();
    pickedFile = at("other.yaml");

    profiles::EditProfileState sheet(container());
    sheet.setProfileId(QString::number(profile.id));
    await(sheet.runUpload());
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
    EXPECT_FALSE(profiles().front().autoUpdate);
}

TEST_F(ProfileScreensTest, TypeSwitchesKeepEachModesDataAndQuickFillMatchesTheConfiguration) {
    const Profile profile = added("/sub");
    profiles::OverwriteState page(container());
    page.setProfileId(QString::number(profile.id));
    Rule rule = Rule::parse(u"DOMAIN,example.com,DIRECT", int64_t(77));
    page.putAddedRule(kit::ruleToVariant(rule));
    settle();
    ASSERT_EQ(page.addedRules().size(), 1);

    page.setOverwriteType(int(OverwriteType::custom));
    settle();
    EXPECT_EQ(page.overwriteType(), int(OverwriteType::custom));
    EXPECT_EQ(page.groupsCount(), 0);
    awaitTicking(container().future(clashConfigProvider(profile.id)));
    settle();
    EXPECT_TRUE(page.quickFillShown());

    awaitTicking(page.runQuickFill(false));
    settle();
    EXPECT_EQ(page.groupsCount(), 2);
    EXPECT_EQ(page.rulesCount(), 2);
    EXPECT_FALSE(page.quickFillShown());

    page.setOverwriteType(int(OverwriteType::standard));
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
            page.putAddedRule(kit::ruleToVariant(rule)); // each new one goes first: 3, 2, 1
            settle();
        }
        page.moveAddedRule(2, 0);
        settle();
    }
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

} // namespace
} // namespace app::test
