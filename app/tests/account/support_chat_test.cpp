// The support chat: the installation's token file, the chat address and its navigation rule, the
// user-data script run in a real JavaScript engine, the web session's state machine on a fake
// view, and the controller that shares preparations and delivers the user data once per page.

#include "support/chinese_texts.h"
#include "support/crisp.h"
#include "support/crisp_session.h"
#include "support/crisp_support_controller.h"
#include "support/hosted_web_view_session.h"
#include "support/web_view_session.h"

#include "account/account_fixture.h"
#include "account/fake_web_view.h"
#include "support/async.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace app {
namespace {

// Two well-formed site ids, so that tests can change from one valid site to another.
const QString kSite = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
const QString kOtherSite = QStringLiteral("11111111-2222-3333-4444-555555555555");
// A fixed text of valid length, easy to tell from a freshly generated token.
const QString kToken = QString(43, u'A');

// Repeatable bytes in place of random ones: 3, 10, 17 and so on, wrapping at 256. From the
// nineteenth on, some lie above 127, so code that treats them as text would damage them.
QByteArray countingBytes(int length) {
    QByteArray bytes;
    for (int i = 0; i < length; ++i) {
        bytes.append(char(i * 7 + 3));
    }
    return bytes;
}

// --- the token ---

TEST(CrispToken, IsThirtyTwoRandomBytesAsUnpaddedBase64Url) {
    // The byte source is passed in, which makes the result predictable. 32 bytes are 256 bits; at
    // 6 bits a character that takes 43 characters, and the padding sign that would make it 44 is
    // left out.
    const QString token = createCrispSessionToken(countingBytes);
    EXPECT_EQ(token.size(), 43);
    EXPECT_TRUE(isValidCrispSessionToken(token));
    EXPECT_EQ(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding),
              countingBytes(32));
    // The secure source gives a new token every time.
    EXPECT_NE(createCrispSessionToken(), createCrispSessionToken());
    EXPECT_TRUE(isValidCrispSessionToken(createCrispSessionToken()));
}

// Covers the length on both sides of 43 and the two characters in which URL-safe Base64 differs
// from the standard alphabet: minus and underscore pass, plus and slash do not. The row with a
// line break guards against a pattern closed by a plain $, which also matches before a final line
// break.
TEST(CrispToken, PatternTakesExactlyFortyThreeUrlSafeCharacters) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {kToken, true},
        {QString(42, u'A'), false},
        {QString(44, u'A'), false},
        {QString(42, u'A') + u'_', true},
        {QString(42, u'A') + u'-', true},
        {QString(42, u'A') + u'+', false},
        {QString(42, u'A') + u'/', false},
        {QString(42, u'A') + u'=', false},
        {kToken + u'\n', false},
        {u' ' + kToken, false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidCrispSessionToken(c.text), c.valid) << c.text.toStdString();
    }
}

