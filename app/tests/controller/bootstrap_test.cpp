/*
 * Runs bootstrapApplication() over recording steps and checks which steps ran, in what order, and
 * how a failed start is reported. The brand text passes through the real ConfigManager, so its
 * parsing and checks decide between a hosted start, a plain start and a failure. The steps write
 * to lists in the fixture because run() consumes the steps object. The last two tests stand apart
 * from start-up and check how the system version and the KDE accent colour are parsed.
 */
#include "controller/bootstrap.h"

#include "common/base/brand.h"
#include "config/config_manager.h"
#include "controller/controller_test_support.h"
#include "core/user_error_message.h"
#include "hosted/site/hosted_config_runtime.h"
#include "providers/config/settings.h"
#include "support/async.h"
#include "support/files.h"
#include "support/log_lines.h"

#include <QTemporaryDir>

namespace app {
namespace {

// Start-up over stand-in steps that record what ran; the brand decides hosted mode.
class Bootstrap : public test::GlobalStateFixture {
protected:
    void TearDown() override {
        // The loaded brand published its values process-wide; later tests expect the neutral ones.
        setBrandValues(BrandValues{});
        // The hosted configuration is process-wide too, and a case that ran with hosted mode on
        // would leave it switched on for the next test.
        hostedConfig().configure(HostedSiteConfig());
        GlobalStateFixture::TearDown();
    }

    // Stand-in steps that record what ran; a case scripts a hand-over, a failing pipe host, a
    // broken error screen or the language the error screen loads.
    class RecordingSteps final : public BootstrapSteps {
    public:
        // The reader goes into a real ConfigManager, so broken brand text fails here as it would
        // in the client.
        RecordingSteps(Bootstrap& test, AssetReader brand)
            : m_test(test)
            , m_manager(std::make_shared<ConfigManager>(std::move(brand))) {}

        // Loading records nothing, which is why a refused brand leaves only "error screen" in the
        // list.
        QCoro::Task<AppConfig> loadBrand() override { return m_manager->load(); }
        QCoro::Task<bool> handOverToRunningInstance() override { co_return handOver; }
        void configureOrlest(const AppConfig&) override { m_test.m_ran << "orlest"; }
        QCoro::Task<void> initIpcHost() override {
            // Throws before recording, so a failed pipe host does not appear among the steps that
            // ran.
            if (ipcFails) {
                throw StateError("The pipe host cannot listen");
            }
            m_test.m_ran << "ipc";
            co_return;
        }
        void createCore() override { m_test.m_ran << "core"; }
        QCoro::Task<void> recoverInterruptedRestore() override {
            m_test.m_ran << "restore";
            co_return;
        }
        int64_t osMajorVersion() override { return 6; }
        // The version goes into the record: "init 6" proves that the value from osMajorVersion()
        // arrived here.
        QCoro::Task<void> initGlobalState(int64_t version) override {
            m_test.m_ran << QStringLiteral("init %1").arg(version);
            // The container is created only in this step, so start-up must not touch providers
            // earlier. The odd primary colour is a marker by which a case can see that later steps
            // kept the other theme settings.
            m_test.useContainer().notifier(themeSettingProvider)->update([](ThemeProps p) {
                p.primaryColor = 0xFF123456;
                return p;
            });
            co_return;
        }
        void flushPendingLog() override { m_test.m_ran << "flush"; }
        void installHttpOverrides() override { m_test.m_ran << "http"; }
        QDateTime localTime() override { return m_test.m_localTime; }
        void prepareHostedSession(const AppConfig&) override { m_test.m_ran << "session"; }
        void showApplication() override { m_test.m_ran << "show"; }
        QCoro::Task<void> loadStartLanguage() override {
            // Without a language the current one stays loaded.
            if (startLanguage) {
                AppLocalizations::load(Locale(*startLanguage));
            }
            co_return;
        }
        void showStartupError(const FatalErrorReport& report) override {
            // Throws before the report is stored, so a broken error screen leaves neither a record
            // nor a report, only the dialog.
            if (errorScreenFails) {
                throw StateError("The error screen's module is missing");
            }
            m_test.m_ran << "error screen";
            m_test.m_reports.push_back(report);
        }

