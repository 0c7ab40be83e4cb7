#pragma once

// The stand-in core for the benchmarks that drive the client against it: private folders below
// a root, the secure file store, the channel and the core process, ready for a controller.
// Needs CORE_BINARY (bench/CMakeLists.txt).

#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "core/core_events.h"
#include "core/core_service.h"
#include "support/async.h"
#include "support/fake_paths.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace bench {

struct BenchCore {
    BenchCore(const QString& root, const QString& name)
        : pathService(makePathService(root))
        , paths(pathService)
        , files(paths, std::make_shared<app::test::MemorySecretStore>()) {
        app::test::await(lib.init());
        app::CoreService::Options options;
        options.corePath = QStringLiteral(CORE_BINARY);
        options.onEvent = [](const app::CoreEvent& event) {
            app::coreEventManager().sendEvent(event);
        };
        service = std::make_unique<app::CoreService>(
            QStringLiteral("%1_%2").arg(name).arg(QCoreApplication::applicationPid()), options,
            lib);
        app::test::await(service->ready());
    }

    static std::shared_ptr<app::test::FakePathService> makePathService(const QString& root) {
        auto s = std::make_shared<app::test::FakePathService>();
        s->systemTemp = root + "/tmp";
        s->support = app::test::FakePathService::answer(root + "/data");
        s->env["XDG_RUNTIME_DIR"] = root + "/run";
        QDir().mkpath(root + "/run");
        QDir().mkpath(root + "/tmp");
        return s;
    }

    std::shared_ptr<app::test::FakePathService> pathService;
    app::AppPath paths;
    app::SecureFileStore files;
    app::IpcHost lib;
    std::unique_ptr<app::CoreService> service;
};

} // namespace bench