// Works on real files in a temporary directory that is made for each test and removed with it.
class CrispTokenFile : public ::testing::Test {
protected:
    // The two directories below the temporary one do not exist at first, so a write has to create
    // them.
    QString path() const {
        return m_dir.path() + QStringLiteral("/data/nested/") + kCrispSessionTokenFileName;
    }
    // The store receives its path from a coroutine. The lambda holds its own copy of the path and
    // does not depend on the fixture.
    std::shared_ptr<FileCrispSessionTokenStore> store() const {
        return std::make_shared<FileCrispSessionTokenStore>(
            [p = path()]() -> QCoro::Task<QString> { co_return p; });
    }
    // Creates the directories itself, so tests of reading do not depend on the store doing so.
    // Opening for writing truncates, and the file is flushed and closed when it goes out of scope.
    // A failed assertion here leaves this helper, not the calling test.
    void writeRaw(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives the bytes untrimmed, so a stray line break would show. A missing file and an empty one
    // both give an empty array.
    QByteArray readRaw() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir m_dir;
};

// White space around a stored token is tolerated; a wrong length or character is not. The rows
// with a plus sign, a slash and a bad byte are all 43 bytes long, so they are refused for their
// content and not for their length.
TEST_F(CrispTokenFile, KeepsAValidStoredTokenAndReplacesAnyOther) {
    const struct {
        const char* name;
        QByteArray stored;
        bool kept;
    } cases[] = {
        {"line break after it", kToken.toLatin1() + "\n", true},
        {"blanks around it", "  " + kToken.toLatin1() + " \r\n", true},
        {"42 characters", QByteArray(42, 'A'), false},
        {"a plus sign", QByteArray(42, 'A') + "+", false},
        {"a slash", QByteArray(42, 'A') + "/", false},
        {"not UTF-8", QByteArray(42, 'A') + "\xff", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.stored);
        // A new identity for each case, because an identity keeps its token in memory and would
        // not read the file again.
        CrispSessionIdentity identity(store());
        const QString token = test::await(identity.getOrCreate());
        EXPECT_TRUE(isValidCrispSessionToken(token));
        if (c.kept) {
            EXPECT_EQ(token, kToken);
            // The stored bytes still include the blanks or line break, which shows that the token
            // was trimmed on reading and the file left alone.
            EXPECT_EQ(readRaw(), c.stored) << "a kept token is not rewritten";
        } else {
            EXPECT_NE(token, kToken);
            EXPECT_EQ(readRaw(), token.toLatin1()) << "no line break is written";
        }
    }
}

TEST_F(CrispTokenFile, CreatesTheDirectoryAndAPrivateFile) {
    CrispSessionIdentity identity(store());
    const QString token = test::await(identity.getOrCreate());
    EXPECT_EQ(readRaw(), token.toLatin1());
    struct stat info {};
    ASSERT_EQ(::stat(path().toLocal8Bit().constData(), &info), 0);
    // The mask removes the file type bits. 0600 leaves reading and writing to the owner and
    // nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Served from memory afterwards: deleting the file changes nothing in this process.
    QFile::remove(path());
    EXPECT_EQ(test::await(identity.getOrCreate()), token);
}

// A store whose reads and writes the test lets finish, counting them.
struct GatedStore final : CrispSessionTokenStore {
    // Counts the call before waiting at the gate, so a read still in progress is already visible
    // to the test. The value is taken after the gate opens.
    QCoro::Task<std::optional<QString>> read() override {
        ++reads;
        co_await readGate;
        co_return stored;
    }
    // Counts attempts, including failed ones. A failing write throws before it touches the stored
    // value, as a full disk would leave the old content.
    QCoro::Task<void> write(QString token) override {
        ++writes;
        if (failWrites > 0) {
            --failWrites;
            throw std::runtime_error("disk full");
        }
        stored = token;
        co_return;
    }
    // Once completed, the gate stays open: later reads pass straight through, which the retry test
    // relies on.
    Completer<> readGate;
    std::optional<QString> stored;
    int reads = 0;
    int writes = 0;
    // How many of the coming writes fail; with 1, the first throws and the second succeeds.
    int failWrites = 0;
};

// The first half checks that callers share a load, the second that a failure is not remembered.
TEST(CrispIdentity, CallersDuringALoadShareItAndAFailedWriteIsRetried) {
    auto store = std::make_shared<GatedStore>();
    CrispSessionIdentity identity(store);
    auto first = identity.getOrCreate();
    auto second = identity.getOrCreate();
    // Opened after both calls have started. Had the first load finished earlier, the second call
    // would be answered from memory and sharing would not be tested.
    store->readGate.complete();
    const QString a = test::await(first);
    const QString b = test::await(second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(store->reads, 1);
    EXPECT_EQ(store->writes, 1);

    auto failing = std::make_shared<GatedStore>();
    failing->readGate.complete();
    failing->failWrites = 1;
    CrispSessionIdentity retrying(failing);
    EXPECT_THROW(test::await(retrying.getOrCreate()), std::runtime_error);
    // A token that could not be stored must not be kept in memory, or this process would use one
    // that is lost at the next start.
    EXPECT_FALSE(retrying.cachedToken());
    const QString token = test::await(retrying.getOrCreate());
    EXPECT_EQ(failing->stored, token);
    // The second attempt begins again with a read instead of repeating just the write, so the
    // count is two.
    EXPECT_EQ(failing->reads, 2);
}

// The identity checks its generator's output as well as the file's content. The check comes before
// the write, so the bad token is not stored.
TEST(CrispIdentity, RefusesAGeneratorThatGivesAnInvalidToken) {
    auto store = std::make_shared<GatedStore>();
    store->readGate.complete();
    CrispSessionIdentity identity(store, [] { return QStringLiteral("short"); });
    // Caught by hand, not with EXPECT_THROW, because the message is compared too.
    try {
        test::await(identity.getOrCreate());
        FAIL() << "no error";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Crisp session token generator returned invalid data."));
    }
    EXPECT_EQ(store->writes, 0);
}

// --- the address, the rule and the script ---

TEST(CrispAddress, SiteIdPattern) {
    // Letters may be in either case, but the id must be bare: blanks, braces, a missing character
    // and a trailing line break are all refused. QUuid's own parser would accept the braces, so it
    // could not replace this check unaided.
    EXPECT_TRUE(isValidCrispWebsiteId(kSite));
    EXPECT_TRUE(isValidCrispWebsiteId(kSite.toUpper()));
    EXPECT_FALSE(isValidCrispWebsiteId(u' ' + kSite));
    EXPECT_FALSE(isValidCrispWebsiteId(u'{' + kSite + u'}'));
    EXPECT_FALSE(isValidCrispWebsiteId(kSite.chopped(1)));
    EXPECT_FALSE(isValidCrispWebsiteId(kSite + u'\n'));
}

TEST(CrispAddress, ParametersInOrderWithOptionalLocaleAndToken) {
    // The locale is trimmed, lower-cased and given a hyphen for its underscore, so the
    // blank-padded zh_CN becomes zh-cn.
    const QUrl full = buildCrispChatUri(QStringLiteral(" zh_CN "), kToken, kSite);
    EXPECT_EQ(full.toString(QUrl::FullyEncoded),
              QStringLiteral("https://%1/chat/embed/?website_id=%2&no_delay=1&locale=zh-cn&"
                             "token_id=%3&session_merge=true")
                  .arg(crispEmbedHost(), kSite, kToken));
    // An empty locale and a token of blanks drop out with their parameter names. The other three
    // parameters remain in the same order.
    const QUrl bare = buildCrispChatUri(QString(), QStringLiteral("  "), kSite);
    EXPECT_EQ(bare.query(),
              QStringLiteral("website_id=%1&no_delay=1&session_merge=true").arg(kSite));
    // A malformed site id is an error of the caller and throws, where the checking functions
    // return false.
    EXPECT_THROW(buildCrispChatUri(QStringLiteral("en"), kToken, QStringLiteral("nope")),
                 ArgumentError);
}

TEST(CrispAddress, NavigationRule) {
    const QString chat = buildCrispChatUri(QStringLiteral("en"), kToken, kSite).toString();
    const QString host = crispEmbedHost();
    // Each row changes one thing in a valid chat address. Extra parameters, a fragment, the
    // default port 443 written out and a host in capitals are harmless. A second website_id is
    // refused even with the same value, and so is a path that lacks just its final slash.
    const struct {
        QString url;
        bool allowed;
    } cases[] = {
        {chat, true},
        {chat + QStringLiteral("&extra=1"), true},
        {chat + QStringLiteral("#frag"), true},
        {QString(chat).replace(host, host + QStringLiteral(":443")), true},
        {QString(chat).replace(host, host.toUpper()), true},
        {QString(chat).replace(host, host + QStringLiteral(":8443")), false},
        {QString(chat).replace(QStringLiteral("https:"), QStringLiteral("http:")), false},
        {chat + QStringLiteral("&website_id=") + kSite, false},
        {QString(chat).replace(kSite, kOtherSite), false},
        {QString(chat).replace(QStringLiteral("/chat/embed/"), QStringLiteral("/chat/embed")),
         false},
        {QString(chat).replace(QStringLiteral("https://"), QStringLiteral("https://user@")), false},
        {QString(chat).replace(host, QStringLiteral("evil.example")), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAllowedCrispNavigationUri(QUrl(c.url), kSite), c.allowed)
            << c.url.toStdString();
    }
    // With a malformed expected site the rule refuses even the address it allowed above.
    EXPECT_FALSE(isAllowedCrispNavigationUri(QUrl(chat), QStringLiteral("nope")));
    // A fragment passes the rule but makes no chat address, so no script is built for it.
    EXPECT_TRUE(isValidCrispChatUri(QUrl(chat), kSite));
    EXPECT_FALSE(isValidCrispChatUri(QUrl(chat + QStringLiteral("#x")), kSite));
    EXPECT_THROW(buildCrispUserSyncJavaScript(QStringLiteral("a@b.c"),
                                              QUrl(chat + QStringLiteral("#x")),
                                              QStringLiteral("a@b.c"), {}),
                 ArgumentError);
}

TEST(CrispAddress, Formats) {
    test::speakChinese();
    EXPECT_EQ(formatHostedBytes(0), QStringLiteral("0.00 GB"));
    EXPECT_EQ(formatHostedBytes(-5), QStringLiteral("0.00 GB"));
    // 1610612736 is 1.5 times 1024 to the third power, so a GB here is 1073741824 bytes. Negative
    // amounts are shown as zero.
    EXPECT_EQ(formatHostedBytes(1610612736), QStringLiteral("1.50 GB"));
    EXPECT_EQ(formatHostedExpiry(0), QStringLiteral("长期有效或未设置"));
    // Seconds since 1970, shown in UTC with milliseconds; zero means no expiry date and gets a
    // text instead.
    EXPECT_EQ(formatHostedExpiry(1767225600), QStringLiteral("2026-01-01T00:00:00.000Z"));
    // Amounts are in cents, so 150 gives 1.50. Without a currency symbol the yuan sign is used.
    EXPECT_EQ(formatHostedBalance(QStringLiteral("$"), 150), QStringLiteral("$1.50"));
    EXPECT_EQ(formatHostedBalance(QString(), 0), QStringLiteral("¥0.00"));
}

// The script run against a page whose location is given, with $crisp collecting the commands.
struct PageRun {
    // What the script evaluated to, and the content of the command queue afterwards. The queue is
    // also empty when the script did not create one.
    bool result = false;
    QJsonArray pushed;
};
// Builds just enough of a browser page for the script: a window, a location in the browser's form
// and, on request, a queue that already has an entry. A new engine for each run keeps one run's
// queue out of the next.
PageRun runInPage(const QString& script, const QUrl& location, bool crispPresent) {
    QJSEngine engine;
    // Makes window another name for the global object, so window.$crisp and window.location reach
    // the globals set below.
    engine.evaluate(QStringLiteral("var window = this;"));
    QJSValue loc = engine.newObject();
    const QString query = location.query(QUrl::FullyEncoded);
    // QUrl gives the scheme without a colon, while a browser's protocol includes it.
    loc.setProperty(QStringLiteral("protocol"), location.scheme() + u':');
    loc.setProperty(QStringLiteral("hostname"), location.host());
    // QUrl reports -1 when no port is given; a browser has an empty string there.
    loc.setProperty(QStringLiteral("port"),
                    location.port() == -1 ? QString() : QString::number(location.port()));
    loc.setProperty(QStringLiteral("pathname"), location.path(QUrl::FullyEncoded));
    // In a browser, search begins with a question mark, or is empty when there is no query.
    loc.setProperty(QStringLiteral("search"), query.isEmpty() ? QString() : u'?' + query);
    engine.globalObject().setProperty(QStringLiteral("location"), loc);
    if (crispPresent) {
        engine.evaluate(QStringLiteral("window.$crisp = [['earlier']];"));
    }
    const QJSValue result = engine.evaluate(script);
    // The engine returns a script error as a value and does not throw, so it has to be checked
    // for.
    EXPECT_FALSE(result.isError()) << result.toString().toStdString();
    // Passed out as JSON text, so the whole queue can be compared at once. A missing queue becomes
    // null, which then reads as an empty array.
    const QJSValue pushed =
        engine.evaluate(QStringLiteral("JSON.stringify(window.$crisp || null)"));
    const QJsonDocument doc = QJsonDocument::fromJson(pushed.toString().toUtf8());
    return {result.toBool(), doc.array()};
}

TEST(CrispScript, PushesTheCommandsOnlyOnTheExpectedPage) {
    const QUrl chat = buildCrispChatUri(QStringLiteral("en"), kToken, kSite);
    // Chosen to break careless quoting: a quotation mark and a closing script tag in a name, and
    // non-ASCII quotes in a value. A number and a boolean check that types survive and do not turn
    // into strings.
    const CrispSessionData data{{QStringLiteral("plan_id"), 3},
                                {QStringLiteral("quote\"</script>"), QStringLiteral("“x”")},
                                {QStringLiteral("account_banned"), false}};
    const QString script = buildCrispUserSyncJavaScript(QStringLiteral(" a@b.c "), chat,
                                                        QStringLiteral("a@b.c"), data);
    // The same input must give the same text, character for character.
    EXPECT_EQ(script, buildCrispUserSyncJavaScript(QStringLiteral(" a@b.c "), chat,
                                                   QStringLiteral("a@b.c"), data));

    const PageRun onPage = runInPage(script, chat, false);
    EXPECT_TRUE(onPage.result);
    // Four commands in a fixed order. The email has lost the blanks it was passed with, and the
    // session data keeps the order of its list, not an alphabetical one.
    const QJsonArray expected = QJsonDocument::fromJson(R"([
        ["safe", true],
        ["set", "user:email", ["a@b.c"]],
        ["set", "user:nickname", ["a@b.c"]],
        ["set", "session:data", [[["plan_id", 3], ["quote\"</script>", "“x”"], ["account_banned", false]]]]
    ])")
                                    .array();
    EXPECT_EQ(onPage.pushed, expected);

    // An existing queue is appended to, not replaced.
    const PageRun queued = runInPage(script, chat, true);
    // One entry that was there before plus the four commands.
    EXPECT_EQ(queued.pushed.size(), 5);

    // Same host and query but another path: the script compares the location itself, returns false
    // and leaves the queue alone.
    QUrl elsewhere = chat;
    elsewhere.setPath(QStringLiteral("/chat/other/"));
    const PageRun away = runInPage(script, elsewhere, false);
    EXPECT_FALSE(away.result);
    EXPECT_TRUE(away.pushed.isEmpty());

    const QString bare =
        buildCrispUserSyncJavaScript(QStringLiteral("a@b.c"), chat, QStringLiteral("a@b.c"), {});
    // Without session data the fourth command is left out instead of being sent empty.
    EXPECT_EQ(runInPage(bare, chat, false).pushed.size(), 3);
}

TEST(HostedWebViewSessionRules, MimeTypesAndTheBasicRule) {
    test::speakChinese();
    // The type follows from the last suffix, in upper or lower case. A name with another suffix or
    // none gets the general binary type, so archive.tar.gz is judged by gz.
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"Photo.JPG", "image/jpeg"},
                 {"a.jpeg", "image/jpeg"},
                 {"scan.heif", "image/heif"},
                 {"x.HEIC", "image/heic"},
                 {"p.png", "image/png"},
                 {"w.webp", "image/webp"},
                 {"g.gif", "image/gif"},
                 {"b.bmp", "image/bmp"},
                 {"archive.tar.gz", "application/octet-stream"},
                 {"noextension", "application/octet-stream"}};
    for (const auto& c : cases) {
        EXPECT_EQ(hostedImageMimeType(QString::fromUtf8(c.name)), QString::fromUtf8(c.type))
            << c.name;
    }
    EXPECT_TRUE(isAllowedHostedWebUri(QUrl(QStringLiteral("https://example.com/x"))));
    EXPECT_FALSE(isAllowedHostedWebUri(QUrl(QStringLiteral("http://example.com/x"))));
    // An https address without a host is refused, and so is one that carries a user name and
    // password.
    EXPECT_FALSE(isAllowedHostedWebUri(QUrl(QStringLiteral("https:///x"))));
    EXPECT_FALSE(isAllowedHostedWebUri(QUrl(QStringLiteral("https://u:p@example.com/"))));

    // Made and listened to, never ready; a closed one ignores preparations.
    HostedWebViewSession session(true);
    int changes = 0;
    QObject::connect(&session, &HostedWebViewSession::changed, [&] { ++changes; });
    session.prepare(QUrl(QStringLiteral("http://example.com/")));
    EXPECT_EQ(session.error(), QStringLiteral("仅支持安全的 HTTPS 页面"));
    // A valid address also ends in an error, since this session does not become ready; what
    // differs from the http case is the reason.
    session.prepare(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_TRUE(session.error());
    EXPECT_FALSE(session.isReady());
    session.dispose();
    // Counted after dispose, so a signal sent by dispose itself would not be mistaken for one from
    // the prepare call below.
    const int before = changes;
    session.prepare(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_EQ(changes, before);
}

TEST(HostedImagePicker, ReadsThePickedImageWithItsTypeAndGivesNoneWhenCancelled) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("Photo.JPG"));
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(countingBytes(100));
    // Closing writes out the buffered bytes; the selector opens the file by its path and has to
    // find all 100.
    file.close();
    std::optional<QString> answer;
    // The picker is a global hook. This one reads the local answer at every call, so the test
    // changes what the user picks by assigning to it.
    setHostedImagePathPicker(
        [&answer]() -> QCoro::Task<std::optional<QString>> { co_return answer; });
    HostedImageFileSelector selector;
    EXPECT_FALSE(test::await(selector.pickImageData())) << "cancelled";
    answer = photo;
    // The name comes without its directory, and its capital JPG still gives the jpeg type.
    EXPECT_EQ(test::await(selector.pickImageData()),
              (HostedPickedImageData{QStringLiteral("Photo.JPG"), QStringLiteral("image/jpeg"),
                                     countingBytes(100)}));
    // A picked file that cannot be read is an error, unlike a cancelled dialog, which gives an
    // empty result.
    answer = dir.filePath(QStringLiteral("gone.png"));
    EXPECT_ANY_THROW(test::await(selector.pickImageData()));
    // Also needed for the tests that follow: the hook refers to a local variable of this one.
    setHostedImagePathPicker({});
    EXPECT_FALSE(test::await(selector.pickImageData())) << "no dialog: nothing picked";
}

