#include "common/async/completer.h"
#include "core/user_error_message.h"
#include "profiles/rule_rules.h"
#include "providers/app/flags.h"
#include "providers/database/overwrite_lists.h"
#include "settings/about_state.h"
#include "settings/added_rules_state.h"
#include "settings/resources_state.h"
#include "settings/scripts_state.h"
#include "settings/settings_actions.h"
#include "state_fixture.h"
#include "support/chinese_texts.h"
#include "support/files.h"
#include "support/manual_timer_source.h"

#include <QFile>
#include <QSignalSpy>

namespace app::test {
namespace {

using settings::AboutState;
using settings::AddedRulesState;
using settings::DeveloperModeTaps;
using settings::ResourcesState;
using settings::ScriptsState;

// --- the about page's gesture and banner ---

TEST(DeveloperModeTapsTest, FiveTapsEachWithinASecondMakeASeries) {
    struct Row {
        std::vector<int> pausesMs; // before each tap after the first
        int series;
    };
    // A series is five taps, and the count then starts again: nine taps make one series and ten
    // make two. A pause of 999 ms keeps the count while 1001 ms drops it, so the fifth tap of the
    // second row is a new first one.
    for (const Row& row : {Row{{100, 100, 100}, 0},       // four taps
                           Row{{100, 100, 100, 1001}, 0}, // four, a pause, one
                           Row{{999, 999, 999, 999}, 1},  // five, each just in time
                           Row{{100, 100, 100, 100, 100, 100, 100, 100}, 1}, // nine
                           Row{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 2}}) {           // ten at once
        // New timers and a new counter for each row, so no tap or pending timeout carries over.
        ManualTimerSource timers;
        int series = 0;
        DeveloperModeTaps taps(timers, [&series] { ++series; });
        taps.tap();
        for (const int pause : row.pausesMs) {
            // Time moves before the tap, so a timeout that falls within the pause takes effect
            // first.
            timers.advance(std::chrono::milliseconds(pause));
            taps.tap();
        }
        EXPECT_EQ(series, row.series) << row.pausesMs.size() + 1 << " taps";
    }
}

class AboutStateTest : public SettingsStateFixture {};

TEST_F(AboutStateTest, ASeriesTurnsDeveloperModeOnAndSaysSoEachTime) {
    AboutState about(*container, timers());
    // The manual clock stands still during the loop, so the five taps fall well within the limit.
    for (int i = 0; i < 5; ++i) {
        about.tap();
    }
    EXPECT_TRUE(container->read(appSettingProvider).developerMode);
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices.back().text, QStringLiteral("Developer mode is enabled."));
    for (int i = 0; i < 5; ++i) {
        about.tap();
    }
    // The mode is already on by now, but the second series still shows its notice.
    EXPECT_EQ(m_feedback->notices.size(), 2u);
}

TEST_F(AboutStateTest, FeedbackOpensTheSupportChatInHostedModeElseSaysThereIsNone) {
    test::speakChinese();
    AboutState about(*container, timers());
    auto commands = std::make_shared<FakeSettingsCommands>();
    settings::setSettingsCommands(commands);
    about.feedback(true);
    EXPECT_EQ(commands->calls, QStringList{QStringLiteral("openSupportChat")});
    EXPECT_TRUE(m_feedback->notices.empty());
    // No brand is loaded here, so there is no Telegram link.
    about.feedback(false);
    // The list still holds the one earlier call, so the second tap did not reach the support chat.
    EXPECT_EQ(commands->calls, QStringList{QStringLiteral("openSupportChat")});
    ASSERT_EQ(m_feedback->notices.size(), 1u);
    EXPECT_EQ(m_feedback->notices.back().text, QStringLiteral("暂未配置反馈入口"));
}

TEST_F(AboutStateTest, TheBannerLastsThreeSecondsFromItsLatestShowing) {
    AboutState about(*container, timers());
    // Replaces the real check with one that answers at once, so the banner's timing depends on the
    // manual clock alone.
    about.hostedCheck = [](QString) -> QCoro::Task<QString> {
        co_return QStringLiteral("upToDate");
    };
    about.checkUpdate(true);
    ASSERT_TRUE(runUntil([&] { return !about.checking(); }));
    EXPECT_TRUE(about.bannerVisible());
    // Uses up 2000 of the banner's 3000 ms. If the second check kept the first deadline, the
    // banner would go 1000 ms later; instead it must still show at 2999 and go at 3000.
    timers().advance(std::chrono::milliseconds(2000));
    // A new check hides it at once and shows it again for a full 3 s.
    about.checkUpdate(true);
    ASSERT_TRUE(runUntil([&] { return !about.checking(); }));
    timers().advance(std::chrono::milliseconds(2999));
    EXPECT_TRUE(about.bannerVisible());
    timers().advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(about.bannerVisible());
    about.showBanner();
    // Dismissing hides the banner without any time passing.
    about.dismissBanner();
    EXPECT_FALSE(about.bannerVisible());
}

TEST_F(AboutStateTest, ACheckWhileOneRunsDoesNothingAndUnavailableIsTold) {
    AboutState about(*container, timers());
    // Keeps the first check pending until the test completes it, so the second call surely falls
    // within the first.
    Completer<QString> answer;
    int checks = 0;
    about.hostedCheck = [&](QString) -> QCoro::Task<QString> {
        ++checks;
        co_return co_await answer;
    };
    about.checkUpdate(true);
    about.checkUpdate(true);
    EXPECT_TRUE(about.checking());
    EXPECT_EQ(checks, 1);
    answer.complete(QStringLiteral("unavailable"));
    // Waits for the dialog and not for the end of the check, which may stay open as long as its
    // dialog does. The dialog is dismissed before checking() is waited for.
    ASSERT_TRUE(runUntil([&] { return !m_feedback->messages.empty(); }));
    EXPECT_EQ(m_feedback->messages.back().request.message,
              QStringLiteral("Unable to check for updates right now. Please try again later."));
    m_feedback->dismissAll();
    ASSERT_TRUE(runUntil([&] { return !about.checking(); }));
    EXPECT_FALSE(about.bannerVisible());
}

// --- the geo resources page ---

TEST(ResourcesRulesTest, IntervalAndUrlChecks) {
    // The expected texts are English and this case has no fixture, so it loads the language
    // itself.
    AppLocalizations::load(Locale(QStringLiteral("en")));
    struct Row {
        const char* text;
        const char* error;
        int hours;
    };
    // Empty, not a whole number and not above zero have separate texts. "1.5" counts as not a
    // number, since hours are whole. Each refused text gives 0 hours; "12" gives no error and 12.
    for (const Row row :
         {Row{"", "Auto Update Interval cannot be empty", 0},
          Row{"abc", "Auto Update Interval must be a number", 0},
          Row{"1.5", "Auto Update Interval must be a number", 0},
          Row{"0", "Auto update interval must be greater than 0", 0},
          Row{"-3", "Auto update interval must be greater than 0", 0}, Row{"12", "", 12}}) {
        EXPECT_EQ(ResourcesState::intervalError(row.text), QString::fromUtf8(row.error))
            << row.text;
        EXPECT_EQ(ResourcesState::intervalHours(row.text), row.hours) << row.text;
    }
    EXPECT_EQ(ResourcesState::urlError(""), QStringLiteral("cannot be empty"));
    // An address without a scheme is refused, and so is a file URL without a host. The ftp address
    // passes, so the check is not limited to web addresses.
    EXPECT_EQ(ResourcesState::urlError("geo.example/a.dat"), QStringLiteral("must be a url"));
    EXPECT_EQ(ResourcesState::urlError("file:///a.dat"), QStringLiteral("must be a url"));
    EXPECT_EQ(ResourcesState::urlError("ftp://geo.example/a.dat"), QString());
}

class ResourcesStateTest : public SettingsStateFixture {};

TEST_F(ResourcesStateTest, RowsFollowTheUrlsTheUpdatingFlagsAndTheFiles) {
    ResourcesState resources(*container);
    QStringList names;
    // No resource files exist yet, so the descriptions are empty. The order of the rows is fixed,
    // and the checks below count on it: 1 is ASN, 2 GEOIP, 3 GEOSITE.
    for (const QVariant& row : resources.rows()) {
        names << row.toMap().value("name").toString();
        EXPECT_EQ(row.toMap().value("description").toString(), QString());
    }
    EXPECT_EQ(names, (QStringList{"MMDB", "ASN", "GEOIP", "GEOSITE"}));
    // A file of 2048 bytes gives a description that starts with "2". The unit after the number is
    // not checked.
    put(at("data/GEOIP.dat"), QByteArray(2048, 'x'));
    // The key is "geo_resource_" and the row's name; the page finds its updating flag by that key.
    container->notifier(updatingKeysProvider)->set(QStringLiteral("geo_resource_GEOIP"), true);
    // rows() is asked again because the list read earlier is a copy from before the file and the
    // flag were there.
    const QVariantMap geoip = resources.rows().at(2).toMap();
    EXPECT_TRUE(geoip.value("updating").toBool());
    EXPECT_TRUE(geoip.value("description").toString().startsWith(QStringLiteral("2")))
        << geoip.value("description").toString().toStdString();
    // Removing the ASN address must leave its row in place with an empty URL, so the later rows
    // keep their index.
    container->notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
        c.geoXUrl.remove(GeoResource::ASN);
        return c;
    });
    EXPECT_EQ(resources.rows().at(1).toMap().value("url").toString(), QString());
}

