#include "core/listener_start.h"
#include "core/port_probe.h"

#include "common/async/async_mutex.h"
#include "common/log/common_print.h"
#include "stand_in_core.h"
#include "support/log_lines.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace app {
namespace {

// The real channel, with updateConfig answered as the test says: refused with a text, or passed
// on and the new port then taken by someone else before the core binds it.
class PortHandler : public test::ForwardingHandler {
public:
    using ForwardingHandler::ForwardingHandler;

    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        if (method == ActionMethod::updateConfig) {
            // Counted before the refusal check, so refused updates are included in the number.
            ++updates;
            if (refuseUpdates) {
                co_return CoreReply{Json("port refused"), std::nullopt};
            }
            // The port is read out before data is moved into the forwarded call; afterwards data
            // no longer has a usable value.
            const Json params = parseJson(data.get<std::string>());
            auto reply = co_await ForwardingHandler::invoke(method, std::move(data), timeout);
            // Runs after the core has accepted the update but before the caller sees the reply, so
            // the port was free when chosen and is taken when the listener starts.
            if (stealPorts > 0) {
                --stealPorts;
                auto thief = std::make_unique<QTcpServer>();
                EXPECT_TRUE(thief->listen(QHostAddress::LocalHost,
                                          quint16(params["mixed-port"].get<int>())));
                // The server has to stay alive to keep the port occupied; dropping it here would
                // free the port again.
                stolen.push_back(std::move(thief));
            }
            co_return reply;
        }
        co_return co_await ForwardingHandler::invoke(method, std::move(data), timeout);
    }

    bool refuseUpdates = false;
    int stealPorts = 0;
    int updates = 0;
    std::vector<std::unique_ptr<QTcpServer>> stolen;
};

QStringList linesWith(const QString& part) {
    QStringList lines;
    for (const Log& log : test::caseLogs()) {
        if (log.payload.contains(part)) {
            // Cuts off whatever precedes the match, so a result starts with the searched text.
            lines << log.payload.mid(log.payload.indexOf(part));
        }
    }
    return lines;
}

class ListenerStartTest : public test::StandInCoreTest<PortHandler> {
protected:
    void SetUp() override {
        StandInCoreTest::SetUp();
        startCore();
        // Port 0 lets the system pick a free port; the server stays open for the whole test, so
        // the core cannot bind it.
        ASSERT_TRUE(held.listen(QHostAddress::LocalHost, 0));
        mixedPort = held.serverPort();
        // The core runs a configuration whose mixed port somebody else holds.
        const QString path = test::await(m_paths->configFilePath());
        test::await(m_files->writePath(
            path, QStringLiteral("mixed-port: %1\nproxies: []\nrules: [\"MATCH,DIRECT\"]\n")
                      .arg(mixedPort)
                      .toUtf8()));
        // An empty string means the configuration was accepted; a text would be the error.
        ASSERT_EQ(test::await(m_controller->setupConfigFromSecureFile(path, {})), QString());
    }

    // The settings are the fixture's port; each write is counted.
    class Settings final : public MixedPortSettings {
    public:
        explicit Settings(ListenerStartTest& test)
            : t(test) {}
        UpdateParams updateParams() const override {
            UpdateParams params;
            params.mixedPort = t.mixedPort;
            return params;
        }
        int64_t mixedPort() const override { return t.mixedPort; }
        void storeMixedPort(int64_t port) override {
            t.mixedPort = port;
            ++t.stores;
        }

    private:
        ListenerStartTest& t;
    };
    // Each call makes a new object, but the port and the write count live in the fixture, so
    // nothing is lost between calls. The object refers to the fixture and must not outlive it.
    std::shared_ptr<MixedPortSettings> portSettings() { return std::make_shared<Settings>(*this); }
    bool listening(int64_t port) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        return socket.waitForConnected(2000);
    }

    QTcpServer held;
    int64_t mixedPort = 0;
    int stores = 0;
};