// --- the web session on a fake view ---

class WebSession : public ::testing::Test {
protected:
    // The session makes its view through the factory, so a test can tell whether one was made at
    // all. The factory holds a pointer to the fixture, which therefore has to outlive the session.
    std::unique_ptr<HostedWindowsWebViewSession> make(bool supported = true) {
        return std::make_unique<HostedWindowsWebViewSession>(
            [this] { return std::make_unique<test::FakeWebView>(m_view); },
            [supported] { return supported; });
    }
    // The rule looks at the host alone and would let http through. Refusing other schemes is the
    // session's own check, made in addition to the rule.
    static HostedWindowsWebViewSession::Rule anyHttps() {
        return [](const QUrl& uri) { return uri.host() != QLatin1String("blocked.example"); };
    }
    const QUrl a{QStringLiteral("https://a.example/page")};
    const QUrl b{QStringLiteral("https://b.example/page")};
    // Log and controls in one: the fake view records its calls here, and tests set its failures
    // and fire its events here. It belongs to the fixture, so it can still be read after the
    // session has disposed of the view.
    test::FakeWebViewLog m_view;
};

TEST_F(WebSession, PreparationsShareOneAddressAndQueueOthers) {
    auto session = make();
    // Keeps the view's start unfinished, so that all three calls meet a preparation in progress.
    m_view.holdInitialize = true;
    auto first = session->prepare(a, anyHttps());
    auto same = session->prepare(a, anyHttps());
    auto other = session->prepare(b, anyHttps());
    EXPECT_TRUE(m_view.loads().isEmpty());
    (*m_view.pendingInitialize)(std::nullopt);
    test::await(first);
    test::await(same);
    test::await(other);
    // Three calls give two loads: the second call joined the first because the address was the
    // same, while the third waited its turn.
    EXPECT_EQ(m_view.loads(), (QStringList{QStringLiteral("load https://a.example/page"),
                                           QStringLiteral("load https://b.example/page")}));
    EXPECT_EQ(m_view.calls.count(QStringLiteral("initialize")), 1);
    EXPECT_TRUE(m_view.calls.contains(QStringLiteral("menus off")));
    EXPECT_TRUE(m_view.calls.contains(QStringLiteral("sameViewPopups")));

    // The page shown again only announces a change.
    m_view.completeNavigation(b);
    EXPECT_TRUE(session->isReady());
    int changes = 0;
    QObject::connect(session.get(), &HostedWindowsWebViewSession::changed, [&] { ++changes; });
    // The page is ready at this address, so the number of loads stays at two and one change signal
    // is sent.
    test::await(session->prepare(b, anyHttps()));
    EXPECT_EQ(m_view.loads().size(), 2);
    EXPECT_EQ(changes, 1);
    test::await(session->close());
}