// The page names its rows as the core names the files; an edit goes to that file's URL, and a
// refusal says which file in the dialog's title.
TEST_F(ResourcesStateTest, AUrlEditByARowsNameStoresThatFilesUrlOrShowsTheRefusal) {
    ResourcesState resources(*container);
    // updateUrl() returns before the address is stored, so the test waits for the row to show it.
    resources.updateUrl(QStringLiteral("ASN"), QStringLiteral("https://geo.example/asn.mmdb"));
    ASSERT_TRUE(runUntil([&] {
        return resources.rows().at(1).toMap().value("url").toString() ==
               QStringLiteral("https://geo.example/asn.mmdb");
    }));
    EXPECT_TRUE(m_feedback->messages.empty());

    // Remembered to show that the refused edit, which has no scheme, leaves the stored address as
    // it was.
    const QString siteUrl = resources.rows().at(3).toMap().value("url").toString();
    resources.updateUrl(QStringLiteral("GEOSITE"), QStringLiteral("geo.example/site.dat"));
    ASSERT_TRUE(runUntil([&] { return !m_feedback->messages.empty(); }));
    EXPECT_EQ(m_feedback->messages.back().request.title, QStringLiteral("GEOSITE"));
    EXPECT_EQ(resources.rows().at(3).toMap().value("url").toString(), siteUrl);
    m_feedback->dismissAll();
}

