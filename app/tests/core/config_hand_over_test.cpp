#include "core/config_hand_over.h"

#include "stand_in_core.h"

#include <QDirIterator>
#include <gtest/gtest.h>

namespace app {
namespace {

// The real channel; chosen setupConfig requests (counted from 1) get no answer, as a core that
// timed out would give.
class SilencingHandler : public test::ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;

    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        // The counter moves only for setupConfig, because && skips the increment for other
        // methods. With silenced = {2}, call 1 is forwarded, call 2 gives nullopt and call 3 is
        // forwarded again. A silenced call never reaches the core, which therefore keeps the
        // configuration it had.
        if (method == ActionMethod::setupConfig && silenced.contains(++setupCalls)) {
            co_return std::nullopt;
        }
        co_return co_await ForwardingHandler::invoke(method, std::move(data), timeout);
    }

    QSet<int> silenced;
    // Counts silenced calls too, so tests can tell from it whether a resend was attempted.
    int setupCalls = 0;
};

// Proxy and group names are the only difference between two results, so a group name shows which
// configuration is live. For example, ("beta", "GB") gives a group GB that offers beta and DIRECT.
// Both values go into one arg() call, which fills all markers in a single pass.
QString configWith(const QString& proxy, const QString& group) {
    return QStringLiteral("proxies:\n"
                          "  - {name: %1, type: socks5, server: 127.0.0.1, port: 9}\n"
                          "proxy-groups:\n"
                          "  - {name: %2, type: select, proxies: [%1, DIRECT]}\n"
                          "rules: [\"MATCH,%2\"]\n")
        .arg(proxy, group);
}

class ConfigHandOverTest : public test::StandInCoreTest<SilencingHandler> {
protected:
    void SetUp() override {
        // The base fixture has to be set up before the core can be started.
        StandInCoreTest::SetUp();
        startCore();
    }

    // Each hook captures this and works on the fixture's members, so anything the hand-over
    // publishes or restores shows up there. A test that needs a failing hook takes this set and
    // replaces single entries.
    ConfigHandOverHooks hooks() {
        ConfigHandOverHooks h;
        h.loadGroups = [this]() -> QCoro::Task<std::vector<Group>> {
            // Simulates a core without groups for the hand-over only. coreGroups() asks the
            // controller directly and still sees the real ones.
            if (emptyGroups) {
                co_return std::vector<Group>{};
            }
            co_return co_await m_controller->getProxiesGroups(QStringLiteral("http://t"), {}, {},
                                                              ProxiesSortType::none);
        };
        h.reconcile = [](std::vector<Group> groups) -> QCoro::Task<std::vector<Group>> {
            co_return groups;
        };
        h.publishedGroups = [this] { return groups; };
        h.publishedProviders = [this] { return providers; };
        h.publishGroups = [this](std::vector<Group> g) { groups = std::move(g); };
        h.publishProviders = [this](std::vector<ExternalProvider> p) { providers = std::move(p); };
        h.lastAppliedMd5 = [this] { return md5; };
        h.setLastAppliedMd5 = [this](QString m) { md5 = std::move(m); };
        h.requestIpCheck = [this] { ++ipChecks; };
        return h;
    }

    // Runs one hand-over to its end; an exception from it reaches the caller. A null files means
    // the fixture's own store. The await sits in the same expression as hooks(), so the temporary
    // hooks, whose closures the coroutines use, outlive the whole run.
    void handOver(const QString& text, const QString& newMd5, bool requireGroups = true,
                  std::function<QCoro::Task<void>()> preload = nullptr,
                  SecureFileStore* files = nullptr) {
        ConfigHandOver input;
        input.text = text;
        input.md5 = newMd5;
        input.requireProxyGroups = requireGroups;
        input.preloadInvoke = std::move(preload);
        test::await(performConfigHandOver(*m_controller, files ? *files : *m_files, *m_paths, input,
                                          hooks()));
    }