TEST_F(WebSession, RefusedOrUnsupportedAddressesNeverTouchTheView) {
    const struct {
        const char* name;
        QUrl uri;
        bool supported;
        WebViewErrorKind kind;
    } cases[] = {
        {"http", QUrl(QStringLiteral("http://a.example/")), true, WebViewErrorKind::other},
        {"user information", QUrl(QStringLiteral("https://u@a.example/")), true,
         WebViewErrorKind::other},
        {"outside the rule", QUrl(QStringLiteral("https://blocked.example/")), true,
         WebViewErrorKind::other},
        {"platform says no", QUrl(QStringLiteral("https://a.example/")), false,
         WebViewErrorKind::unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is reset for each case, so the count of made views belongs to this case alone.
        m_view = {};
        auto session = make(c.supported);
        test::await(session->prepare(c.uri, anyHttps()));
        // The checks come before the factory is called, so a refused address does not cost the
        // start of a view.
        EXPECT_EQ(m_view.made, 0);
        EXPECT_TRUE(session->error());
        EXPECT_EQ(session->errorKind(), c.kind);
        EXPECT_FALSE(session->loading());
        EXPECT_FALSE(session->isReady());
    }
    m_view = {};
    // Here the address is fine but the web runtime is absent. That gets its own error kind, and
    // the session does not count as initialized.
    m_view.noRuntime = true;
    auto session = make();
    test::await(session->prepare(a, anyHttps()));
    EXPECT_EQ(session->errorKind(), WebViewErrorKind::runtimeMissing);
    EXPECT_FALSE(session->initialized());
    m_view.noRuntime = false;
    // Retry runs the whole preparation again.
    test::await(session->reload());
    // There was no page to reload, so the session started the view afresh and loaded the address
    // it had been given before.
    EXPECT_TRUE(session->initialized());
    EXPECT_EQ(m_view.loads(), QStringList{QStringLiteral("load https://a.example/page")});
    EXPECT_FALSE(session->error());
}

// The view runs only while a surface is attached, active and not faulted. The list of calls
// further down records every change between running and suspended in order.
TEST_F(WebSession, SurfaceFollowsAttachmentsVisibilityAndFaults) {
    auto session = make();
    test::await(session->prepare(a, anyHttps()));
    m_view.completeNavigation(a);
    // Nobody shows it yet.
    EXPECT_TRUE(session->surfaceSuspended());
    session->attachSurface();
    session->setSurfaceLifecycleActive(false);
    session->setSurfaceLifecycleActive(true);
    // Stands for a crash of the drawing side, reported from outside the view. It suspends the view
    // and sets the error until a reload.
    session->reportSurfaceError(QStringLiteral("render process killed"));
    EXPECT_TRUE(session->surfaceFaulted());
    EXPECT_TRUE(session->error());
    EXPECT_EQ(session->errorKind(), WebViewErrorKind::other);
    // A completed navigation does not clear a faulted surface's error.
    m_view.completeNavigation(a);
    EXPECT_TRUE(session->error());
    // Reloading is the way out of a fault: it clears the fault and the error, and resumes the view
    // before reloading the page.
    test::await(session->reload());
    EXPECT_FALSE(session->surfaceFaulted());
    EXPECT_FALSE(session->error());
    session->detachSurface();
    // The anchored pattern keeps these three calls and drops the entries for loading an address.
    const QStringList steps =
        m_view.calls.filter(QRegularExpression(QStringLiteral("^(suspend|resume|reload)$")));
    // In order: suspended with nobody attached, resumed by attaching, suspended and resumed by the
    // lifecycle switch, suspended by the fault, resumed and reloaded by the reload, suspended by
    // detaching.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("suspend"), QStringLiteral("resume"),
                                  QStringLiteral("suspend"), QStringLiteral("resume"),
                                  QStringLiteral("suspend"), QStringLiteral("resume"),
                                  QStringLiteral("reload"), QStringLiteral("suspend")}));

    // A surface that cannot be suspended while shown faults the session.
    session->attachSurface();
    m_view.failSuspend = true;
    session->setSurfaceLifecycleActive(false);
    EXPECT_FALSE(session->surfaceFaulted()) << "not shown: nothing to report";
    test::await(session->close());
}