// The pages run the client through the settings commands alone; without them each tap says why
// (in its dialog under the tap's own title, or as a notice) and changes nothing.
TEST_F(ResourcesStateTest, TheSettingsTapsAskTheSettingsCommandsAndWithoutThemSayWhy) {
    ResourcesState resources(*container);
    AboutState about(*container, timers());
    // Read before the taps, as one of them asks for a new ASN address. The recording commands note
    // the call without storing it, and without commands nothing may change, so this value must
    // still be there at the end.
    const QString asnUrl = resources.rows().at(1).toMap().value("url").toString();
    // Built with the same function that makes user texts, so the comparison does not depend on its
    // wording.
    const QString failed =
        userFacingErrorMessage(StateError(QStringLiteral("settings commands is not installed")));
    struct Tap {
        const char* call;
        const char* dialogTitle; // none: a notice
        std::function<void()> run;
    };
    const std::vector<Tap> taps{
        {"setGeoResourceUrl ASN https://geo.example/asn.mmdb", "ASN",
         [&] {
             resources.updateUrl(QStringLiteral("ASN"),
                                 QStringLiteral("https://geo.example/asn.mmdb"));
         }},
        {"updateGeoResource GEOIP", "GEOIP",
         [&] { resources.updateResource(QStringLiteral("GEOIP")); }},
        {"pruneCache", "Prune cache", [] { settings::SettingsActions::pruneCache(); }},
        {"checkUpdate", nullptr, [&] { about.checkUpdate(false); }},
    };
    // Each tap runs twice: first with recording commands, to see the exact call and its arguments,
    // then with none installed, to see the reason shown.
    for (const Tap& tap : taps) {
        auto recording = std::make_shared<FakeSettingsCommands>();
        settings::setSettingsCommands(recording);
        tap.run();
        ASSERT_TRUE(runUntil([&] { return !recording->calls.empty(); })) << tap.call;
        EXPECT_EQ(recording->calls, QStringList{QString::fromUtf8(tap.call)});
        // An update check that is still running would swallow the second tap, so it has to end
        // first.
        ASSERT_TRUE(runUntil([&] { return !about.checking(); }));

        settings::setSettingsCommands(nullptr);
        m_feedback->dismissAll();
        // Drops what the first run left, so the waits below cannot be met by an old dialog or
        // notice.
        m_feedback->messages.clear();
        m_feedback->notices.clear();
        tap.run();
        // A tap with a title reports in a dialog of that title. The update check has none and
        // reports in a notice.
        if (tap.dialogTitle) {
            ASSERT_TRUE(runUntil([&] { return !m_feedback->messages.empty(); })) << tap.call;
            EXPECT_EQ(m_feedback->messages.back().request.title,
                      QString::fromUtf8(tap.dialogTitle));
            EXPECT_EQ(m_feedback->messages.back().request.message, failed);
        } else {
            ASSERT_TRUE(runUntil([&] { return !m_feedback->notices.empty(); })) << tap.call;
            EXPECT_EQ(m_feedback->notices.back().text, failed);
        }
        m_feedback->dismissAll();
        ASSERT_TRUE(runUntil([&] { return !about.checking(); }));
    }
    EXPECT_EQ(resources.rows().at(1).toMap().value("url").toString(), asnUrl);
}