    // The groups the core itself serves now.
    QStringList coreGroups() {
        QStringList names;
        for (const Group& group : test::await(m_controller->getProxiesGroups(
                 QStringLiteral("http://t"), {}, {}, ProxiesSortType::none))) {
            names << group.name;
        }
        names.removeAll(QStringLiteral("GLOBAL")); // the core's own group
        return names;
    }
    QStringList publishedGroupNames() const {
        QStringList names;
        for (const Group& group : groups) {
            names << group.name;
        }
        // The published list originates from the core's answer, so it carries the same extra group
        // as in coreGroups().
        names.removeAll(QStringLiteral("GLOBAL"));
        return names;
    }
    // A first configuration that the core accepted.
    void handOverPrevious() {
        // This uses up setupConfig call 1. In tests that start here, call 2 is the new
        // configuration and call 3 the resend of the old one.
        handOver(a, QStringLiteral("md5-a"));
        ASSERT_EQ(storedConfig(), a);
        ASSERT_EQ(publishedGroupNames(), QStringList{QStringLiteral("GA")});
    }

    const QString a = configWith(QStringLiteral("alpha"), QStringLiteral("GA"));
    const QString b = configWith(QStringLiteral("beta"), QStringLiteral("GB"));
    std::vector<Group> groups;
    std::vector<ExternalProvider> providers;
    // Empty until a hand-over has set it, which is what the tests without a previous configuration
    // compare with.
    QString md5;
    int ipChecks = 0;
    bool emptyGroups = false;
};

