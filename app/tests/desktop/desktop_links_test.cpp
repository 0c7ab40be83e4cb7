/*
 * Checks how the program ties itself into a Linux desktop: the entry that handles URL schemes, the
 * defaults in mimeapps.list and the launch-at-login entry, besides install links and the
 * permission check. A DesktopEntryPlace names the folders, application id, executable and
 * arguments, and the tests point it at a temporary home. What is written there is compared as text
 * or handed to GLib, which launches a small recording script from it. AutoLaunch is tested on top
 * of such an entry, with a wrapper that counts the changes.
 */
#include "desktop/desktop_links.h"
#include "desktop_fakes.h"
#include "providers/app/flags.h"
#include "support/files.h"
#include "support/qt_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace app {
namespace {

QString readAll(const QString& path) {
    return QString::fromUtf8(test::contentOf(path));
}

struct DesktopEntriesFixture : ::testing::Test {
    QTemporaryDir home;
    // Built from home, which therefore has to be declared first. The space in the executable's
    // path makes quoting necessary in the Exec lines expected below.
    platform::DesktopEntryPlace place{home.filePath("data/applications"), home.filePath("config"),
                                      "org.lumeri.client", "Lumeri", "/opt/Lumeri Client/lumeri"};
};

TEST_F(DesktopEntriesFixture, SchemesPointAtTheExecutableAndOtherDefaultsStay) {
    // clash already belongs to another client, so its line has to be changed where it stands,
    // while the other two schemes are added at the end. The associations section, the blank line
    // and the text/html default must come through as they were.
    test::put(home.filePath("config/mimeapps.list"),
              "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
              "text/html=firefox.desktop\nx-scheme-handler/clash=other-client.desktop\n");
    platform::XdgUrlSchemes schemes(place);
    // The result lists the schemes that could not be registered, so empty means that all went
    // through.
    EXPECT_TRUE(registerUrlSchemes(schemes).isEmpty());
    const QString entry = readAll(home.filePath("data/applications/org.lumeri.client.desktop"));
    // %u is the field code that a launcher replaces with the link being opened.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/Lumeri Client/lumeri\" %u\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("MimeType=x-scheme-handler/clash;x-scheme-handler/clashmeta;"
                               "x-scheme-handler/varnel;\n"))
        << entry.toStdString();
    EXPECT_EQ(readAll(home.filePath("config/mimeapps.list")),
              "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
              "text/html=firefox.desktop\nx-scheme-handler/clash=org.lumeri.client.desktop\n"
              "x-scheme-handler/clashmeta=org.lumeri.client.desktop\n"
              "x-scheme-handler/varnel=org.lumeri.client.desktop\n");
    // A second start writes the same again.
    EXPECT_TRUE(registerUrlSchemes(schemes).isEmpty());
    // Checks that registering again neither repeats a scheme in the MimeType line nor alters the
    // rest of the entry.
    EXPECT_EQ(readAll(home.filePath("data/applications/org.lumeri.client.desktop")), entry);
}

TEST(DesktopEntries, OneFailingSchemeLeavesTheOthers) {
    struct Refusing final : platform::UrlSchemes {
        QStringList registered;
        void registerScheme(const QString& scheme) override {
            // Refuses the middle one of the three, so the test shows that the scheme after it is
            // still tried.
            if (scheme == "clashmeta") {
                throw platform::DesktopEntryError("read-only");
            }
            registered << scheme;
        }
    } schemes;
    EXPECT_EQ(registerUrlSchemes(schemes), QStringList{"clashmeta"});
    EXPECT_EQ(schemes.registered, (QStringList{"clash", "varnel"}));
}