TEST_F(WebSession, NavigationOutsideTheRuleIsUndoneAndCounted) {
    auto session = make();
    test::await(session->prepare(a, anyHttps()));
    m_view.completeNavigation(a);
    // Cleared so that the list below holds just the reaction to the forbidden address.
    m_view.calls.clear();
    // This event reports an address the view has already gone to, so the session has to undo it.
    // With no history to go back to, it stops and loads the last allowed page again.
    m_view.events.urlChanged(QStringLiteral("https://blocked.example/"));
    EXPECT_EQ(session->blockedNavigationCount(), 1);
    EXPECT_EQ(m_view.calls,
              (QStringList{QStringLiteral("stop"), QStringLiteral("load https://a.example/page")}));
    // Once there is history, the same situation is undone with stop and back instead of a fresh
    // load.
    m_view.events.historyChanged(true);
    m_view.calls.clear();
    m_view.events.urlChanged(QStringLiteral("http://a.example/page"));
    EXPECT_EQ(session->blockedNavigationCount(), 2);
    EXPECT_EQ(m_view.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("back")}));
    m_view.events.urlChanged(a.toString());
    EXPECT_EQ(session->blockedNavigationCount(), 2);

    m_view.events.loadError(QStringLiteral("ConnectionRefused"));
    EXPECT_TRUE(session->error());
    EXPECT_FALSE(session->isReady());
    // A load error is cleared by the next completed navigation; the error of a faulted surface is
    // not.
    m_view.completeNavigation(a);
    EXPECT_FALSE(session->error());

    test::await(session->close());
    EXPECT_TRUE(m_view.calls.contains(QStringLiteral("dispose")));
    // Preparing a closed session throws, whereas closing it again is allowed and does not dispose
    // of the view twice.
    EXPECT_THROW(test::await(session->prepare(a, anyHttps())), StateError);
    test::await(session->close());
    EXPECT_EQ(m_view.calls.count(QStringLiteral("dispose")), 1);
}