TEST_F(ConfigHandOverTest, TheFirstHandOverStoresTheConfigurationAndLeavesNoStagedFile) {
    // Both files are planted before the hand-over, one in each directory, so the empty leftovers()
    // below also proves that files of earlier runs are removed.
    test::put(home() + "/config.yaml.candidate-1-2", "crash leftover");
    test::put(runDir() + "/config.yaml.runtime-1-2", "plaintext leftover");
    handOver(a, QStringLiteral("md5-a"));
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
    EXPECT_EQ(coreGroups(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(publishedGroupNames(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(ipChecks, 1);
    EXPECT_EQ(leftovers(), QStringList());
    // The file on disk is encrypted.
    EXPECT_FALSE(test::contentOf(home() + "/config.yaml").contains("alpha"));
}

// Each row of failures: what the core, "config.yaml", the MD5 and the groups hold afterwards.
TEST_F(ConfigHandOverTest, AStoreThatCannotEncryptTouchesNothing) {
    auto locked = std::make_shared<test::MemorySecretStore>();
    locked->failing = true;
    SecureFileStore broken(*m_paths, locked);
    EXPECT_ANY_THROW(handOver(a, QStringLiteral("md5-a"), true, nullptr, &broken));
    // Zero calls show that the failure came before the core was asked to change anything.
    EXPECT_EQ(m_handler->setupCalls, 0);
    EXPECT_EQ(storedConfig(), QStringLiteral("<none>"));
    EXPECT_EQ(md5, QString());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ConfigHandOverTest, ASilentCoreGetsThePreviousConfigurationAgain) {
    handOverPrevious();
    m_handler->silenced = {2};
    try {
        handOver(b, QStringLiteral("md5-b"));
        FAIL() << "the hand-over succeeded";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Core setupConfig did not respond"));
    }
    // The calls are a, b and a again. This count is the proof of the resend: the silenced call
    // never reached the core, so it would serve GA even without one.
    EXPECT_EQ(m_handler->setupCalls, 3);
    EXPECT_EQ(coreGroups(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
    EXPECT_EQ(publishedGroupNames(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ConfigHandOverTest, ARejectedConfigurationIsTheErrorAndThePreviousOneIsResent) {
    handOverPrevious();
    EXPECT_ANY_THROW(handOver(QStringLiteral("proxies: [unclosed\n"), QStringLiteral("md5-x")));
    EXPECT_EQ(m_handler->setupCalls, 3);
    EXPECT_EQ(coreGroups(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ConfigHandOverTest, AFailedResendKeepsTheRollbackFileAndNamesIt) {
    handOverPrevious();
    // Drops both the new configuration and the attempt to bring the old one back.
    m_handler->silenced = {2, 3};
    QString message;
    try {
        handOver(b, QStringLiteral("md5-b"));
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    ASSERT_TRUE(message.startsWith(
        QStringLiteral("Unable to restore the last working VPN configuration: ")))
        << message.toStdString();
    // 17 is the length of ". Rollback file: ", so the rest of the message is the path.
    const QString rollback = message.mid(message.indexOf(QStringLiteral(". Rollback file: ")) + 17);
    EXPECT_TRUE(rollback.contains(QStringLiteral("config.yaml.rollback-")));
    EXPECT_TRUE(QFile::exists(rollback));
    EXPECT_EQ(QString::fromUtf8(test::await(m_files->readPath(rollback))), a);
    // The rollback file is the only one kept; the staged files are gone even on this path.
    EXPECT_EQ(leftovers(), QStringList{QFileInfo(rollback).fileName()});
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
    // The next hand-over wipes it.
    m_handler->silenced.clear();
    handOver(b, QStringLiteral("md5-b"));
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ConfigHandOverTest, NoGroupsOnTheFirstHandOverNamesTheMissingPreviousConfiguration) {
    emptyGroups = true;
    QString message;
    try {
        // No FAIL is needed after this call: without an exception the message stays empty and the
        // prefix check below fails.
        handOver(a, QStringLiteral("md5-a"));
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "Unable to restore the last working VPN configuration: StateError: No previous "
        "configuration is available for rollback. Rollback file: ")))
        << message.toStdString();
    EXPECT_EQ(storedConfig(), QStringLiteral("<none>"));
    EXPECT_EQ(md5, QString());
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ConfigHandOverTest, NoGroupsWithAPreviousConfigurationRestoresIt) {
    handOverPrevious();
    emptyGroups = true;
    try {
        handOver(b, QStringLiteral("md5-b"));
        FAIL() << "the hand-over succeeded";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("The refreshed configuration has no proxy groups"));
    }
    emptyGroups = false;
    // Here b did reach the core, so seeing GA means that a was really sent again.
    EXPECT_EQ(coreGroups(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
}

TEST_F(ConfigHandOverTest, AFailedListenerStartAfterTheFileWasReplacedPutsTheOldFileBack) {
    handOverPrevious();
    bool preloadRan = false;
    auto failingPreload = [&]() -> QCoro::Task<void> {
        preloadRan = true;
        // EXPECT is required here, since the ASSERT macros contain a plain return, which a
        // coroutine does not allow.
        EXPECT_EQ(storedConfig(), b); // the step runs once "config.yaml" holds the candidate
        throw StateError("listener failed");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of the awaited task.
        co_return;
    };
    EXPECT_THROW(handOver(b, QStringLiteral("md5-b"), true, failingPreload), StateError);
    EXPECT_TRUE(preloadRan);
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
    EXPECT_EQ(coreGroups(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(publishedGroupNames(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(ConfigHandOverTest, AFailureAfterPublishingRestoresThePublishedState) {
    handOverPrevious();
    bool reconciled = false;
    auto h = hooks();
    h.reconcile = [&](std::vector<Group> g) -> QCoro::Task<std::vector<Group>> {
        reconciled = true;
        co_return g;
    };
    // The IP check comes after publishing; a failing one exercises the restore of the state.
    h.requestIpCheck = [] { throw StateError("network check gone"); };
    ConfigHandOver input;
    input.text = b;
    input.md5 = QStringLiteral("md5-b");
    // Called directly because handOver() always builds its own hooks and could not pass the
    // changed ones.
    EXPECT_THROW(test::await(performConfigHandOver(*m_controller, *m_files, *m_paths, input, h)),
                 StateError);
    EXPECT_TRUE(reconciled);
    // Only the publishGroups hook writes this member, so GA here means the old groups were
    // published again through it.
    EXPECT_EQ(publishedGroupNames(), QStringList{QStringLiteral("GA")});
    EXPECT_EQ(storedConfig(), a);
    EXPECT_EQ(md5, QStringLiteral("md5-a"));
    EXPECT_EQ(coreGroups(), QStringList{QStringLiteral("GA")});
}

} // namespace
} // namespace app