// --- the added rules page ---

class AddedRulesStateTest : public SettingsStateFixture {
protected:
    // Builds a rule in the map form that put() takes. Each call raises the id, starting with 1001,
    // so two rules made here are never taken for the same one.
    QVariantMap rule(const QString& content) {
        Rule r;
        r.id = ++m_lastId;
        r.ruleAction = RuleAction::DOMAIN;
        r.content = content;
        r.ruleTarget = QStringLiteral("DIRECT");
        return profiles::ruleToVariant(r);
    }
    QStringList contents(const AddedRulesState& state) {
        QStringList out;
        for (const QVariant& r : state.rules()) {
            out << r.toMap().value("content").toString();
        }
        return out;
    }
    int64_t m_lastId = 1000;
};

TEST_F(AddedRulesStateTest, NewRulesComeFirstEditsKeepTheirPlaceAndSelectionToggles) {
    AddedRulesState state(*container);
    // The stored rules load asynchronously. The first put() waits for them, so that it works on
    // the loaded list.
    ASSERT_TRUE(runUntil([&] { return container->read(globalRulesProvider).data.has_value(); }));
    const QVariantMap a = rule("a.example");
    const QVariantMap b = rule("b.example");
    state.put(a);
    state.put(b);
    EXPECT_EQ(contents(state), (QStringList{"b.example", "a.example"}));
    // The copy keeps the id of "a", which is how put() tells an edit from a new rule: the content
    // changes in place at the second position instead of a row being added first.
    QVariantMap edited = a;
    edited["content"] = "a2.example";
    state.put(edited);
    EXPECT_EQ(contents(state), (QStringList{"b.example", "a2.example"}));

    const QString idA = a.value("id").toString();
    const QString idB = b.value("id").toString();
    state.toggle(idA);
    EXPECT_TRUE(state.selecting());
    state.toggle(idA);
    EXPECT_FALSE(state.selecting());
    state.toggle(idA);
    // One of the two rules is selected here, so selectAll() completes the selection. The next call
    // finds everything selected and clears it.
    state.selectAll();
    EXPECT_EQ(state.selected().size(), 2);
    state.selectAll();
    EXPECT_FALSE(state.selecting());

    state.toggle(idB);
    // Answering no must keep both the rules and the selection, so the user can try again. The same
    // call with yes then deletes "b" and ends the selection.
    m_feedback->answerMessage = [](const MessageRequest&) { return false; };
    await(state.deleteSelectedAwaited());
    EXPECT_EQ(contents(state).size(), 2);
    EXPECT_EQ(state.selected(), QStringList{idB});
    m_feedback->answerMessage = [](const MessageRequest&) { return true; };
    await(state.deleteSelectedAwaited());
    EXPECT_EQ(contents(state), QStringList{"a2.example"});
    EXPECT_FALSE(state.selecting());
    EXPECT_EQ(m_feedback->messages.back().request.message,
              QStringLiteral("Are you sure you want to delete the selected Rule?"));
}