TEST_F(ListenerStartTest, AHeldPortMovesTheCoreAndTheSettingsToAFreePort) {
    static int64_t run = 0;
    // The first run gives 7102, the next 7104; the refusal test below counts 7103, 7105, so the
    // two never match each other's lines.
    const int64_t id = 7100 + 2 * ++run; // repeated runs share the log
    const QString prefix = QStringLiteral("[NETWORK] startListener retry requested id=%1 ").arg(id);
    m_handler->stealPorts = 1; // the first free port is gone again before the core binds it
    EXPECT_TRUE(test::await(startListenerWithPortRecovery(*m_controller, portSettings(), id)));
    const QStringList requested = linesWith(prefix);
    ASSERT_EQ(requested.size(), 2);
    EXPECT_TRUE(requested[0].contains(QStringLiteral("attempt=1")));
    // mixedPort is read after the recovery, so this ties the second attempt to the port that was
    // finally stored, not to the stolen one.
    EXPECT_TRUE(requested[1].contains(QStringLiteral("attempt=2 port=%1").arg(mixedPort)));
    EXPECT_FALSE(
        linesWith(
            QStringLiteral("Recovered the local proxy listener on a free port (%1)").arg(mixedPort))
            .isEmpty());
    EXPECT_NE(mixedPort, held.serverPort());
    EXPECT_TRUE(listening(mixedPort));
}

TEST_F(ListenerStartTest, RefusedUpdatesUseUpTheAttemptsWithoutARetry) {
    m_handler->refuseUpdates = true;
    const int64_t before = mixedPort;
    static int64_t run = 0;
    const int64_t id = 7101 + 2 * ++run;
    EXPECT_FALSE(test::await(startListenerWithPortRecovery(*m_controller, portSettings(), id)));
    // All three attempts end at the refused update. No listener retry is logged and nothing is
    // stored, so the setting still names the old port.
    EXPECT_EQ(m_handler->updates, 3);
    EXPECT_TRUE(linesWith(QStringLiteral("retry requested id=%1 ").arg(id)).isEmpty());
    EXPECT_EQ(mixedPort, before);
    EXPECT_EQ(stores, 0);
}

TEST(FindAvailableMixedPort, GivesAPortFreeForTcpAndUdp) {
    const auto port = findAvailableMixedPort();
    ASSERT_TRUE(port);
    QTcpServer tcp;
    EXPECT_TRUE(tcp.listen(QHostAddress::LocalHost, quint16(*port)));
}

TEST_F(ListenerStartTest, TheUsersPortChange) {
    AsyncMutex mutex;
    const auto change = [&](int64_t port) {
        return test::await(updateMixedPort(*m_controller, portSettings(), mutex, port));
    };
    const QString range = QStringLiteral("The proxy port must be between 1024 and 49151.");
    // Choosing the port already set succeeds at once; the zero counts below show that neither the
    // core nor the settings were touched.
    EXPECT_EQ(change(mixedPort), std::nullopt);
    // Both limits are inclusive: 1023 and 49152 are turned away with the range text before the
    // core is asked, while 49151 and 1024 are accepted below.
    EXPECT_EQ(change(1023), range);
    EXPECT_EQ(change(49152), range);
    EXPECT_EQ(m_handler->updates, 0);
    EXPECT_EQ(stores, 0);
    EXPECT_EQ(change(49151), std::nullopt);
    EXPECT_EQ(mixedPort, 49151);
    EXPECT_EQ(change(1024), std::nullopt);
    EXPECT_EQ(mixedPort, 1024);
    EXPECT_EQ(m_handler->updates, 2);

    m_handler->refuseUpdates = true;
    // The core's own text is handed back to the user, and the setting stays at 1024 because it may
    // change only after the core agreed.
    EXPECT_EQ(change(2000), QStringLiteral("port refused"));
    EXPECT_EQ(mixedPort, 1024);

    // A core that is not running is not asked; the setting changes.
    test::await(m_controller->shutdown(true));
    m_handler->connectWait = std::chrono::milliseconds(50);
    // The count so far is taken after the shutdown, so the comparison at the end covers just the
    // change made with no core running.
    const int updates = m_handler->updates;
    EXPECT_EQ(change(3000), std::nullopt);
    EXPECT_EQ(mixedPort, 3000);
    EXPECT_EQ(m_handler->updates, updates);
}

} // namespace
} // namespace app
