// The landing proxy page's state over the setup action and the stand-in core in hosted mode:
// what a save, the switch and a removal store, what reaches the applied configuration, and what
// a failed check or apply puts back and shows.

#include "controller/setup_action_fixture.h"
#include "core/user_error_message.h"
#include "settings/fake_settings_commands.h"
#include "settings/landing_proxy_state.h"

namespace app::test {
namespace {

using settings::LandingProxyState;

// Runs each case against a real hosted controller whose values live in an in-memory secret store,
// with the settings commands going to the setup action of the base fixture. A test changes the
// page, waits with finish(), then compares three places: the controller's stored value, the
// configuration text written for the core, and the notices shown.
class LandingProxyStateTest : public SetupActionFixture {
protected:
    void SetUp() override {
        SetupActionFixture::SetUp();
        // A failed ASSERT in the base SetUp() ends just that function, so the flag is checked here
        // before the container or the setup action is used.
        if (HasFatalFailure()) {
            return;
        }
        hosted = true;
        // The landing proxy dials through the group that the rules use.
        storeProfile(1, profileYaml().replace("MATCH,DIRECT", "MATCH,Main").toUtf8());
        // The client's settings commands over this case's setup action.
        settings::setSettingsCommands(std::make_shared<FakeSettingsCommands>(
            container(), std::shared_ptr<SetupAction>(std::shared_ptr<void>(), action.get())));
        // The controller finishes loading before the page is built on it, so the page starts from
        // the stored value, which is empty here.
        await(landing.initialize());
        page = std::make_unique<LandingProxyState>(container(), landing);
    }
    // The order matters. The page goes first, as it was built on the container. The installed
    // commands hold the setup action through a shared_ptr with no owner, so they are taken out
    // before the base fixture ends the life of what they point to.
    void TearDown() override {
        page.reset();
        settings::setSettingsCommands(nullptr);
        SetupActionFixture::TearDown();
    }
    // Gives the base fixture the controller's current map at each call, turning a JSON null into
    // "no landing proxy", so a value that was put back or switched off is no longer offered.
    std::optional<Json> activeLandingProxy() override {
        Json map = landing.activeConfigMap();
        return map.is_null() ? std::nullopt : std::optional<Json>(std::move(map));
    }

    // Writes by property name, as a QML form does. With Qt, an unknown name just creates a dynamic
    // property, so a renamed property would leave the form at its old value without a compile
    // error.
    void fill(const QString& server, const QString& port) {
        page->setProperty("server", server);
        page->setProperty("port", port);
    }
    // Runs the page's command to its end.
    void finish() {
        // Waits for busy() to fall, so the command must have raised it before this call. A failed
        // ASSERT here ends finish() and not the calling test.
        ASSERT_TRUE(runUntil([this] { return !page->busy(); }));
        settle();
    }
    // A text search for the proxy's name in the stored configuration. It tells whether the proxy
    // is there, not which rules lead to it.
    bool applied() { return storedConfig().contains(QLatin1String(kLandingProxyName)); }