// --- the scripts page ---

class ScriptsStateTest : public SettingsStateFixture {
protected:
    // The page is made first and the stored scripts are then waited for, so each case starts with
    // a loaded list.
    void SetUp() override {
        SettingsStateFixture::SetUp();
        state = std::make_unique<ScriptsState>(*container);
        ASSERT_TRUE(runUntil([&] { return container->read(scriptsProvider).data.has_value(); }));
    }
    // The state uses the container, so it is destroyed before the base fixture takes the container
    // down.
    void TearDown() override {
        state.reset();
        SettingsStateFixture::TearDown();
    }
    // Opens the editor for the script (none: a new one); its title and text.
    std::pair<QString, QString> open(std::optional<int64_t> id = std::nullopt) {
        // The spy is attached before the editor is asked for, or the signal would be lost. The
        // lines below read its first entry, so this helper is for scripts that are expected to
        // open.
        QSignalSpy ready(state.get(), &ScriptsState::editorReady);
        await(state->openEditorAwaited(id));
        EXPECT_EQ(ready.size(), 1);
        return {ready.at(0).at(0).toString(), ready.at(0).at(1).toString()};
    }
    // Writes the file first and then lists the record that save() returns, going around the page
    // and its name checks.
    Script stored(const QString& label, const QString& text) {
        const Script script = await(Script::create(label).save(text));
        container->notifier(scriptsProvider)->put(script);
        return script;
    }
    QStringList labels() {
        QStringList out;
        for (const QVariant& s : state->scripts()) {
            out << s.toMap().value("label").toString();
        }
        return out;
    }

    std::unique_ptr<ScriptsState> state;
};

TEST_F(ScriptsStateTest, ANewScriptOpensWithTheTemplateAndAnUnnamedSaveAsksForAName) {
    const auto [title, text] = open();
    EXPECT_EQ(title, QString());
    EXPECT_EQ(text, QStringLiteral("const main = (config) => {\n  return config;\n}"));

    // Cancelled name: the editor stays, nothing is stored or written.
    m_feedback->answerDialog = [](const CommonDialogRequest&) { return std::nullopt; };
    EXPECT_FALSE(await(state->saveAwaited(QString(), "return 1;")));
    EXPECT_TRUE(labels().isEmpty());
    // The folder may not exist yet; either that or an empty folder shows that no file was written.
    EXPECT_FALSE(QDir(at("data/scripts")).exists() &&
                 !QDir(at("data/scripts")).entryList(QDir::Files).isEmpty());

    // Also checks that the save asks through the name dialog. The name it returns becomes the
    // label of the new script.
    m_feedback->answerDialog = [](const CommonDialogRequest& r) {
        EXPECT_TRUE(r.component.toString().endsWith("ScriptNameDialog.qml"));
        return std::optional<QVariant>(QStringLiteral("first"));
    };
    EXPECT_TRUE(await(state->saveAwaited(QString(), "return 1;")));
    EXPECT_EQ(labels(), QStringList{"first"});
    const Script saved = container->read(scriptsProvider).data->front();
    // Reads the text back through the saved record, so both the record and its file are checked.
    EXPECT_EQ(await(saved.content()), QStringLiteral("return 1;"));
}

