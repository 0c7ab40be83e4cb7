// The screens' services as the composition root builds them over the client's parts: what a
// screen asks of the running client reaches the controller, the desktop's dialogs and the window.

#include "account/access_prompt.h"
#include "app/screen_services.h"
#include "controller/controller_test_support.h"
#include "controller/profiles_action.h"
#include "database/database.h"
#include "desktop/picker.h"
#include "kit/scheme_colors.h"
#include "kit/system_back_block.h"
#include "kit/target_icon.h"
#include "kit/theme.h"
#include "providers/app/flags.h"
#include "providers/config/settings.h"
#include "providers/database/database_list.h"
#include "providers/state/theme_tray.h"
#include "settings/settings_actions.h"
#include "support/async.h"
#include "support/local_http_server.h"
#include "theme/dynamic_scheme.h"

#include <QDir>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

namespace app::test {
namespace {

// The window as the services see it: the quits asked of it.
class RecordingWindow final : public ClientWindow {
public:
    int quits = 0;
    // Counts the request and leaves the test process running.
    void quit() override { ++quits; }
};

// The desktop's open dialog, cancelled at once.
class CancellingDialogs final : public platform::FilePicker {
public:
    // `done` is called before this returns, so a caller gets its answer inside its own request;
    // nullopt is the cancelled dialog.
    void pickOpenFile(const QString&, const QStringList&, Answer done) override {
        done(std::nullopt);
    }
    void pickSavePath(const QString&, const QString&, Answer done) override { done(std::nullopt); }
};

class ScreenServicesTest : public GlobalStateFixture {
protected:
    void SetUp() override {
        GlobalStateFixture::SetUp();
        // SQLite creates a missing database file but not a missing folder.
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("data"))));
        m_db = std::make_unique<Database>(m_dir.filePath(QStringLiteral("data/database.sqlite")));
        // The provider hands out a raw pointer while `m_db` keeps the ownership, so the database
        // has to outlive the container's use of it.
        m_clock = std::make_unique<ClockedContainer>(
            std::vector<Override>{databaseProvider.overrideWithValue(m_db.get())});
        // The container is moved out of `m_clock`, which stays for its timers. From here on it is
        // reached through `state().container()`.
        state().setContainer(std::move(m_clock->container));
        // The container's address is taken after the move, so the services point at the one in
        // use. They get pointers to the fixture's window and picker as well.
        installScreenServices({.container = &state().container(),
                               .window = &m_window,
                               .picker = &m_picker,
                               .diagnostics = nullptr,
                               .iconCacheDir = m_dir.filePath(QStringLiteral("icons"))});
    }
    void TearDown() override {
        // The reverse of SetUp: first the services that point into the container, then the global
        // state, and last the database.
        uninstallScreenServices();
        GlobalStateFixture::TearDown();
        m_db.reset();
    }

    // Awaits a task while the hand-moved clock runs (the loading indicator's second).
    template <class T>
    T awaitTicking(QCoro::Task<T>&& task) {
        // Every real millisecond moves the clock by 50, so a second of its time passes in about 20
        // ticks. The ticker fires while `await` runs the event loop and stops when this function
        // returns.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [this] { m_clock->timers.advance(std::chrono::milliseconds(50)); });
        ticker.start(1);
        return await(std::move(task));
    }

    // The folder is declared first so that it is removed last, after the database inside it is
    // closed. `m_dialogs` has to precede `m_picker`, which is built from it.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    RecordingWindow m_window;
    CancellingDialogs m_dialogs;
    Picker m_picker{m_dialogs, []() -> QCoro::Task<QString> { co_return QDir::tempPath(); },
                    [](QString) -> QCoro::Task<bool> { co_return true; }};
};

TEST_F(ScreenServicesTest, TheAccessPromptsOfferOpenThePlanStoreAsAPageOfItsOwn) {
    struct Case {
        HostedServiceAccessStatus status;
        bool confirmed;
        bool storeOpened;
    };
    // Confirming is not enough to open the store: noPlan and expired lead there, while a confirmed
    // banned prompt opens nothing.
    const std::vector<Case> cases{
        {HostedServiceAccessStatus::noPlan, true, true},
        {HostedServiceAccessStatus::expired, true, true},
        {HostedServiceAccessStatus::depleted, false, false},
        {HostedServiceAccessStatus::banned, true, false},
    };
    // The store page closes at once.
    m_feedback->answerPage = [](const PageRequest&) { return std::optional<QVariant>(); };
    for (const Case& c : cases) {
        // Cleared for each case, so the size below counts the pages of this status alone.
        m_feedback->pages.clear();
        m_feedback->answerMessage = [&c](const MessageRequest&) { return c.confirmed; };
        await(account::showHostedServiceAccessPrompt(c.status));
        // An assertion that stops the test, because `front()` below needs a page; the status
        // number tells which case failed.
        ASSERT_EQ(m_feedback->pages.size(), c.storeOpened ? 1u : 0u) << int(c.status);
        if (c.storeOpened) {
            const PageRequest& page = m_feedback->pages.front().request;
            EXPECT_EQ(page.key, QStringLiteral("store"));
            EXPECT_EQ(page.properties, (QVariantMap{{QStringLiteral("embedded"), false}}));
            EXPECT_FALSE(page.extended);
        }
    }
}