TEST_F(WebSession, RefusesNavigationsOutsideTheRuleBeforeTheyLoadAndAnswersUploads) {
    auto session = make();
    test::await(session->prepare(a, anyHttps()));
    m_view.completeNavigation(a);
    // Must be fatal, because calling an unset std::function throws.
    ASSERT_TRUE(m_view.events.navigationRequested);
    EXPECT_TRUE(m_view.events.navigationRequested(a));
    // Here the view asks before it loads, so a false answer is enough: the visit is counted, but
    // there is nothing to stop or go back from, and the current page stays ready.
    EXPECT_FALSE(
        m_view.events.navigationRequested(QUrl(QStringLiteral("https://blocked.example/"))));
    EXPECT_FALSE(m_view.events.navigationRequested(QUrl(QStringLiteral("http://a.example/page"))));
    EXPECT_EQ(session->blockedNavigationCount(), 2);
    EXPECT_EQ(m_view.loads().size(), 1) << "nothing loaded or undone";
    EXPECT_TRUE(session->isReady());

    // Uploads: refused without a picker, else the picked file or nothing.
    std::vector<std::optional<QStringList>> answers;
    const auto ask = [&] {
        m_view.events.filesRequested(
            {QStringLiteral("image/*")},
            [&](std::optional<QStringList> paths) { answers.push_back(std::move(paths)); });
    };
    // Asked before a picker is set. The view must still get an answer, or the page would wait for
    // its files without end.
    ask();
    std::optional<QString> picked;
    // Reads the variable at call time: empty for the second request, as if cancelled, and a path
    // for the third.
    session->setUploadPicker(
        [&picked]() -> QCoro::Task<std::optional<QString>> { co_return picked; });
    ask();
    picked = QStringLiteral("/pictures/cat.png");
    ask();
    // The picker is a coroutine, so its answers may need the event loop; all three have to be in
    // before they are compared.
    test::runUntil([&] { return answers.size() == 3; });
    EXPECT_EQ(answers,
              (std::vector<std::optional<QStringList>>{
                  std::nullopt, std::nullopt, QStringList{QStringLiteral("/pictures/cat.png")}}));
    test::await(session->close());
}

