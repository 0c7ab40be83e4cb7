// The client in miniature at its exit: a worker of Qt's thread pool waits on a secret store whose
// keyring never answers (a password prompt nobody answers) when SIGTERM ends the event loop. The
// process must still end, as Qt's exit waits for its pool's workers.

#include "platform/secret_store.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

// A keyring that never answers: each call waits for good.
class NeverAnswers : public app::platform::SecureValueStorage {
public:
    std::optional<QString> read(const QString&) override {
        wait();
        return std::nullopt;
    }
    void write(const QString&, const QString&) override { wait(); }
    void remove(const QString&) override { wait(); }

    bool entered() {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }

private:
    void wait() {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_never.wait(lock, [] { return false; });
    }

    std::mutex m_mutex;
    std::condition_variable m_never;
    bool m_entered = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir data;
    QTemporaryDir keys;
    auto keyring = std::make_shared<NeverAnswers>();
    auto store = std::make_shared<app::platform::PlatformSecureValueStorage>(
        data.path(), keys.path() + QStringLiteral("/keys"), keyring);
    QThreadPool::globalInstance()->start([store] {
        try {
            store->write(QStringLiteral("webdav.password.v1"), QStringLiteral("secret"));
        } catch (const app::platform::SecretStoreError&) {
            std::fputs("the call was given up\n", stdout);
            std::fflush(stdout);
        }
    });
    app::platform::TerminationSignals termination([](int) { QCoreApplication::quit(); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (keyring->entered()) {
            poll.stop();
            std::fputs("waiting on the keyring\n", stdout);
            std::fflush(stdout);
        }
    });
    poll.start(10);
    return application.exec();
}
