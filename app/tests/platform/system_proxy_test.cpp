/*
 * Tests how DesktopSystemProxy points the desktop at a local listener and later puts back what the
 * user had. A start saves the user's settings in a guard file and changes the desktop; a stop
 * restores from the guard and deletes it, so a guard still on disk marks a run that ended without
 * a stop. The GNOME tests work on a scratch keyfile read back through the gsettings tool, the KDE
 * tests on a scratch kioslaverc compared by content. Both also cover guards that cannot be used
 * and an address that is already the listener's.
 */
#include "platform/system_proxy.h"

#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using app::platform::DesktopSystemProxy;
using app::platform::makeGnomeProxyBackend;
using app::platform::makeKdeProxyBackend;
using app::platform::SystemProxyBackend;

namespace {

// The desktop's own `gsettings` tool on the same keyfile (GLib's keyfile backend under a scratch
// XDG_CONFIG_HOME): what any GNOME program would read.
class GSettingsTool {
public:
    explicit GSettingsTool(QString configHome)
        : m_configHome(std::move(configHome)) {}

    // Where GLib's keyfile backend looks below XDG_CONFIG_HOME. The backend under test gets the
    // same path, so both sides work on one file.
    QString keyfile() const { return m_configHome + QStringLiteral("/glib-2.0/settings/keyfile"); }

