#pragma once

// The kinds of network the machine is on, and their changes: the kernel's link and address
// events (rtnetlink), coalesced over 250 ms.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace app::platform {

enum class ConnectivityResult { wifi, ethernet, vpn, none };
QString connectivityResultName(ConnectivityResult result);
QStringList connectivityResultNames(const std::vector<ConnectivityResult>& results);

// One network interface as the kernel describes it.
struct NetworkLink {
    QString name;
    unsigned flags = 0;      // IFF_*
    unsigned short type = 0; // ARPHRD_*
    QString kind;            // the driver kind: "tun", "wireguard", "veth", …
    bool wireless = false;
};

// wifi, ethernet and vpn for the interfaces that carry traffic (up and with a carrier; a tunnel
// once up), in that order; none when there is none. Loopback never counts.
std::vector<ConnectivityResult> classifyLinks(const std::vector<NetworkLink>& links);

class ConnectivityMonitor : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const std::vector<ConnectivityResult>&)>;
    static constexpr int kCoalesceMs = 250;

    explicit ConnectivityMonitor(QObject* parent = nullptr);
    ~ConnectivityMonitor() override;

    // Listens for the kernel's events and calls handler with the new kinds whenever they change;
    // false when the kernel cannot be asked.
    bool start(Handler handler);
    // Calls the handler once more with the kinds now, from the event loop: a listener that has
    // just started hears the state it starts in. Nothing once stopped.
    void announce();
    void stop();
    // The kinds now.
    std::vector<ConnectivityResult> current() const;
    // The interfaces now; empty when the kernel cannot be asked.
    static std::vector<NetworkLink> links();

private:
    void onEvents();
    void report();

    int m_socket = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_coalesce;
    Handler m_handler;
    std::vector<ConnectivityResult> m_last;
};

} // namespace app::platform
