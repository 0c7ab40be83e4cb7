#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace app::platform {

struct TrayMenuItem {
    enum class Kind { normal, checkbox, separator };
    Kind kind = Kind::normal;
    QString label;
    bool checked = false;
    bool disabled = false;
    std::function<void()> onClick;
};

class TrayEvents {
public:
    virtual ~TrayEvents() = default;
    virtual void onTrayIconLeftClick() {}
    virtual void onTrayIconRightClick() {}
    // After the item's own action has run.
    virtual void onTrayMenuItemClicked() {}
};

// The icon in the desktop's notification area. setIcon throws std::runtime_error for a file
// that cannot be read.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual void setIcon(const QString& path) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setContextMenu(std::vector<TrayMenuItem> items) = 0;
    virtual void popUpContextMenu() = 0;
    virtual void destroy() = 0;
    virtual void setListener(TrayEvents* listener) = 0;
};

// QSystemTrayIcon with a QMenu; needs a QApplication.
std::unique_ptr<TrayIcon> createSystemTrayIcon();

// Puts text on the desktop's clipboard.
void setClipboardText(const QString& text);

} // namespace app::platform