    // Runs one command with an environment of its own, so the desktop settings of whoever runs the
    // tests are neither read nor changed. The answer is GVariant text without the line end: a
    // string comes back in quotes, as 'manual', a number bare, as 3128.
    QString run(const QStringList& args) const {
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configHome);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("gsettings"), args);
        EXPECT_TRUE(process.waitForFinished(10'000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QString get(const QString& schema, const QString& key) const {
        return run({QStringLiteral("get"), schema, key});
    }
    void set(const QString& schema, const QString& key, const QString& value) const {
        run({QStringLiteral("set"), schema, key, value});
    }

private:
    QString m_configHome;
};

const QString kRoot = QStringLiteral("org.gnome.system.proxy");
const QString kHttp = QStringLiteral("org.gnome.system.proxy.http");
const QString kSocks = QStringLiteral("org.gnome.system.proxy.socks");

class GnomeSystemProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory returns null where the GNOME schemas are missing. A skip here also keeps the
        // test body from running, so the helpers can rely on the schemas and the tool.
        if (!makeGnomeProxyBackend()) {
            GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty()) {
            GTEST_SKIP() << "gsettings is not installed";
        }
        ASSERT_TRUE(m_dir.isValid());
    }

    // Each call builds a new object on the same guard and keyfile, which is how the tests play a
    // later run of the program. The last argument makes a backend on request; it ignores what it
    // is given and stays on the scratch keyfile, so a restore cannot reach the real desktop
    // settings.
    std::unique_ptr<DesktopSystemProxy> makeProxy() {
        const QString keyfile = tool.keyfile();
        return std::make_unique<DesktopSystemProxy>(
            guard(), makeGnomeProxyBackend(keyfile),
            [keyfile](const QString&) { return makeGnomeProxyBackend(keyfile); });
    }
    QString guard() const { return m_dir.filePath(QStringLiteral("data/system_proxy.guard")); }

    // The user's own proxy, as they set it in the desktop's settings.
    void setUsersOwnProxy() {
        // Sets four keys and leaves the https and socks ones alone, so a restore has to do both:
        // write values back and reset keys that had none.
        tool.set(kRoot, QStringLiteral("mode"), QStringLiteral("manual"));
        tool.set(kHttp, QStringLiteral("host"), QStringLiteral("proxy.corp.example"));
        tool.set(kHttp, QStringLiteral("port"), QStringLiteral("3128"));
        tool.set(kRoot, QStringLiteral("ignore-hosts"), QStringLiteral("['intranet.example']"));
    }
    void expectUsersOwnProxy() {
        EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
        EXPECT_EQ(tool.get(kHttp, QStringLiteral("host")), QStringLiteral("'proxy.corp.example'"));
        EXPECT_EQ(tool.get(kHttp, QStringLiteral("port")), QStringLiteral("3128"));
        EXPECT_EQ(tool.get(kRoot, QStringLiteral("ignore-hosts")),
                  QStringLiteral("['intranet.example']"));
        // Keys the user never set are back at their defaults, not at our values.
        EXPECT_EQ(tool.get(kSocks, QStringLiteral("host")), QStringLiteral("''"));
        EXPECT_EQ(tool.get(kSocks, QStringLiteral("port")), QStringLiteral("0"));
    }
    void expectPointedAtListener(int port) {
        EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
        // Programs choose a proxy by protocol, so http, https and socks must all name the
        // listener.
        for (const auto& schema : {kHttp, QStringLiteral("org.gnome.system.proxy.https"), kSocks}) {
            EXPECT_EQ(tool.get(schema, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
            EXPECT_EQ(tool.get(schema, QStringLiteral("port")), QString::number(port));
        }
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it has to stay declared after it.
    GSettingsTool tool{m_dir.filePath(QStringLiteral("config"))};
};

TEST_F(GnomeSystemProxyTest, StartPointsTheDesktopAtTheListenerAndStopPutsTheUsersProxyBack) {
    setUsersOwnProxy();
    auto proxy = makeProxy();
    ASSERT_TRUE(proxy->start(7890, {QStringLiteral("localhost"), QStringLiteral("*.lan")}));
    expectPointedAtListener(7890);
    EXPECT_EQ(tool.get(kRoot, QStringLiteral("ignore-hosts")),
              QStringLiteral("['localhost', '*.lan']"));
    EXPECT_TRUE(proxy->describe().contains(QStringLiteral("http.port=7890")));
    struct stat info {};
    ASSERT_EQ(::stat(guard().toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second start (a new port) keeps the user's settings in the guard, not ours.
    ASSERT_TRUE(proxy->start(7891, {}));
    expectPointedAtListener(7891);

    ASSERT_TRUE(proxy->stop());
    expectUsersOwnProxy();
    EXPECT_FALSE(QFileInfo::exists(guard()));
}

TEST_F(GnomeSystemProxyTest, TheNextRunPutsBackWhatACrashLeft) {
    setUsersOwnProxy();
    // The temporary object is destroyed at the end of this line without a stop, and the checks
    // below show that its destruction leaves desktop and guard alone. The crash is simulated that
    // way.
    makeProxy()->start(7890, {});
    expectPointedAtListener(7890);
    // The process died without stopping; the next run's first stop restores.
    auto next = makeProxy();
    ASSERT_TRUE(next->stop());
    expectUsersOwnProxy();
    EXPECT_FALSE(QFileInfo::exists(guard()));
}

TEST_F(GnomeSystemProxyTest, AStopWithNothingSavedTouchesNothing) {
    setUsersOwnProxy();
    const QByteArray before = app::test::contentOf(tool.keyfile());
    EXPECT_TRUE(makeProxy()->stop());
    // Compared byte for byte, so even rewriting the same values in another layout would fail.
    EXPECT_EQ(app::test::contentOf(tool.keyfile()), before);
}

TEST_F(GnomeSystemProxyTest, AFreshDesktopGoesBackToItsDefaults) {
    auto proxy = makeProxy();
    ASSERT_TRUE(proxy->start(7890, {}));
    ASSERT_TRUE(proxy->stop());
    // Nothing was set before the start, so the keys must be reset: none, an empty host and 8080
    // are the schema's defaults.
    EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'none'"));
    EXPECT_EQ(tool.get(kHttp, QStringLiteral("host")), QStringLiteral("''"));
    EXPECT_EQ(tool.get(kHttp, QStringLiteral("port")), QStringLiteral("8080"));
}

// A guard that cannot be used as it stands, left by a crash or a full disk: the next run's stop
// never leaves the desktop pointed at the listener that is gone. What can be read comes back,
// the rest goes to its default, and the user is told once.
TEST_F(GnomeSystemProxyTest, ADamagedGuardNeverLeavesTheDesktopPointedAtTheListener) {
    using Kind = app::platform::SystemProxyRepair::Kind;
    // A usable guard: each value is GVariant text inside a JSON string, and null stands for a key
    // the user had not set, to be reset on restore. Most of the cases below damage this text in
    // one place.
    const QByteArray users =
        R"({"backend":"gnome","values":{"mode":"'manual'","ignore-hosts":"['intranet.example']",)"
        R"("http.host":"'proxy.corp.example'","http.port":"3128","https.host":null,)"
        R"("https.port":null,"socks.host":null,"socks.port":null}})";
    struct Case {
        const char* name;
        QByteArray guard;
        Kind kind;
    };
    // The first five cannot be used as a whole, so the proxy is switched off. In the last three
    // only http.port is bad: text in place of a number, a JSON number in place of a string, and
    // 70000, which is above the highest port 65535. The other keys are still restored.
    const Case cases[] = {
        {"junk", "\x01\x02 not a guard at all", Kind::switchedOff},
        {"truncated", users.left(users.size() / 2), Kind::switchedOff},
        {"empty", "", Kind::switchedOff},
        {"unknown backend", QByteArray(users).replace("\"gnome\"", "\"wayfire\""),
         Kind::switchedOff},
        {"no values", R"({"backend":"gnome"})", Kind::switchedOff},
        {"bad value", QByteArray(users).replace("\"3128\"", "\"'not a port'\""),
         Kind::partlyRestored},
        {"value of another type", QByteArray(users).replace("\"3128\"", "3128"),
         Kind::partlyRestored},
        {"value out of range", QByteArray(users).replace("\"3128\"", "\"70000\""),
         Kind::partlyRestored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUsersOwnProxy();
        ASSERT_TRUE(makeProxy()->start(7890, {}));
        app::test::put(guard(), c.guard);

        auto next = makeProxy();
        ASSERT_TRUE(next->stop());
        EXPECT_FALSE(QFileInfo::exists(guard()));
        // The stop still reports success and removes the guard; the repair record is what tells
        // that something was lost, and taking it clears it.
        const auto repair = next->takeRepair();
        ASSERT_TRUE(repair);
        EXPECT_EQ(repair->kind, c.kind) << repair->reason.toStdString();
        EXPECT_FALSE(next->takeRepair()) << "told once";
        EXPECT_NE(tool.get(kHttp, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        EXPECT_NE(tool.get(kSocks, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
        if (c.kind == Kind::switchedOff) {
            EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'none'"));
        } else {
            // Everything but the unreadable port is the user's again.
            EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
            EXPECT_EQ(tool.get(kHttp, QStringLiteral("host")),
                      QStringLiteral("'proxy.corp.example'"));
            // 8080 is the schema's default port, so the bad value led to a reset and did not leave
            // the listener's 7890 in place.
            EXPECT_EQ(tool.get(kHttp, QStringLiteral("port")), QStringLiteral("8080"));
            EXPECT_EQ(tool.get(kRoot, QStringLiteral("ignore-hosts")),
                      QStringLiteral("['intranet.example']"));
            EXPECT_TRUE(repair->reason.contains(QStringLiteral("http.port")));
        }
        // A later run finds nothing left to do.
        EXPECT_TRUE(makeProxy()->stop());
    }
}

// A damaged guard while the user has since pointed the desktop elsewhere: their choice stays.
TEST_F(GnomeSystemProxyTest, ADamagedGuardLeavesAProxyTheUserChoseSince) {
    ASSERT_TRUE(makeProxy()->start(7890, {}));
    app::test::put(guard(), "{");
    // The order matters: the user's choice comes after the start, so at the stop the http host is
    // no longer the listener's, and the mode must stay manual instead of going to none.
    setUsersOwnProxy();
    auto next = makeProxy();
    ASSERT_TRUE(next->stop());
    ASSERT_TRUE(next->takeRepair());
    EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
    EXPECT_EQ(tool.get(kHttp, QStringLiteral("host")), QStringLiteral("'proxy.corp.example'"));
}

// The desktop already points at the listener's own address and no guard says whose that is (a
// run whose guard was lost): the user gets the proxy switched off back, never our address. An
// address of 127.0.0.1 at another port is the user's own, and comes back.
TEST_F(GnomeSystemProxyTest, TheListenersOwnAddressIsNeverSavedAsTheUsers) {
    makeProxy()->start(7890, {QStringLiteral("localhost")});
    QFile::remove(guard());
    auto proxy = makeProxy();
    ASSERT_TRUE(proxy->start(7890, {QStringLiteral("localhost")}));
    ASSERT_TRUE(proxy->stop());
    EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'none'"));
    EXPECT_EQ(tool.get(kHttp, QStringLiteral("host")), QStringLiteral("''"));

    tool.set(kRoot, QStringLiteral("mode"), QStringLiteral("manual"));
    tool.set(kHttp, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    // Same host, other port: 3128 is not the listener's 7890, so this setting counts as the user's
    // and must survive the start and stop.
    tool.set(kHttp, QStringLiteral("port"), QStringLiteral("3128"));
    ASSERT_TRUE(proxy->start(7890, {}));
    ASSERT_TRUE(proxy->stop());
    EXPECT_EQ(tool.get(kRoot, QStringLiteral("mode")), QStringLiteral("'manual'"));
    EXPECT_EQ(tool.get(kHttp, QStringLiteral("host")), QStringLiteral("'127.0.0.1'"));
    EXPECT_EQ(tool.get(kHttp, QStringLiteral("port")), QStringLiteral("3128"));
}

TEST(DesktopSystemProxy, WithoutDesktopSettingsAStartAnswersFalseAndAStopTrue) {
    QTemporaryDir dir;
    // With no backend there is nothing to change, so the start fails without leaving a guard, and
    // the stop has nothing to undo and succeeds.
    DesktopSystemProxy proxy(dir.filePath(QStringLiteral("guard")), nullptr, nullptr);
    EXPECT_FALSE(proxy.start(7890, {}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("guard"))));
    EXPECT_TRUE(proxy.stop());
}

TEST(KdeSystemProxy, StopLeavesTheUsersFileAsItWas) {
    QTemporaryDir dir;
    const QString rc = dir.filePath(QStringLiteral("config/kioslaverc"));
    // Groups stand before and after the proxy group, which also holds AuthMode, a key the checks
    // below never expect to change. Since httpsProxy, socksProxy and NoProxyFor are missing here,
    // the stop has to take those lines out again.
    const QByteArray users =
        "[Cookie Policy]\nCookieGlobalAdvice=Accept\n\n"
        "[Proxy Settings]\nAuthMode=0\nProxyType=0\nhttpProxy=http://corp 3128\n\n"
        "[Other]\nkey=value\n";
    app::test::put(rc, users);
    const QString guard = dir.filePath(QStringLiteral("guard"));
    DesktopSystemProxy proxy(guard, makeKdeProxyBackend(rc), nullptr);

    ASSERT_TRUE(proxy.start(7890, {QStringLiteral("localhost"), QStringLiteral("10.0.0.0/8")}));
    const QString during = QString::fromUtf8(app::test::contentOf(rc));
    EXPECT_TRUE(during.contains(QStringLiteral("ProxyType=1\n")));
    EXPECT_TRUE(during.contains(QStringLiteral("httpProxy=http://127.0.0.1 7890\n")));
    EXPECT_TRUE(during.contains(QStringLiteral("httpsProxy=http://127.0.0.1 7890\n")));
    EXPECT_TRUE(during.contains(QStringLiteral("socksProxy=socks://127.0.0.1 7890\n")));
    EXPECT_TRUE(during.contains(QStringLiteral("NoProxyFor=localhost,10.0.0.0/8\n")));
    EXPECT_TRUE(during.contains(QStringLiteral("[Other]\nkey=value")));

    ASSERT_TRUE(proxy.stop());
    EXPECT_EQ(app::test::contentOf(rc), users);
    EXPECT_FALSE(QFileInfo::exists(guard));
}

TEST(KdeSystemProxy, AFileWithoutProxySettingsLosesTheKeysAgain) {
    QTemporaryDir dir;
    const QString rc = dir.filePath(QStringLiteral("kioslaverc"));
    DesktopSystemProxy proxy(dir.filePath(QStringLiteral("guard")), makeKdeProxyBackend(rc),
                             nullptr);
    ASSERT_TRUE(proxy.start(7890, {}));
    ASSERT_TRUE(proxy.stop());
    const QString after = QString::fromUtf8(app::test::contentOf(rc));
    // Matches httpProxy=, httpsProxy= and socksProxy= in one check.
    EXPECT_FALSE(after.contains(QStringLiteral("Proxy=")));
    EXPECT_FALSE(after.contains(QStringLiteral("ProxyType")));
}

} // namespace

namespace {

// Other groups of kioslaverc may hold bytes that are not UTF-8 (a path in the system's old
// encoding); they stay as they were, byte for byte, and a damaged guard switches KDE's proxy off.
TEST(KdeSystemProxy, OtherLinesStayByteForByteAndADamagedGuardSwitchesTheProxyOff) {
    QTemporaryDir dir;
    const QString rc = dir.filePath(QStringLiteral("kioslaverc"));
    // The literal is split after \xfe because a hex escape takes in every hex digit that follows,
    // and the c of cookies is one.
    const QByteArray users = "[Cookie Policy]\nCookieFile=/home/j\xf6rg/\xff\xfe"
                             "cookies\n\n"
                             "[Proxy Settings]\nProxyType=0\n\n[Other]\nkey=caf\xe9\n";
    app::test::put(rc, users);
    const QString guard = dir.filePath(QStringLiteral("guard"));
    {
        DesktopSystemProxy proxy(guard, makeKdeProxyBackend(rc), nullptr);
        ASSERT_TRUE(proxy.start(7890, {}));
        // Kept as raw bytes: going through QString::fromUtf8 would replace the invalid sequences,
        // and the comparison would no longer show what is in the file.
        const QByteArray during = app::test::contentOf(rc);
        EXPECT_TRUE(during.startsWith("[Cookie Policy]\nCookieFile=/home/j\xf6rg/\xff\xfe"
                                      "cookies\n"));
        EXPECT_TRUE(during.endsWith("[Other]\nkey=caf\xe9\n"));
        ASSERT_TRUE(proxy.stop());
        EXPECT_EQ(app::test::contentOf(rc), users);
        EXPECT_FALSE(proxy.takeRepair());
    }

    struct Case {
        const char* name;
        QByteArray guard;
    };
    // In the last guard the \n is a JSON escape, so the parsed value holds a real line break.
    // Written out as it is, it would end the ProxyType line and open a group of its own, so the
    // value has to be refused.
    const Case cases[] = {
        {"junk", "garbage"},
        {"unknown backend", R"({"backend":"lxqt","values":{}})"},
        {"a value that would add a line",
         R"({"backend":"kde","values":{"ProxyType":"1\n[Evil]\nx=y","httpProxy":null,)"
         R"("httpsProxy":null,"socksProxy":null,"NoProxyFor":null}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is not reset between cases; each one starts from what the previous repair left,
        // so the checks look at the parts that must hold every time.
        DesktopSystemProxy proxy(guard, makeKdeProxyBackend(rc), nullptr);
        ASSERT_TRUE(proxy.start(7890, {}));
        app::test::put(guard, c.guard);
        DesktopSystemProxy next(guard, makeKdeProxyBackend(rc), nullptr);
        ASSERT_TRUE(next.stop());
        EXPECT_TRUE(next.takeRepair());
        EXPECT_FALSE(QFileInfo::exists(guard));
        const QByteArray after = app::test::contentOf(rc);
        EXPECT_FALSE(after.contains("127.0.0.1")) << after.toStdString();
        EXPECT_FALSE(after.contains("ProxyType=1"));
        EXPECT_FALSE(after.contains("[Evil]"));
        EXPECT_TRUE(after.startsWith("[Cookie Policy]\nCookieFile=/home/j\xf6rg/\xff\xfe"
                                     "cookies\n"));
        EXPECT_TRUE(after.endsWith("[Other]\nkey=caf\xe9\n"));
    }
}

} // namespace

namespace {

// A kioslaverc written with CR LF line ends, and values in another encoding than UTF-8: the
// user's ProxyType, httpProxy and NoProxyFor come back byte for byte at the stop, also when the
// stop is the next run's (a crash left the guard), and our lines take the file's line end.
TEST(KdeSystemProxy, LineEndsAndBytesOfTheUsersFileComeBackAsTheyWere) {
    struct Case {
        const char* name;
        QByteArray users;
    };
    // The variants differ in line ends and bytes: CR LF throughout, LF with bytes outside ASCII,
    // no line end at the very end of the file, and a group whose lines differ. A restore that
    // normalised line ends or closed the last line would fail the comparison.
    const Case cases[] = {
        {"CR LF", "[Cookie Policy]\r\nCookieGlobalAdvice=Accept\r\n\r\n[Proxy Settings]\r\n"
                  "ProxyType=1\r\nhttpProxy=http://corp 3128\r\nNoProxyFor=localhost,.corp\r\n\r\n"
                  "[Other]\r\nkey=value\r\n"},
        {"Latin-1 bytes", "[Proxy Settings]\nProxyType=1\nhttpProxy=http://corp 3128\n"
                          "NoProxyFor=localhost,b\xfcro.example\n"},
        {"CR LF and Latin-1, no final line end",
         "[Proxy Settings]\r\nProxyType=1\r\nNoProxyFor=m\xfcnchen.example"},
        {"mixed line ends", "[Proxy Settings]\r\nProxyType=1\nhttpProxy=http://corp 3128\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString rc = dir.filePath(QStringLiteral("kioslaverc"));
        const QString guard = dir.filePath(QStringLiteral("guard"));
        app::test::put(rc, c.users);
        {
            DesktopSystemProxy proxy(guard, makeKdeProxyBackend(rc), nullptr);
            ASSERT_TRUE(proxy.start(7890, {QStringLiteral("localhost")}));
            const QByteArray during = app::test::contentOf(rc);
            EXPECT_TRUE(during.contains("httpProxy=http://127.0.0.1 7890")) << during.data();
            // True for the last two cases. None of the files has an httpsProxy line, so this one
            // is newly added and must take CR LF from its surroundings.
            if (c.users.startsWith("[Proxy Settings]\r\n")) {
                EXPECT_TRUE(during.contains("httpsProxy=http://127.0.0.1 7890\r\n"));
            }
            ASSERT_TRUE(proxy.stop());
            EXPECT_FALSE(proxy.takeRepair());
            EXPECT_EQ(app::test::contentOf(rc), c.users);
        }
        // The process died while connected; the next run puts the file back.
        DesktopSystemProxy(guard, makeKdeProxyBackend(rc), nullptr).start(7890, {});
        // The temporary above saved the file and went away without a stop, so this object gets the
        // user's values from the guard alone; their bytes must have survived being stored there as
        // well.
        DesktopSystemProxy next(guard, makeKdeProxyBackend(rc), nullptr);
        ASSERT_TRUE(next.stop());
        EXPECT_FALSE(next.takeRepair());
        EXPECT_EQ(app::test::contentOf(rc), c.users);
    }
}

// As for GNOME: our own address found with no guard is not the user's setting.
TEST(KdeSystemProxy, TheListenersOwnAddressIsNeverSavedAsTheUsers) {
    struct Case {
        const char* name;
        QByteArray before;
        bool usersOwn;
    };
    const Case cases[] = {
        {"ours", "[Proxy Settings]\nProxyType=1\nhttpProxy=http://127.0.0.1 7890\n", false},
        {"ours with a colon", "[Proxy Settings]\nProxyType=1\nhttpProxy=127.0.0.1:7890\n", false},
        {"another port", "[Proxy Settings]\nProxyType=1\nhttpProxy=http://127.0.0.1 3128\n", true},
        {"switched off", "[Proxy Settings]\nProxyType=0\nhttpProxy=http://127.0.0.1 7890\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString rc = dir.filePath(QStringLiteral("kioslaverc"));
        app::test::put(rc, c.before);
        DesktopSystemProxy proxy(dir.filePath(QStringLiteral("guard")), makeKdeProxyBackend(rc),
                                 nullptr);
        ASSERT_TRUE(proxy.start(7890, {}));
        ASSERT_TRUE(proxy.stop());
        const QByteArray after = app::test::contentOf(rc);
        if (c.usersOwn) {
            EXPECT_EQ(after, c.before);
        } else {
            EXPECT_FALSE(after.contains("127.0.0.1")) << after.data();
            EXPECT_FALSE(after.contains("ProxyType=1"));
        }
    }
}

} // namespace