// A script whose file cannot be read is not opened as the template: saving that would replace the
// file the user still has.
TEST_F(ScriptsStateTest, AScriptWhoseFileCannotBeReadIsSaidAndNotOpened) {
    const Script script = stored("damaged", "kept");
    const QString path = await(script.path());
    // The bytes 0xff and 0xfe cannot occur in UTF-8 text. The length is given by hand: 13
    // characters and these two bytes make 15.
    const QByteArray damaged("const a = 1; \xff\xfe", 15);
    {
        // The inner block closes the file, so the damaged bytes are on disk before the page reads
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    m_feedback->answerMessage = [](const MessageRequest&) { return true; };
    QSignalSpy ready(state.get(), &ScriptsState::editorReady);
    await(state->openEditorAwaited(script.id));
    // No editorReady means that the editor got no text, neither the template nor a partly decoded
    // file.
    EXPECT_EQ(ready.size(), 0);
    ASSERT_FALSE(m_feedback->messages.empty());
    EXPECT_EQ(m_feedback->messages.back().request.message,
              QStringLiteral("This script's file cannot be read: it is damaged or not text. It is "
                             "not opened, so that nothing overwrites it"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as bytes, because reading it as text could hide a change in the damaged part.
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(ScriptsStateTest, ATakenNameIsRefusedBeforeTheFileIsWrittenButItsOwnNameIsKept) {
    stored("taken", "taken text");
    const Script mine = stored("mine", "old text");
    // Opening "mine" makes it the script being edited. That is why nameError() accepts its own
    // name below while "taken" is refused.
    open(mine.id);
    EXPECT_EQ(state->nameError("taken"), QStringLiteral("Current Name already exists"));
    EXPECT_EQ(state->nameError(""), QStringLiteral("Name cannot be empty"));
    EXPECT_EQ(state->nameError("mine"), QString());

    m_feedback->answerMessage = [](const MessageRequest&) { return true; };
    EXPECT_FALSE(await(state->saveAwaited("taken", "new text")));
    EXPECT_EQ(m_feedback->messages.back().request.message,
              QStringLiteral("Current Name already exists"));
    // The refused save must leave the old text in the file, so the name is checked before anything
    // is written.
    EXPECT_EQ(await(mine.content()), QStringLiteral("old text"));

    EXPECT_TRUE(await(state->saveAwaited("mine", "new text")));
    EXPECT_EQ(await(mine.content()), QStringLiteral("new text"));
    // Saving under its own name replaces the record in place: there are still two scripts, in the
    // same order.
    EXPECT_EQ(labels(), (QStringList{"taken", "mine"}));
}

TEST_F(ScriptsStateTest, LeavingAsksOnlyForAChangedTextAndConfirmSaves) {
    const Script script = stored("s", "text");
    struct Row {
        const char* title;
        const char* text;
        std::optional<bool> answer; // the save question's answer; none: not asked
        bool closes;
        const char* fileAfter;
    };
    // A changed title alone is not asked about and is dropped. Answering no and dismissing the
    // question both close the editor without saving. The confirming row comes last because it
    // changes the file, which the rows before it expect to still hold "text".
    for (const Row row : {Row{"renamed", "text", std::nullopt, true, "text"},
                          Row{"s", "changed", false, true, "text"},
                          Row{"s", "changed", std::nullopt, true, "text"}, // dismissed
                          Row{"s", "changed", true, true, "changed"}}) {
        // Opens the script again for each row, so the text is compared with what the file holds
        // now.
        open(script.id);
        m_feedback->messages.clear();
        m_feedback->answerMessage = [&row](const MessageRequest&) { return row.answer; };
        const bool closes = await(state->leaveAwaited(row.title, row.text));
        EXPECT_EQ(closes, row.closes) << row.title << " " << row.text;
        // Worked out from the text alone: the first row has a new title but the same text, so no
        // question is expected.
        const bool asked = QString(row.text) != QStringLiteral("text");
        EXPECT_EQ(m_feedback->messages.size(), asked ? 1u : 0u) << row.title;
        if (asked) {
            EXPECT_EQ(m_feedback->messages.front().request.message,
                      QStringLiteral("Do you want to save the changes?"));
        }
        EXPECT_EQ(await(script.content()), QString::fromUtf8(row.fileAfter)) << row.text;
        EXPECT_EQ(labels(), QStringList{"s"});
    }
}

TEST_F(ScriptsStateTest, SelectionTogglesAndDeleteRemovesTheRecordAndItsFile) {
    const Script script = stored("s", "text");
    // The path is taken while the script exists, so the file can still be looked for after its
    // record is gone.
    const QString path = await(script.path());
    ASSERT_TRUE(QFile::exists(path));
    const QString id = QString::number(script.id);
    state->select(id);
    EXPECT_EQ(state->selected(), id);
    // Selecting the selected script again clears the selection, so a third call is needed before
    // the deletion.
    state->select(id);
    EXPECT_EQ(state->selected(), QString());
    state->select(id);
    m_feedback->answerMessage = [](const MessageRequest&) { return true; };
    // The yes is set beforehand, as the deletion asks first. Afterwards the selection, the record
    // and the file must all be gone.
    await(state->deleteSelectedAwaited());
    EXPECT_EQ(state->selected(), QString());
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace app::test
