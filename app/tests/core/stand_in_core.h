#pragma once

// The stand-in core as a real process over the real channel, behind a controller whose files
// live in a private folder of one test. The channel is reached through a handler of the test's
// own, which forwards every request and may look at or hold one on its way.

#include "common/async/timer_source.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "core/core_controller.h"
#include "core/core_events.h"
#include "core/core_service.h"
#include "support/async.h"
#include "support/fake_paths.h"
#include "support/files.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app::test {

// Forwards everything to the core service; a test overrides invoke() to look or wait.
class ForwardingHandler : public CoreHandlerInterface {
public:
    explicit ForwardingHandler(CoreService& service)
        : m_service(service) {}

    Completer<> completer() const override { return m_service.completer(); }
    QCoro::Task<std::optional<CoreReply>> invoke(ActionMethod method, Json data,
                                                 Timeout timeout) override {
        return m_service.invoke(method, std::move(data), timeout);
    }
    QCoro::Task<QString> preload() override { return m_service.preload(); }
    QCoro::Task<bool> shutdown(bool wait) override { return m_service.shutdown(wait); }
    QCoro::Task<bool> destroy() override { return m_service.destroy(); }

protected:
    TimerSource& timers() override { return systemTimerSource(); }

private:
    CoreService& m_service;
};

template <class Handler>
class StandInCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_pathService->systemTemp = at("tmp");
        m_pathService->support = FakePathService::answer(at("data"));
        m_pathService->env["XDG_RUNTIME_DIR"] = at("run");
        m_pathService->env["XDG_CONFIG_HOME"] = at("config");
        QDir().mkpath(at("run"));
        QDir().mkpath(at("tmp"));
        m_paths = std::make_unique<AppPath>(m_pathService);
        m_files = std::make_unique<SecureFileStore>(*m_paths, m_storage);
        for (const QString& name : CoreController::geoFileNames()) {
            put(at("seeds/") + name, "seed of " + name.toUtf8());
        }
        await(m_lib.init());
        CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        // Pushed events and crashes reach the process-wide manager, as in the client.
        options.onEvent = [](const CoreEvent& event) { coreEventManager().sendEvent(event); };
        m_service = std::make_unique<CoreService>(
            QStringLiteral("lumeri_ctl_%1").arg(QCoreApplication::applicationPid() % 10000),
            options, m_lib);
        await(m_service->ready());
        m_handler = std::make_unique<Handler>(*m_service);
        m_controller = std::make_unique<CoreController>(
            *m_handler, CoreController::Options{m_paths.get(), m_files.get(), at("seeds")});
    }

    void TearDown() override {
        drainBackgroundWork();
        if (m_service) {
            await(m_service->destroy());
        }
    }

    QString at(const QString& relative) const { return m_root.path() + "/" + relative; }
    QString home() const { return m_paths->homeDir(); }
    QString runDir() const { return m_paths->runtimeDir(); }
    QStringList filesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    void startCore() {
        await(m_controller->preload());
        ASSERT_TRUE(await(m_controller->init(10)));
    }

    // "config.yaml" decrypted, "<none>" when there is none.
    QString storedConfig() {
        const QString path = await(m_paths->configFilePath());
        return QFile::exists(path) ? QString::fromUtf8(await(m_files->readPath(path)))
                                   : QStringLiteral("<none>");
    }
    // Every staged or plaintext configuration left in the data and run-time folders.
    QStringList leftovers() const {
        QStringList found;
        for (const QString& dir : {home(), runDir()}) {
            QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString name = QFileInfo(it.next()).fileName();
                for (const char* marker : {".candidate-", ".rollback-", ".runtime-"}) {
                    if (name.contains(QLatin1String(marker))) {
                        found << name;
                        break;
                    }
                }
            }
        }
        return found;
    }

    // Writes the profile's file encrypted, as a download would; its path.
    QString storeProfile(int64_t id, const QByteArray& yaml) {
        const QString path = await(m_paths->getProfilePath(QString::number(id)));
        await(m_files->writePath(path, yaml));
        return path;
    }

    QTemporaryDir m_root;
    std::shared_ptr<FakePathService> m_pathService = std::make_shared<FakePathService>();
    std::shared_ptr<MemorySecretStore> m_storage = std::make_shared<MemorySecretStore>();
    std::unique_ptr<AppPath> m_paths;
    std::unique_ptr<SecureFileStore> m_files;
    IpcHost m_lib;
    std::unique_ptr<CoreService> m_service;
    std::unique_ptr<Handler> m_handler;
    std::unique_ptr<CoreController> m_controller;
};

} // namespace app::test