// --- the controller ---

class SupportController : public test::AccountFixture {
protected:
    // The gate is opened at once, because these tests need the store's counters but not its
    // delays.
    void SetUp() override {
        AccountFixture::SetUp();
        m_store = std::make_shared<GatedStore>();
        m_store->readGate.complete();
        makeController();
    }
    // The controller is closed before the account fixture is taken down. The pointer is checked
    // because SetUp may have stopped before making it.
    void TearDown() override {
        if (m_controller) {
            test::await(m_controller->close());
        }
        AccountFixture::TearDown();
    }
    void makeController() {
        CrispSupportController::Inputs in;
        in.identity = std::make_shared<CrispSessionIdentity>(m_store);
        // The site id is read through a function, so a test can change m_site while the controller
        // is running and see it react.
        in.websiteId = [this] { return m_site; };
        in.makeView = [this] { return std::make_unique<test::FakeWebView>(m_view); };
        in.supportsPlatform = [] { return true; };
        m_controller = std::make_unique<CrispSupportController>(std::move(in));
    }
    // Opens the chat's page in the view and lets it finish loading.
    void showPage(const CrispPreparedSession& session) {
        test::await(m_controller->prepareEmbeddedForOpen(QStringLiteral("en")));
        m_view.completeNavigation(session.uri);
    }

    QString m_site = kSite;
    std::shared_ptr<GatedStore> m_store;
    test::FakeWebViewLog m_view;
    std::unique_ptr<CrispSupportController> m_controller;
};

TEST_F(SupportController, SharesOnePreparationAndKeepsItsAddress) {
    // Both calls start before either is awaited, so they must share one preparation: equal
    // results, one read of the store and generation 1.
    auto first = m_controller->prepareForOpen(QStringLiteral("en"));
    auto second = m_controller->prepareForOpen(QStringLiteral("en"));
    const auto a = test::await(first);
    const auto b = test::await(second);
    // Fatal, because the lines below look inside the result.
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(m_store->reads, 1);
    EXPECT_EQ(m_controller->generation(), 1);
    EXPECT_EQ(m_view.made, 0) << "nothing of the view starts before an embedded opening";
    ASSERT_TRUE(m_controller->prepared());
    EXPECT_EQ(crispWebsiteIdOf(m_controller->prepared()->uri), kSite)
        << m_controller->prepared()->uri.toString().toStdString() << " / "
        << a->uri.toString().toStdString();

    // Another language keeps the prepared address.
    const auto again = test::await(m_controller->prepareForOpen(QStringLiteral("ja")));
    EXPECT_EQ(again, a);
    // The address still carries the language of the first preparation. Using the new one would
    // change the address and so reload a running chat.
    EXPECT_EQ(QUrlQuery(again->uri).queryItemValue(QStringLiteral("locale")), QStringLiteral("en"));

    // A changed site id does replace the address, and the generation goes from 1 to 2.
    m_site = kOtherSite;
    const auto changed = test::await(m_controller->prepareForOpen(QStringLiteral("ja")));
    EXPECT_EQ(crispWebsiteIdOf(changed->uri), kOtherSite);
    EXPECT_EQ(m_controller->generation(), 2);

    // A malformed id gives an empty result here, where building the address directly would throw.
    m_site = QStringLiteral("not-a-site");
    EXPECT_FALSE(test::await(m_controller->prepareForOpen(QStringLiteral("en"))));
}

