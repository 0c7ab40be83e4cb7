#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace app::platform {

// The desktop's proxy settings could not be read or written.
class SystemProxyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One desktop's store of proxy settings. It writes only the keys that point traffic at a local
// listener, and can read back the user's own values of exactly those keys to put them back.
class SystemProxyBackend {
public:
    virtual ~SystemProxyBackend() = default;
    // "gnome" or "kde": which backend a guard file belongs to.
    virtual QString name() const = 0;
    // The key of snapshot() that holds the bypass list.
    virtual QString bypassKey() const = 0;
    // The user's own value of every key that apply() writes; null for a key left at its
    // default (or absent), which restore() resets instead of writing.
    virtual QJsonObject snapshot() = 0;
    // HTTP, HTTPS and SOCKS to 127.0.0.1:port, the bypass entries as the desktop's ignore list.
    virtual void apply(int port, const QStringList& bypass) = 0;
    // Puts each saved value back; a key whose saved value cannot be read goes back to its
    // default instead. Returns those keys.
    virtual QStringList restore(const QJsonObject& saved) = 0;
    // Whether the desktop now sends its web traffic to a proxy on 127.0.0.1, as apply() leaves
    // it; with a port, to that port of 127.0.0.1 only.
    virtual bool pointsAtLoopback(std::optional<int> port = std::nullopt) = 0;
    // Sends traffic direct again: every key that apply() writes, but the bypass list, back to
    // its default.
    virtual void switchOff() = 0;
    // The keys as the desktop holds them now, for the log.
    virtual QString readBack() = 0;
};

// What a stop did with a guard file that could not be used as it stood.
struct SystemProxyRepair {
    enum class Kind {
        // Some saved values could not be read; those keys went back to their defaults.
        partlyRestored,
        // The saved settings could not be used at all; the desktop's proxy was switched off.
        switchedOff,
    };
    Kind kind = Kind::switchedOff;
    // Why, for the log.
    QString reason;
};

// GNOME's org.gnome.system.proxy through GSettings; none when the schema is not installed. With
// a keyfile path, the settings live in that file (GLib's keyfile backend) instead of the
// desktop's default store.
std::unique_ptr<SystemProxyBackend>
makeGnomeProxyBackend(std::optional<QString> keyfilePath = std::nullopt);
// KDE's "[Proxy Settings]" group of kioslaverc at the given path; other lines stay as they are.
std::unique_ptr<SystemProxyBackend> makeKdeProxyBackend(QString kioslavercPath);

// The system proxy as the client sees it: point the desktop at the local listener, or put the
// user's own settings back. Calls block briefly; callers may run them off the UI thread.
class SystemProxy {
public:
    virtual ~SystemProxy() = default;
    // True when the desktop now sends its traffic to 127.0.0.1:port; false when it cannot (no
    // desktop settings to change). Throws SystemProxyError when a write failed.
    virtual bool start(int port, const QStringList& bypass) = 0;
    // True once the user's own settings are back, also when there was nothing to put back.
    virtual bool stop() = 0;
    // The settings as the desktop holds them now, or why there are none.
    virtual QString describe() = 0;
    // Once, after a stop that could not put the user's settings back as they were.
    virtual std::optional<SystemProxyRepair> takeRepair() { return std::nullopt; }
};

// The Linux system proxy. Before its first change it keeps the user's own settings in a 0600
// guard file; stop() writes them back and deletes the file. Settings that already point at the
// listener's own address are never taken for the user's (a guard lost after an earlier run left
// them so): the guard then keeps the proxy switched off, which stop() puts back. A guard left by a
// crash is found by the next stop, so the user's settings come back on the next run. A guard that
// cannot be used as it stands (damaged, cut short, naming an unknown desktop, holding a value that
// cannot be read) never stays behind: what can be read is put back, the rest goes to its default,
// and when nothing can be read the proxy is switched off if it still points at 127.0.0.1;
// takeRepair() says so once.
class DesktopSystemProxy final : public SystemProxy {
public:
    using BackendFactory = std::function<std::unique_ptr<SystemProxyBackend>(const QString& name)>;

    // backend: the desktop's settings, none when this desktop has none we can change.
    // byName: the backend a guard file names (it may differ from today's desktop).
    DesktopSystemProxy(QString guardPath, std::unique_ptr<SystemProxyBackend> backend,
                       BackendFactory byName);

    // The desktop's own backend: KDE's kioslaverc where KDE runs, else GNOME's settings where
    // their schema is installed, else none.
    static std::unique_ptr<SystemProxyBackend> detectBackend();
    // The backends of detectBackend() by name.
    static std::unique_ptr<SystemProxyBackend> backendNamed(const QString& name);

    bool start(int port, const QStringList& bypass) override;
    bool stop() override;
    QString describe() override;
    std::optional<SystemProxyRepair> takeRepair() override;

    bool hasBackend() const { return m_backend != nullptr; }

private:
    std::mutex m_mutex;
    std::optional<SystemProxyRepair> m_repair;
    QString m_guardPath;
    std::unique_ptr<SystemProxyBackend> m_backend;
    BackendFactory m_byName;
};

} // namespace app::platform