TEST(DesktopEntries, ExecArgumentsAreQuotedAndEscaped) {
    using platform::desktopEntryString;
    using platform::quoteExecArgument;
    EXPECT_EQ(quoteExecArgument("/usr/bin/app"), "\"/usr/bin/app\"");
    // Inside the double quotes the quote, dollar sign, backtick and backslash each get a
    // backslash; the space needs nothing beyond the quotes.
    EXPECT_EQ(quoteExecArgument("/a b/\"q\"$x`y`"), "\"/a b/\\\"q\\\"\\$x\\`y\\`\"");
    EXPECT_EQ(quoteExecArgument("/a\\b"), "\"/a\\\\b\"");
    // A single "%" would begin a field code such as %u, so a literal one is written twice.
    EXPECT_EQ(quoteExecArgument("/100%/app"), "\"/100%%/app\"");
    // The Exec line is a string value: each backslash of its quoting is doubled once more.
    EXPECT_EQ(desktopEntryString(quoteExecArgument("/a\"b")), "\"/a\\\\\"b\"");
    // Both layers add up: the path's one backslash becomes two through quoting and four through
    // the string escapes.
    EXPECT_EQ(desktopEntryString(quoteExecArgument("/a\\b")), "\"/a\\\\\\\\b\"");
    EXPECT_EQ(desktopEntryString("two\nlines\tand\r"), "two\\nlines\\tand\\r");
    // Blanks after the "=" are not part of a value, so a leading space survives only as "\s".
    EXPECT_EQ(desktopEntryString(" lead"), "\\slead");
}