// The script count tells the story: 1 after the first page, still 1 after syncing unchanged data,
// 2 after a reload, 3 for a run that fails and 4 for its repetition.
TEST_F(SupportController, DeliversTheUserDataOncePerPageLoad) {
    initialize();
    ASSERT_TRUE(signIn());
    // Before any preparation the data is only kept.
    test::await(m_controller->syncHostedUser(*m_session));
    ASSERT_TRUE(m_controller->latestUserData());
    EXPECT_EQ(m_controller->latestUserData()->email, test::kAccountEmail);
    EXPECT_TRUE(m_view.scripts.isEmpty());

    const auto session = test::await(m_controller->prepareEmbeddedForOpen(QStringLiteral("en")));
    ASSERT_TRUE(session);
    m_view.completeNavigation(session->uri);
    // The script is started by the completed navigation and runs asynchronously, so the test waits
    // for it to show up.
    test::runUntil([this] { return !m_view.scripts.isEmpty(); });
    ASSERT_EQ(m_view.scripts.size(), 1);
    EXPECT_TRUE(m_view.scripts.first().contains(test::kAccountEmail));
    // Unchanged data: no second run.
    test::await(m_controller->syncHostedUser(*m_session));
    test::await(m_controller->syncHostedUser(*m_session));
    EXPECT_EQ(m_view.scripts.size(), 1);

    // The page reloads: the same data again.
    test::await(m_controller->windowsSession().reload());
    m_view.completeNavigation(session->uri);
    test::runUntil([this] { return m_view.scripts.size() == 2; });
    EXPECT_EQ(m_view.scripts.size(), 2);

    // A failed run is logged and tried again at the next trigger.
    m_view.scriptError = QStringLiteral("page gone");
    test::await(m_controller->windowsSession().reload());
    m_view.completeNavigation(session->uri);
    test::runUntil([this] { return m_view.scripts.size() == 3; });
    // Lifted before the next sync, so that the repeated run can succeed. The data has not changed;
    // it is sent because the last delivery did not count.
    m_view.scriptError.reset();
    test::await(m_controller->syncHostedUser(*m_session));
    EXPECT_EQ(m_view.scripts.size(), 4);

    // Signing out keeps the last account's data.
    test::await(m_session->logout());
    test::await(m_controller->syncHostedUser(*m_session));
    EXPECT_EQ(m_controller->latestUserData()->email, test::kAccountEmail);
}

// A panel may give any 64-bit figures: their sum is no 64-bit number, yet it is shown.
TEST_F(SupportController, UserDataTakesPanelFiguresAtTheLimits) {
    // Upload and download are both 2 to the 63rd minus 1, so their sum needs 64 unsigned bits and
    // would overflow int64_t.
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    // Has to come before signing in, so that the session loads these figures with the account.
    m_panel.addUser(test::kAccountEmail.toStdString(),
                    {.password = test::kAccountPassword.toStdString(),
                     .transferEnable = top,
                     .upload = top,
                     .download = top});
    initialize();
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(m_session->subscription());
    const auto data = buildCrispUserData(*m_session);
    ASSERT_TRUE(data);
    // Looks a value up by name in the ordered list. A missing name gives a visible text, so the
    // failed comparison says what is wrong.
    const auto field = [&](const char* key) {
        for (const auto& [name, value] : data->sessionData) {
            if (name == QLatin1String(key)) {
                return value.toString();
            }
        }
        return QStringLiteral("(absent)");
    };
    // The sum is nearly 2 to the 64th; divided by 2 to the 30th and rounded, that is 2 to the
    // 34th. The total is half of it.
    EXPECT_EQ(field("traffic_used"), QStringLiteral("17179869184.00 GB"));
    EXPECT_EQ(field("traffic_total"), QStringLiteral("8589934592.00 GB"));
    // More is used than the total allows. The difference would be negative and is shown as zero.
    EXPECT_EQ(field("traffic_remaining"), QStringLiteral("0.00 GB"));
}

TEST_F(SupportController, ANewSiteIdDeliversAgainAndAFailedPageGivesNoSession) {
    initialize();
    ASSERT_TRUE(signIn());
    test::await(m_controller->syncHostedUser(*m_session));
    const auto first = test::await(m_controller->prepareEmbeddedForOpen(QStringLiteral("en")));
    m_view.completeNavigation(first->uri);
    test::runUntil([this] { return m_view.scripts.size() == 1; });

    // Another site means another page, so the unchanged user data has to be delivered a second
    // time.
    m_site = kOtherSite;
    const auto second = test::await(m_controller->prepareEmbeddedForOpen(QStringLiteral("en")));
    ASSERT_TRUE(second);
    m_view.completeNavigation(second->uri);
    test::runUntil([this] { return m_view.scripts.size() == 2; });
    EXPECT_EQ(m_view.scripts.size(), 2);
    // The script contains the address of the page it is meant for, so the one built for the first
    // site could not be reused.
    EXPECT_TRUE(m_view.scripts.last().contains(kOtherSite));

    // A page that failed stays failed for the same address: no session for the panel.
    m_view.events.loadError(QStringLiteral("NameNotResolved"));
    // The address is the same as before, so it is not loaded again and the error stands. The
    // caller gets no session instead of a broken page.
    EXPECT_FALSE(test::await(m_controller->prepareEmbeddedForOpen(QStringLiteral("en"))));
}

TEST_F(SupportController, GuardAndClose) {
    // A simple guard against opening the chat twice: the second attempt is refused until endOpen
    // releases it.
    EXPECT_TRUE(m_controller->tryBeginOpen());
    EXPECT_FALSE(m_controller->tryBeginOpen());
    m_controller->endOpen();
    EXPECT_TRUE(m_controller->tryBeginOpen());
    // Makes the view, so that closing has something to dispose of.
    test::await(m_controller->prepareEmbeddedForOpen(QStringLiteral("en")));
    test::await(m_controller->close());
    // Closing must be repeatable: this is the second call and TearDown makes a third, yet the view
    // is disposed of once.
    test::await(m_controller->close());
    EXPECT_EQ(m_view.calls.count(QStringLiteral("dispose")), 1);
    EXPECT_TRUE(m_controller->webSession().closed());
}

} // namespace
} // namespace app