    // The test keeps its own pointer to the store to look inside it after a removal. The
    // declaration order counts: landing is built from secrets, and page is destroyed before
    // landing.
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    HostedLandingProxyController landing{SecureHostedLandingProxyStore(secrets)};
    std::unique_ptr<LandingProxyState> page;
};

TEST_F(LandingProxyStateTest, AnEnabledSaveReachesTheAppliedConfigurationAndRemoveTakesItOut) {
    EXPECT_EQ(page->headline(), "No landing proxy yet");
    EXPECT_EQ(page->detail(), "Add a SOCKS/HTTP exit below");
    // Without a stored proxy the switch only changes the page; the save stores it enabled.
    page->toggleEnabled(true);
    EXPECT_TRUE(page->enabled());
    EXPECT_FALSE(landing.config().enabled);
    int saves = 0;
    QObject::connect(page.get(), &LandingProxyState::saved, [&saves] { ++saves; });
    // Server and port come with outer spaces, which must be trimmed: " 1081 " is stored as the
    // number 1081. The password has spaces too, and must be stored exactly as typed.
    fill(QStringLiteral("  203.0.113.7 "), QStringLiteral(" 1081 "));
    page->setProperty("password", QStringLiteral(" p w "));
    // save() returns true once the form is accepted. Storing and applying go on afterwards, so the
    // results are read after finish().
    ASSERT_TRUE(page->save());
    finish();

    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(landing.config().enabled);
    EXPECT_EQ(landing.config().server, "203.0.113.7");
    EXPECT_EQ(landing.config().port, 1081);
    EXPECT_EQ(landing.config().password, " p w ");
    EXPECT_TRUE(applied()) << storedConfig().toStdString();
    EXPECT_TRUE(storedConfig().contains(QLatin1String("203.0.113.7")));
    EXPECT_EQ(noticeTexts(), QStringList{"Landing proxy saved and applied"});
    EXPECT_EQ(page->headline(), "203.0.113.7");
    EXPECT_EQ(page->detail(), "SOCKS5 · 1081");

    // Off, then on again: each change is stored and applied.
    page->toggleEnabled(false);
    finish();
    EXPECT_FALSE(landing.config().enabled);
    EXPECT_FALSE(applied());
    page->toggleEnabled(true);
    finish();
    EXPECT_TRUE(applied());

    // Answers the removal's question with yes; without a yes the proxy would stay.
    feedback->answerMessage = [](const MessageRequest&) { return std::optional<bool>(true); };
    page->remove();
    // The removal asks first, so the page may not be busy yet and finish() alone could return too
    // early. Waiting for the stored value to go makes sure that the command has got under way.
    ASSERT_TRUE(runUntil([this] { return !landing.config().isConfigured(); }));
    finish();
    EXPECT_FALSE(applied());
    // The store holds no entry at all after the removal, not even a blank one.
    EXPECT_TRUE(secrets->values.empty());
    // The form returns to its defaults, port 1080, socks5 and UDP on, instead of keeping the
    // removed proxy's 1081.
    EXPECT_EQ(page->property("port").toString(), "1080");
    EXPECT_EQ(page->protocol(), "socks5");
    EXPECT_TRUE(page->udp());
    EXPECT_EQ(noticeTexts().last(), "Landing proxy removed");
}

TEST_F(LandingProxyStateTest, EnablingWithoutAProfileShowsWhyAndStaysDisabled) {
    // With no current profile there is no configuration for the proxy to go into, so enabling it
    // must fail.
    container().notifier(currentProfileIdProvider)->setState(std::nullopt);
    int saves = 0;
    QObject::connect(page.get(), &LandingProxyState::saved, [&saves] { ++saves; });
    // A save with the switch on: nothing stays stored and the sheet stays (no saved()).
    page->toggleEnabled(true);
    fill(QStringLiteral("proxy.example"), QStringLiteral("1080"));
    ASSERT_TRUE(page->save());
    finish();
    EXPECT_EQ(saves, 0);
    // Compared with a default value as a whole, so no part of the refused form, such as the
    // server, may stay behind.
    EXPECT_EQ(landing.config(), HostedLandingProxyConfig{});
    EXPECT_EQ(noticeTexts(), QStringList{"No profile, Please add a profile"});

    // Stored off, then switched on: the switch goes back.
    page->toggleEnabled(false);
    // Saving a disabled proxy needs no profile. It gives the stored value that the switch then
    // acts on, and the one saved() signal counted below.
    ASSERT_TRUE(page->save());
    finish();
    ASSERT_EQ(saves, 1);
    ASSERT_TRUE(landing.config().isConfigured());
    feedback->notices.clear();
    page->toggleEnabled(true);
    finish();
    // Both the stored value and the page's own switch must go back, or the page would show a state
    // that is not stored.
    EXPECT_FALSE(landing.config().enabled);
    EXPECT_FALSE(page->enabled());
    EXPECT_EQ(noticeTexts(), QStringList{"No profile, Please add a profile"});
}

TEST_F(LandingProxyStateTest, AProfileThatCannotCarryTheProxyPutsTheEarlierValueBack) {
    // No selectable group for the landing proxy to dial through.
    storeProfile(1, QByteArray("proxies: []\nproxy-groups: []\nrules: [\"MATCH,DIRECT\"]\n"));
    // Server and port are valid by themselves, so save() accepts the form and the failure comes
    // later, from the profile.
    fill(QStringLiteral("proxy.example"), QStringLiteral("1080"));
    page->toggleEnabled(true);
    ASSERT_TRUE(page->save());
    finish();
    EXPECT_EQ(landing.config(), HostedLandingProxyConfig{});
    ASSERT_EQ(noticeTexts().size(), 1);
    // The wording of the refusal is left open; the test asks for exactly one notice that is not
    // the success text.
    EXPECT_NE(noticeTexts()[0], "Landing proxy saved and applied");
    EXPECT_FALSE(applied());
}

TEST_F(LandingProxyStateTest, ARefusedApplyShowsItsTextAndKeepsTheEarlierValue) {
    fill(QStringLiteral("proxy.example"), QStringLiteral("1080"));
    // Saved with the switch off, which gives the apply below an earlier value to return to.
    ASSERT_TRUE(page->save());
    finish();
    feedback->notices.clear();
    const QString refusal = QStringLiteral("核心拒绝了这份配置");
    int sent = 0;
    m_handler->answer = [&](ActionMethod m, Json&) -> std::optional<std::optional<CoreReply>> {
        // The candidate is refused; the previous configuration sent again is accepted.
        if (m == ActionMethod::setupConfig && ++sent == 1) {
            return textReply(refusal);
        }
        return std::nullopt;
    };
    page->toggleEnabled(true);
    finish();
    EXPECT_GE(sent, 1);
    ASSERT_EQ(noticeTexts().size(), 1) << noticeTexts().join(" | ").toStdString();
    // The core's own text is shown unchanged, with no second notice for the value being put back.
    EXPECT_EQ(noticeTexts()[0], refusal);
    EXPECT_FALSE(landing.config().enabled);
    EXPECT_FALSE(page->enabled());
    EXPECT_FALSE(applied());
}

TEST_F(LandingProxyStateTest, TheFormTrimsChecksAndDropsUdpForHttp) {
    struct Case {
        const char* text;
        bool serverValid;
    };
    // Outer spaces are trimmed before the check, so " host.example " passes and "  " counts as
    // empty. A scheme, a path or a space inside the name is refused.
    for (const Case& c :
         {Case{" host.example ", true}, Case{"10.0.0.1", true}, Case{"http://host", false},
          Case{"host/path", false}, Case{"ho st", false}, Case{"  ", false}}) {
        EXPECT_EQ(LandingProxyState::serverError(QString::fromUtf8(c.text)).isEmpty(),
                  c.serverValid)
            << c.text;
    }
    // Covers both edges of the range: 0 and 65536 fail, 1 and 65535 pass. " 80 " passes after
    // trimming, and "8o" ends in a letter.
    for (const auto& [text, valid] : std::vector<std::pair<const char*, bool>>{{"0", false},
                                                                               {"65536", false},
                                                                               {"1", true},
                                                                               {"65535", true},
                                                                               {" 80 ", true},
                                                                               {"8o", false},
                                                                               {"", false}}) {
        EXPECT_EQ(LandingProxyState::portError(QString::fromUtf8(text)).isEmpty(), valid) << text;
    }
    fill(QStringLiteral("host/path"), QStringLiteral("80"));
    // A form that fails its checks is refused before any command starts, so the page does not
    // become busy.
    EXPECT_FALSE(page->save());
    EXPECT_FALSE(page->busy());

    fill(QStringLiteral(" host.example "), QStringLiteral(" 8080 "));
    page->setProperty("name", QStringLiteral("  "));
    page->setProperty("username", QStringLiteral(" me "));
    page->setProtocol(QStringLiteral("http"));
    // UDP is switched on after HTTP is chosen, yet formConfig() must still report it off for that
    // protocol.
    page->setUdp(true);
    const HostedLandingProxyConfig form = page->formConfig();
    EXPECT_EQ(form.server, "host.example");
    EXPECT_EQ(form.port, 8080);
    EXPECT_EQ(form.username, "me");
    EXPECT_FALSE(form.udp);
    EXPECT_EQ(form.protocol, HostedLandingProtocol::http);
    ASSERT_TRUE(page->save());
    finish();
    // A blank name shows the server; reopening the sheet shows the stored values.
    EXPECT_EQ(page->headline(), "host.example");
    EXPECT_EQ(page->detail(), "HTTP · 8080");
    // These edits are not saved, so prepareEditor() must replace them with the stored
    // host.example.
    fill(QStringLiteral("edited.example"), QStringLiteral("1"));
    ASSERT_TRUE(page->prepareEditor());
    EXPECT_EQ(page->property("server").toString(), "host.example");
    EXPECT_EQ(page->property("obscure").toBool(), true);
}

} // namespace
} // namespace app::test