        bool handOver = false;
        bool ipcFails = false;
        bool errorScreenFails = false;
        std::optional<QString> startLanguage;

    private:
        // A plain reference: the steps must not outlive the fixture they record into.
        Bootstrap& m_test;
        std::shared_ptr<ConfigManager> m_manager;
    };

    RecordingSteps steps(AssetReader brand) { return RecordingSteps(*this, std::move(brand)); }

    // Takes the steps by value, so they live until the awaited start has ended. Flags must
    // therefore be set on the object before it is moved in.
    BootstrapOutcome run(RecordingSteps steps, FatalErrorReporter& errors) {
        return test::await(bootstrapApplication(steps, errors));
    }

    // Whatever asset path is asked for, the answer is this text.
    static AssetReader brandText(QByteArray text) {
        return [text](QString) -> QCoro::Task<QByteArray> { co_return text; };
    }

    // The client's own brand asset with hosted mode switched on or off.
    static QByteArray hostedBrand(bool hosted) {
        // Everything but the switch comes from the bundled asset, so a hosted and a plain start
        // differ in that one field.
        Json brand = Json::parse(test::await(readBundledAsset(kBrandConfigAsset)).toStdString());
        brand["features"]["hostedEnabled"] = hosted;
        return QByteArray::fromStdString(brand.dump());
    }

    FatalErrorReporter reporter() {
        // The first callback offers the temporary folder for the reporter's files, and the second
        // keeps just the title of each crash dialog instead of showing it.
        return FatalErrorReporter(
            [this] { return QStringList{m_dir.path()}; },
            [this](const QString& title, const QString&) { m_dialogs << title; });
    }

    QTemporaryDir m_dir;
    // Collects over the whole case: a second run() appends to the entries of the first.
    QStringList m_ran;
    QStringList m_dialogs;
    std::vector<FatalErrorReport> m_reports;
    // Noon by default; cases that depend on the hour set their own before run().
    QDateTime m_localTime = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
};

// A failed start shows the error screen alone: the crash dialog is for faults of the client, and
// comes only when the error screen itself cannot be shown.
TEST_F(Bootstrap, AnInvalidBrandAssetEndsOnTheErrorScreenAloneAndNoMainFrame) {
    FatalErrorReporter errors = reporter();
    // The closing brace is missing, so the text is not even valid JSON.
    const BootstrapOutcome outcome = run(steps(brandText("{\"schemaVersion\": \"one\"")), errors);
    EXPECT_EQ(outcome, BootstrapOutcome::failed);
    // The list holds a single entry, so no step that records itself ran before the failure.
    EXPECT_EQ(m_ran, QStringList{QStringLiteral("error screen")});
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].source, QStringLiteral("application-startup"));
    EXPECT_TRUE(m_reports[0].logPath.has_value());
    EXPECT_TRUE(m_dialogs.isEmpty());

    // The same broken brand again, now with an error screen that throws. The dialog count goes
    // from none to one.
    RecordingSteps s = steps(brandText("{\"schemaVersion\": \"one\""));
    s.errorScreenFails = true;
    EXPECT_EQ(run(std::move(s), errors), BootstrapOutcome::failed);
    EXPECT_EQ(m_dialogs.size(), 1);
}

TEST_F(Bootstrap, TheStepsRunInOrderAndOutsideHostedModeTheThemeIsLeftAlone) {
    FatalErrorReporter errors = reporter();
    // At 23:00 a hosted start would turn the theme dark, so the light mode expected below shows
    // that the hour was not applied.
    m_localTime = QDateTime(QDate(2026, 1, 1), QTime(23, 0));
    EXPECT_EQ(run(steps(brandText(hostedBrand(false))), errors), BootstrapOutcome::shown);
    // Neither "orlest" nor "session" is in the list, as both are left out when hosted mode is off.
    EXPECT_EQ(m_ran, (QStringList{"ipc", "core", "restore", "init 6", "flush", "http", "show"}));
    EXPECT_EQ(state().container().read(themeSettingProvider).themeMode, ThemeMode::light);
    EXPECT_TRUE(m_dialogs.isEmpty());
}