// GLib reads the entries as every desktop does: with an install folder holding any of the
// characters that the Exec key's quoting or the string escapes treat specially, the URL handler
// and the launch-at-login entry start the very program, with the edition's own arguments (the
// standard edition's brand file) and then the link. Each edition's entries are its own: they
// start that edition, and one edition's launch-at-login entry is not the other's. A "%" is left
// out: GLib checks that the program exists before it decodes "%%", so it refuses any entry
// whose program's path holds one, however it is written.
TEST(DesktopEntries, GLibsReaderStartsTheInstalledEditionWhateverItsFolderHolds) {
    // The last item is a backslash followed by a quote, a pair that comes out wrong if the two are
    // escaped in the wrong order.
    const QStringList hard = {"\"", "$", "`", "\\", "\n", "'", "\t", " ", ";", "\\\""};
    for (const QString& c : hard) {
        SCOPED_TRACE(c.toStdString());
        QTemporaryDir home;
        // The character stands after a space and again right before "$HOME", which must arrive as
        // plain text and not as the value of a variable.
        const QString folder = home.filePath("Lumeri " + c + "x" + c + "$HOME");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString program = folder + "/lumeri";
        // Writes its own path and then its arguments, one a line, to the file named by
        // LAUNCH_RECORD, so the test sees exactly what was started and with what.
        test::put(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$LAUNCH_RECORD\"\n");
        // Without the execute permission GLib would not find the program and would refuse the
        // entry.
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        const platform::DesktopEntryPlace hosted{home.filePath("data/applications"),
                                                 home.filePath("config"), "org.lumeri.client",
                                                 "Lumeri" + c, program};
        // Same home, name and program as the hosted edition; the application id and the arguments
        // are what tell the two apart.
        platform::DesktopEntryPlace standard = hosted;
        standard.applicationId = "org.lumeri.client.standard";
        standard.arguments = {"--brand", folder + "/brand " + c + "/standard.json"};
        // Both editions are written before either is examined, so one overwriting the other's
        // entry would show.
        for (const platform::DesktopEntryPlace& place : {hosted, standard}) {
            platform::XdgUrlSchemes(place).registerScheme("clash");
            platform::XdgLaunchAtLogin(place).enable();
        }
        for (const platform::DesktopEntryPlace& place : {hosted, standard}) {
            SCOPED_TRACE(place.applicationId.toStdString());
            platform::XdgLaunchAtLogin autostart(place);
            EXPECT_TRUE(autostart.isEnabled());
            struct Entry {
                QString path;
                QString link;
            };
            // The scheme entry is launched with a link and the launch-at-login entry with none, so
            // the two recorded argument lists differ.
            const Entry entries[] = {
                {home.filePath("data/applications/" + place.applicationId + ".desktop"),
                 "clash://install-config?url=https%3A%2F%2Fexample.com"},
                {autostart.entryPath(), {}},
            };
            for (const Entry& entry : entries) {
                SCOPED_TRACE(entry.path.toStdString());
                // Gives null when the entry cannot be parsed or its program is not found, so a
                // wrongly quoted path already stops the test here.
                GDesktopAppInfo* info =
                    g_desktop_app_info_new_from_filename(QFile::encodeName(entry.path).constData());
                ASSERT_NE(info, nullptr) << readAll(entry.path).toStdString();
                // The display name holds the hard character too, which tests the string escapes
                // apart from the Exec quoting.
                EXPECT_EQ(QString::fromUtf8(g_app_info_get_name(G_APP_INFO(info))),
                          place.displayName);
                // Named after the link's length, which is 0 at login, so an edition's two launches
                // write different files.
                const QString record =
                    home.filePath("launched-" + QString::number(entry.link.size()));
                // Both editions use the same two names, so a record left by the edition before
                // must not be taken for this launch's.
                QFile::remove(record);
                // The started program inherits this environment, which is how the script learns
                // where to write.
                qputenv("LAUNCH_RECORD", QFile::encodeName(record));
                // The list below points into these bytes without copying them, so the array has to
                // live until the launch is done; g_list_free releases the list's nodes and not the
                // text.
                const QByteArray link = entry.link.toUtf8();
                GList* uris = entry.link.isEmpty()
                                  ? nullptr
                                  : g_list_append(nullptr, const_cast<char*>(link.constData()));
                GError* error = nullptr;
                const gboolean launched =
                    g_app_info_launch_uris(G_APP_INFO(info), uris, nullptr, &error);
                g_list_free(uris);
                g_object_unref(info);
                ASSERT_TRUE(launched) << (error ? error->message : "");
                QString expected = program + "\n";
                for (const QString& argument : place.arguments) {
                    expected += argument + "\n";
                }
                if (!entry.link.isEmpty()) {
                    expected += entry.link + "\n";
                }
                // The launch returns without waiting for the script, so the record is read
                // repeatedly until it is complete.
                EXPECT_TRUE(test::spinUntil([&] { return readAll(record) == expected; }))
                    << readAll(record).toStdString();
            }
        }
        // The standard edition's entry does not count as the hosted one's, nor the other way.
        platform::DesktopEntryPlace swapped = standard;
        // An entry does exist under this id, but it was written without the "--brand" arguments
        // that this place asks for. Finding the file is therefore not enough: what it starts has
        // to match too.
        swapped.applicationId = hosted.applicationId;
        EXPECT_FALSE(platform::XdgLaunchAtLogin(swapped).isEnabled());
        swapped = hosted;
        swapped.applicationId = standard.applicationId;
        EXPECT_FALSE(platform::XdgLaunchAtLogin(swapped).isEnabled());
        // The variable belongs to the whole process, so it is taken away again before other tests
        // run.
        qunsetenv("LAUNCH_RECORD");
    }
}

// Counts the changes made to the real entry.
struct CountingLaunchAtLogin final : platform::LaunchAtLogin {
    // Keeps a reference, so the wrapped entry must outlive this one.
    explicit CountingLaunchAtLogin(platform::LaunchAtLogin& inner)
        : inner(inner) {}
    platform::LaunchAtLogin& inner;
    int writes = 0;
    bool isEnabled() override { return inner.isEnabled(); }
    void enable() override {
        // Counted before the call is passed on, so an attempt that throws counts as well.
        ++writes;
        inner.enable();
    }
    void disable() override {
        ++writes;
        inner.disable();
    }
};

