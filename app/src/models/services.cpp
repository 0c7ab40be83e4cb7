/*
 * Holds the process-wide hooks that the data model reaches files, downloads and the core through.
 * A path or secure-file pointer that is set wins over the process-wide default, looked up at each
 * call. The slot at the end reports and empties only the two function hooks and leaves those
 * pointers alone.
 */
#include "models/services.h"

#include "common/base/errors.h"
#include "common/base/service_slot.h"
#include "common/storage/app_path.h"
#include "common/storage/secure_file.h"

namespace app {

std::optional<QString> FileResponse::header(QByteArrayView name) const {
    std::optional<QString> found;
    for (const auto& [key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) != 0) {
            continue;
        }
        // Equal values do not help: "ETag: a" followed by "etag: a" throws too.
        if (found) {
            throw StateError("Header \"" + name.toByteArray().toStdString() +
                             "\" occurs more than once");
        }
        found = QString::fromUtf8(value);
    }
    return found;
}

const AppPath& ModelServices::appPaths() const {
    return paths ? *paths : appPath();
}

SecureFileStore& ModelServices::secureFileStore() const {
    // Without app:: the name would find this method itself and recurse.
    return secureFiles ? *secureFiles : app::secureFileStore();
}

ModelServices& modelServices() {
    // Built on the first call, so static objects in other files can use it whatever their
    // initialization order.
    static ModelServices services;
    return services;
}

namespace {

// The profile road's downloads and the core's check of a configuration: the client's own
// request helper and core, installed when the core is made.
class ProfileRoadSlot final : public ServiceSlotBase {
public:
    using ServiceSlotBase::ServiceSlotBase;
    bool filled() const override {
        // One hook alone does not count as filled.
        return modelServices().downloader && modelServices().validateConfig;
    }
    void clear() override {
        modelServices().downloader = {};
        modelServices().validateConfig = {};
    }
};

ProfileRoadSlot profileRoadSlot("profile downloader and configuration check");

} // namespace

} // namespace app
