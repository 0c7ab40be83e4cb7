#pragma once

// One installation of the client for backup and restore runs: its own data folder below a root
// and its own secure-file key, with the places a backup reads and a restore writes.

#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"
#include "core/backup/backup_archive.h"
#include "support/fake_paths.h"
#include "support/memory_secret_store.h"

#include <QDir>
#include <memory>

namespace app::test {

struct BackupInstallation {
    explicit BackupInstallation(const QString& root) {
        service->systemTemp = root + "/tmp";
        service->support = FakePathService::answer(root + "/data");
        service->env["XDG_RUNTIME_DIR"] = root + "/run";
        QDir().mkpath(root + "/run");
        QDir().mkpath(root + "/tmp");
        paths = std::make_unique<AppPath>(service);
        files = std::make_unique<SecureFileStore>(*paths, std::make_shared<MemorySecretStore>());
        const QString home = paths->homeDir();
        at = {home,
              home + "/database.sqlite",
              home + "/profiles",
              home + "/scripts",
              home + "/backup.zip",
              home + "/restore"};
    }

    std::shared_ptr<FakePathService> service = std::make_shared<FakePathService>();
    std::unique_ptr<AppPath> paths;
    std::unique_ptr<SecureFileStore> files;
    BackupLocations at;
};

} // namespace app::test