TEST_F(DesktopEntriesFixture, LaunchAtLoginReadsBackAndChangesOnlyWhenAsked) {
    platform::XdgLaunchAtLogin xdg(place);
    CountingLaunchAtLogin entry(xdg);
    AutoLaunch autoLaunch(entry);
    EXPECT_FALSE(autoLaunch.isEnable());
    autoLaunch.updateStatus(true);
    EXPECT_TRUE(autoLaunch.isEnable());
    const QString path = home.filePath("config/autostart/org.lumeri.client.desktop");
    // Unlike the scheme entry this one has no %u, since no link is handed over at login, and the
    // line ends after the path.
    EXPECT_TRUE(readAll(path).contains("Exec=\"/opt/Lumeri Client/lumeri\"\n"));

    // Already on: nothing is written.
    autoLaunch.updateStatus(true);
    EXPECT_EQ(entry.writes, 1);

    // Another installation's entry is not ours.
    place.executable = "/usr/bin/lumeri";
    // The file still starts the program under /opt, while this place names one under /usr/bin, so
    // it has to read as off.
    platform::XdgLaunchAtLogin moved(place);
    EXPECT_FALSE(AutoLaunch(moved).isEnable());

    // xdg still goes by the executable it was built with, so it recognises the entry as its own
    // and removes it: the second write.
    autoLaunch.updateStatus(false);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(entry.writes, 2);
}

TEST_F(DesktopEntriesFixture, AnEntryThatCannotBeWrittenReadsAsOff) {
    // A plain file under the folder's name makes creating the folder impossible even for root,
    // which taking away permissions would not.
    test::put(home.filePath("config/autostart"), "a file where the folder belongs");
    platform::XdgLaunchAtLogin entry(place);
    AutoLaunch autoLaunch(entry);
    // The failure comes back as false and not as an exception, so a caller has to look at the
    // result.
    EXPECT_FALSE(autoLaunch.enable());
    EXPECT_FALSE(autoLaunch.isEnable());
}

TEST(InstallConfigLinks, OnlyAWebAddressInUrlIsTaken) {
    struct Case {
        const char* link;
        std::optional<QString> url;
    };
    // The parameter is decoded once, so "%3Ftoken%3Da%26b%3D1" becomes "?token=a&b=1" and its "&"
    // does not split the link. url may follow other parameters. Refused are a link without url, an
    // action other than install-config, the file and javascript schemes, and an https address
    // without a host.
    const Case cases[] = {
        {"clash://install-config?url=https%3A%2F%2Fexample.com%2Fsub%3Ftoken%3Da%26b%3D1",
         "https://example.com/sub?token=a&b=1"},
        {"varnel://install-config?name=x&url=http%3A%2F%2F192.0.2.1%3A8080%2Fp",
         "http://192.0.2.1:8080/p"},
        {"clash://install-config?name=x", std::nullopt},
        {"clash://open-page?url=https%3A%2F%2Fexample.com", std::nullopt},
        {"clash://install-config?url=file%3A%2F%2F%2Fetc%2Fpasswd", std::nullopt},
        {"clash://install-config?url=javascript%3Aalert(1)", std::nullopt},
        {"clash://install-config?url=https%3A%2F%2F", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(installConfigUrl(QUrl(QString::fromLatin1(c.link))), c.url) << c.link;
    }
}

} // namespace
} // namespace app

namespace app {
namespace {

TEST(Permissions, TheBatteryAnswerIsFalseAndItsIndicatorGoesOff) {
    ProviderContainer container;
    // Set to true first, so the false read below must come from checkPermissions and not from an
    // initial value.
    container.notifier(batteryOptimizationDisableProvider)->setState(true);
    // Started here because checkPermissions is expected to end an indicator that is already on.
    container.notifier(loadingProvider(LoadingTag::batteryOptimization))->start();
    checkPermissions(container);
    EXPECT_FALSE(container.read(batteryOptimizationDisableProvider));
    // The indicator stays on for its minimum second, then goes.
    EXPECT_TRUE(test::spinUntil(
        [&] { return !container.read(loadingProvider(LoadingTag::batteryOptimization)); }));
}

} // namespace
} // namespace app