TEST_F(Bootstrap, AFailedStepStopsTheRestAndIsReportedOnce) {
    FatalErrorReporter errors = reporter();
    RecordingSteps s = steps(brandText(hostedBrand(true)));
    s.ipcFails = true;
    EXPECT_EQ(run(std::move(s), errors), BootstrapOutcome::failed);
    // Hosted mode is on, yet nothing was recorded before the pipe host failed, and nothing but the
    // error screen follows.
    EXPECT_EQ(m_ran, QStringList{QStringLiteral("error screen")});
    // The report's text starts with the name of the exception type, followed by its message.
    EXPECT_EQ(m_reports[0].errorText, QStringLiteral("StateError: The pipe host cannot listen"));
}

// A brand file that cannot be used, whichever check refused it, is named as such on the error
// screen, in the language loaded for the failed start.
TEST_F(Bootstrap, ABrandFileThatCannotBeUsedIsNamedOnTheErrorScreenInTheUsersLanguage) {
    FatalErrorReporter errors = reporter();
    // Both variants start from a valid brand and get one defect each: an unknown field, or an id
    // that is no slug. The refusal can then only come from the check for that defect.
    const Json good = Json::parse(hostedBrand(false).toStdString());
    Json extra = good;
    extra["colour"] = "green";
    Json bad = good;
    bad["brand"]["id"] = "Not A Slug";
    using L = AppLocalizations;
    const struct {
        const char* name;
        std::optional<QByteArray> text; // none: no file
        // A pointer to the message getter rather than a text, so the expected wording is taken
        // from the Russian localisation itself.
        QString (L::*expected)() const;
    } cases[] = {
        {"missing", std::nullopt, &L::errorStartBrandUnreadable},
        {"not JSON", QByteArray("{\"schemaVersion\": 1,"), &L::errorStartBrandInvalid},
        {"wrong fields", QByteArray::fromStdString(extra.dump()), &L::errorStartBrandInvalid},
        {"bad values", QByteArray::fromStdString(bad.dump()), &L::errorStartBrandInvalid},
    };
    const AppLocalizations russian = AppLocalizations::load(Locale(QStringLiteral("ru")));
    // English is made current again, so a Russian message can appear only if the failed start
    // loaded the language itself.
    AppLocalizations::load(Locale(QStringLiteral("en")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = m_dir.filePath(QStringLiteral("brand-%1.json").arg(c.name));
        // The first case writes no file. File names differ by case, so it cannot pick up one
        // written by another.
        if (c.text) {
            test::put(file, *c.text);
        }
        // The cases share one fixture, so old reports are dropped to make the count below hold for
        // this case alone.
        m_reports.clear();
        RecordingSteps s = steps(brandFileReader(file));
        s.startLanguage = QStringLiteral("ru");
        EXPECT_EQ(run(std::move(s), errors), BootstrapOutcome::failed);
        ASSERT_EQ(m_reports.size(), 1u);
        EXPECT_EQ(startFailureMessage(m_reports[0].errorText), (russian.*c.expected)())
            << m_reports[0].errorText.toStdString();
        // The failed start left Russian loaded. Without this reset the next case would pass even
        // if its start loaded no language.
        AppLocalizations::load(Locale(QStringLiteral("en")));
    }
}

TEST_F(Bootstrap, ASecondStartHandsOverAndStopsBeforeAnythingElse) {
    FatalErrorReporter errors = reporter();
    RecordingSteps s = steps(brandText(hostedBrand(true)));
    s.handOver = true;
    EXPECT_EQ(run(std::move(s), errors), BootstrapOutcome::handedOver);
    // The list lacks even "error screen": a hand-over is a normal end and not a failure.
    EXPECT_TRUE(m_ran.isEmpty());
}

struct ThemeCase {
    int hour;
    int minute;
    ThemeMode mode;
};

// Adds the time parameter to the start-up fixture, so each case runs a complete start at its own
// hour.
class HostedTheme : public Bootstrap, public ::testing::WithParamInterface<ThemeCase> {};

// Whatever the user chose, a hosted start follows the local hour; every other theme setting
// stays.
TEST_P(HostedTheme, FollowsTheLocalHour) {
    FatalErrorReporter errors = reporter();
    m_localTime = QDateTime(QDate(2026, 6, 1), QTime(GetParam().hour, GetParam().minute));
    EXPECT_EQ(run(steps(brandText(hostedBrand(true))), errors), BootstrapOutcome::shown);
    const ThemeProps theme = state().container().read(themeSettingProvider);
    EXPECT_EQ(theme.themeMode, GetParam().mode);
    // This is the marker set in initGlobalState(), so the mode was changed without replacing the
    // whole theme.
    EXPECT_EQ(theme.primaryColor, 0xFF123456);
    // Takes the last two entries: the hosted session must be prepared directly before the
    // application is shown.
    EXPECT_EQ(m_ran.mid(m_ran.size() - 2), (QStringList{"session", "show"}));
}

// Two pairs one minute apart pin both edges: 06:00 is already light and 18:00 is already dark, so
// light covers 06:00 up to but not including 18:00.
INSTANTIATE_TEST_SUITE_P(Bootstrap, HostedTheme,
                         ::testing::Values(ThemeCase{5, 59, ThemeMode::dark},
                                           ThemeCase{6, 0, ThemeMode::light},
                                           ThemeCase{17, 59, ThemeMode::light},
                                           ThemeCase{18, 0, ThemeMode::dark}));

TEST(SystemVersion, TheKernelsMajorVersionElseTenWithOneWarning) {
    // Only the number before the first dot counts, so the rest of the kernel release may have any
    // form.
    EXPECT_EQ(systemMajorVersion(QStringLiteral("6.1.0-18-amd64")), 6);
    // Text with no leading number gives 10, and the log line checked below tells that the fallback
    // was used.
    EXPECT_EQ(systemMajorVersion(QStringLiteral("unknown")), 10);
    EXPECT_TRUE(test::logged(QStringLiteral("using the compatibility fallback")));
}

TEST(PlatformAccent, KdeglobalsAccentColourWhereSetAndNothingForAnythingElse) {
    QTemporaryDir dir;
    // Each text replaces the last one in the same file. Truncating removes the rest of a longer
    // text, and closing flushes the bytes before they are read back.
    const auto accentOf = [&](const QByteArray& text) {
        QFile file(dir.filePath(QStringLiteral("kdeglobals")));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
        return kdeAccentColor(file.fileName());
    };
    // 61, 174 and 233 are 3D, AE and E9 in hex, and the alpha byte is filled with FF for an opaque
    // colour.
    EXPECT_EQ(accentOf("[General]\nAccentColor=61,174,233\n"), 0xFF3DAEE9u);
    // The key counts only in the General group; the same key under another group is ignored.
    EXPECT_EQ(accentOf("[Colors:View]\nAccentColor=1,2,3\n[General]\nName=Breeze\n"), std::nullopt);
    // 300 does not fit in a colour channel, so the whole value is dropped instead of being clamped
    // to 255.
    EXPECT_EQ(accentOf("[General]\nAccentColor=300,0,0\n"), std::nullopt);
    EXPECT_EQ(accentOf("[General]\nAccentColor=#3daee9\n"), std::nullopt);
    EXPECT_EQ(kdeAccentColor(dir.filePath(QStringLiteral("missing"))), std::nullopt);
}

} // namespace
} // namespace app
