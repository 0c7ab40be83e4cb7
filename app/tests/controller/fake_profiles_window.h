#pragma once

// The profile commands' window for tests: picks answer what the test set, the QR code picks
// nothing, and the returns to the first page are counted.

#include "common/async/copy_of.h"
#include "controller/profiles_action.h"

#include <memory>
#include <optional>

namespace app::test {

class FakeProfilesWindow final : public ProfilesWindow {
public:
    std::optional<QString> pickedFile;
    std::optional<QString> pickedQrCode;
    int poppedToRoot = 0;

    QCoro::Task<std::optional<QString>> pickFile() override { co_return copyOf(pickedFile); }
    QCoro::Task<std::optional<QString>> pickQrCode() override { co_return copyOf(pickedQrCode); }
    void popToRoot() override { ++poppedToRoot; }
};

// Installs a fresh window for one test and takes it away again.
struct InstalledProfilesWindow {
    std::shared_ptr<FakeProfilesWindow> window = std::make_shared<FakeProfilesWindow>();
    InstalledProfilesWindow() { setProfilesWindow(window); }
    ~InstalledProfilesWindow() { setProfilesWindow(nullptr); }
    FakeProfilesWindow* operator->() const { return window.get(); }
};

} // namespace app::test