TEST_F(ScreenServicesTest, AddingAProfileClosesTheSheetAndShowsTheProfilesPage) {
    ProviderContainer& container = state().container();
    // Starts away from the profiles page, so the label checked below can only come from the
    // command.
    container.notifier(currentPageLabelProvider)->setState(PageLabel::dashboard);
    // Refused before any download: the command still returns to the first page and shows the
    // profiles page, where the refusal is told.
    awaitTicking(container.read(profilesActionProvider)->addProfileFormURL(QStringLiteral("x")));
    // One return to the first page and one message: the refusal neither skips the navigation nor
    // is told twice.
    EXPECT_EQ(m_feedback->firstPages, 1);
    EXPECT_EQ(container.read(currentPageLabelProvider), PageLabel::profiles);
    ASSERT_EQ(m_feedback->messages.size(), 1u);
}

TEST_F(ScreenServicesTest, ARefusedDisclaimerInTheSettingsEndsTheClientAsTheTraysQuitDoes) {
    // A static call with no window passed in: it reaches `m_window` through what
    // installScreenServices set up.
    settings::SettingsActions::exitApplication();
    EXPECT_EQ(m_window.quits, 1);
}

TEST_F(ScreenServicesTest, AnIconGivenAsAnAddressIsDownloadedOnceAndRecorded) {
    LocalHttpServer server;
    // Atomic because the server runs its handlers on threads of its own.
    std::atomic<int> requests{0};
    server.routes().Get("/icon.svg", [&requests](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>",
                        "image/svg+xml");
    });
    server.start();
    const QString address = QString::fromStdString(server.url("/icon.svg"));

    ASSERT_NE(kit::targetIconCache(), nullptr);
    kit::ImageCacheSource shown;
    // Setting the address starts the load; `file()` stays empty until the icon is in the cache,
    // hence the wait.
    shown.setUrl(address);
    ASSERT_TRUE(runUntil([&] { return !shown.file().isEmpty(); }));
    EXPECT_TRUE(shown.file().startsWith(m_dir.filePath(QStringLiteral("icons"))));
    // Queries the database anew at every call, as the record may be written after the file is
    // shown. The whole list is returned, so a duplicate would fail the comparison.
    const auto recorded = [&] {
        QStringList urls;
        for (const IconRecord& record : await(m_db->iconRecordsDao().query(QString()))) {
            urls << record.url;
        }
        return urls;
    };
    ASSERT_TRUE(runUntil([&] { return !recorded().isEmpty(); }));
    EXPECT_EQ(recorded(), QStringList{address});

    // Shown again: from the cache, with no second download and no second record.
    kit::ImageCacheSource again;
    // A second source with the same address, so the file must come from the shared cache and not
    // from the first object's state.
    again.setUrl(address);
    ASSERT_TRUE(runUntil([&] { return !again.file().isEmpty(); }));
    EXPECT_EQ(requests.load(), 1);
    EXPECT_EQ(recorded(), QStringList{address});
}

// The theme page's colour tiles show the schemes the client generates: its configured variant,
// never its configured colour, and a new variant at once.
TEST_F(ScreenServicesTest, TheColourTilesFollowTheConfiguredVariantNotTheConfiguredColour) {
    ProviderContainer& container = state().container();
    const Brightness brightness =
        kit::Theme::instance().dark() ? Brightness::dark : Brightness::light;
    ThemeProps props = container.read(themeSettingProvider);
    // A configured colour that makes the two schemes below differ. The tile must equal the one
    // generated with `true`, which leaves this colour out, and not the one with `false`.
    props.primaryColor = 0xFFE5533D;
    container.notifier(themeSettingProvider)->setState(props);
    kit::SchemeColors tile;
    EXPECT_EQ(tile.scheme(),
              container.read(genColorSchemeProvider({brightness, std::nullopt, true})));
    EXPECT_NE(tile.scheme(),
              container.read(genColorSchemeProvider({brightness, std::nullopt, false})));

    // From here the tile has a seed of its own: #6750A4 becomes 0xFF6750A4, the same colour with
    // full alpha.
    tile.setSeed(QColor(QStringLiteral("#6750A4")));
    // Guards the step below: if vibrant were already configured, setting it would change nothing
    // and prove nothing.
    ASSERT_NE(props.schemeVariant, SchemeVariant::vibrant);
    props.schemeVariant = SchemeVariant::vibrant;
    container.notifier(themeSettingProvider)->setState(props);
    // Compared right after setState, with no event loop in between, so the tile must see the new
    // variant at once.
    EXPECT_EQ(tile.scheme(), generateColorScheme(0xFF6750A4u, SchemeVariant::vibrant, brightness));
}

TEST_F(ScreenServicesTest, AShownBackBlockHoldsTheClientsBackBlockFlag) {
    ProviderContainer& container = state().container();
    QQuickWindow window;
    window.resize(64, 64);
    kit::SystemBackBlock block;
    // The block takes effect by being in a shown window, so it is parented to the content item
    // before the window is shown.
    block.setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(runUntil([&] { return container.read(backBlockProvider); }));
    // Leaving the window must release the flag although the block object itself still lives;
    // otherwise back would stay blocked.
    block.setParentItem(nullptr);
    ASSERT_TRUE(runUntil([&] { return !container.read(backBlockProvider); }));
}

} // namespace
} // namespace app::test
