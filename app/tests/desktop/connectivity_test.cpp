/*
 * Checks how network links are sorted into connectivity kinds and how changes travel from the
 * kernel through the monitor to the manager's callback. Sorting is tested on hand-made link lists.
 * For real events the test program starts itself again under unshare, the child changes links in
 * its own network namespace and prints the kinds, and the parent compares the printed lines. The
 * manager's own tests run in this process on a provider container.
 */
#include "desktop/connectivity_manager.h"
#include "desktop_fakes.h"
#include "providers/app/flags.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_arp.h>

namespace app {

namespace test {

// Run by the test below inside a network namespace of its own: brings links up and down and
// prints the kinds after each change ("start" and the kinds at first).
int runConnectivitySteps() {
    platform::ConnectivityMonitor monitor;
    QStringList events;
    // The return values tell the stages apart: 4 when the monitor cannot start, 5 when an ip
    // command fails, 0 when all steps ran.
    if (!monitor.start([&](const std::vector<platform::ConnectivityResult>& results) {
            events << platform::connectivityResultNames(results).join(',');
        })) {
        return 4;
    }
    std::printf("start %s\n",
                qPrintable(platform::connectivityResultNames(monitor.current()).join(',')));
    // The kinds expected after the four steps are ethernet, ethernet with vpn, vpn, and none.
    // Deleting v0 takes its peer v1 with it, so one command ends ethernet.
    const std::vector<QStringList> steps{
        {"link add v0 type veth peer name v1", "link set v0 up", "link set v1 up"},
        {"tuntap add dev tun0 mode tun", "link set tun0 up"},
        {"link del v0"},
        {"link del tun0"},
    };
    for (const QStringList& step : steps) {
        // Counted before the commands run, so an event delivered at any point of the step is
        // noticed.
        const qsizetype before = events.size();
        for (const QString& command : step) {
            if (QProcess::execute("ip", command.split(' ')) != 0) {
                return 5;
            }
        }
        spinUntil([&] { return events.size() > before; }, std::chrono::seconds(5));
        // Later events of the same change would follow within the coalescing time.
        spinUntil([] { return false; }, std::chrono::milliseconds(600));
        // A step of several commands may raise several events; printing the last one keeps the
        // output to one line a step.
        std::printf("%s\n", events.size() > before ? qPrintable(events.back()) : "(no event)");
    }
    // Standard output is a pipe to the parent here, so printed text stays buffered until it is
    // flushed.
    std::fflush(stdout);
    return 0;
}

} // namespace test

namespace {

using platform::ConnectivityResult;
using platform::NetworkLink;

TEST(Connectivity, ALinkCountsByItsKindOnceItCarriesTraffic) {
    const unsigned on = IFF_UP | IFF_RUNNING;
    struct Case {
        std::vector<NetworkLink> links;
        QStringList expected;
    };
    // IFF_UP alone is not enough for eth0 but is for tun0 and tap1. The link kind outranks the
    // hardware type: tap1 is of ethernet type yet counts as vpn, and wlp2s0 becomes wifi through
    // its last field. Several vpn links give one "vpn", and ethernet is named first although
    // enp3s0 comes last in its list.
    const std::vector<Case> cases{
        {{}, {"none"}},
        {{{"lo", on | IFF_LOOPBACK, ARPHRD_LOOPBACK, {}, false}}, {"none"}},
        {{{"eth0", IFF_UP, ARPHRD_ETHER, {}, false}}, {"none"}},
        {{{"eth0", on, ARPHRD_ETHER, "veth", false}}, {"ethernet"}},
        {{{"wlp2s0", on, ARPHRD_ETHER, {}, true}, {"tun0", IFF_UP, ARPHRD_NONE, "tun", false}},
         {"wifi", "vpn"}},
        {{{"tap1", IFF_UP, ARPHRD_ETHER, "tun", false},
          {"wg0", on, ARPHRD_NONE, "wireguard", false},
          {"ppp0", on, ARPHRD_PPP, {}, false},
          {"enp3s0", on, ARPHRD_ETHER, {}, false}},
         {"ethernet", "vpn"}},
        {{{"tun0", 0, ARPHRD_NONE, "tun", false}}, {"none"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::connectivityResultNames(platform::classifyLinks(c.links)), c.expected)
            << c.expected.join(',').toStdString();
    }
}

TEST(Connectivity, AVethPairAndATunDeviceBringEthernetAndVpnEvents) {
    // Some systems have no unshare or forbid unprivileged namespaces, so a trial run decides. -r
    // maps the user to root inside, which the ip commands need, and -n gives a separate network.
    if (QStandardPaths::findExecutable("unshare").isEmpty() ||
        QProcess::execute("unshare", {"-rn", "true"}) != 0) {
        GTEST_SKIP() << "no user and network namespaces here";
    }
    QProcess child;
    child.start("unshare",
                {"-rn", QCoreApplication::applicationFilePath(), "--connectivity-steps"});
    // Far above the child's own waits, which come to at most 4 × (5 + 0.6) = 22.4 seconds.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"start none", "ethernet", "ethernet,vpn", "vpn", "none"}));
}

TEST(Connectivity, EachChangeForgetsTheWifiNameBeforeTheRootHearsOfIt) {
    ProviderContainer container;
    container.notifier(currentSSIDProvider)->setState(QString("Cafe"));
    std::vector<std::optional<QString>> ssidSeen;
    ConnectivityManager manager(container, [&](const std::vector<ConnectivityResult>& results) {
        // Read inside the callback, because a look after handle() has returned could not tell
        // whether the name was cleared before or after the call.
        ssidSeen.push_back(container.read(currentSSIDProvider));
        EXPECT_EQ(results, std::vector<ConnectivityResult>{ConnectivityResult::vpn});
    });
    manager.handle({ConnectivityResult::vpn});
    ASSERT_EQ(ssidSeen.size(), 1u);
    EXPECT_EQ(ssidSeen.front(), std::nullopt);
}

TEST(Connectivity, AManagerThatStartsFollowingHearsTheStateItStartsIn) {
    platform::ConnectivityMonitor monitor;
    ProviderContainer container;
    std::vector<std::vector<ConnectivityResult>> heard;
    ConnectivityManager manager(container, [&](const std::vector<ConnectivityResult>& results) {
        heard.push_back(results);
    });
    if (!manager.follow(monitor)) {
        GTEST_SKIP() << "the kernel's route events cannot be read here";
    }
    ASSERT_TRUE(test::spinUntil([&] { return !heard.empty(); }, std::chrono::seconds(5)));
    // The first report must carry the state already in force, although no link has changed since
    // the manager began to follow.
    EXPECT_EQ(heard.front(), monitor.current());
    // Once, not again while nothing changes.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace app
