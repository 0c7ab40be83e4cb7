/*
 * Shows a tray icon with a context menu and passes clicks on to a listener. A left or right click
 * goes straight to the listener; a menu entry runs its own action first, then tells the listener.
 * Each new menu is built in full and replaces the old one, which is deleted later from the event
 * loop.
 */
#include "platform/tray_icon.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QSystemTrayIcon>
#include <stdexcept>

namespace app::platform {

namespace {

class SystemTrayIcon final : public TrayIcon {
public:
    SystemTrayIcon() {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // The listener is optional, and other activations, such as a double
                             // or middle click, are not passed on.
                             if (!m_listener) {
                                 return;
                             }
                             if (reason == QSystemTrayIcon::Trigger) {
                                 m_listener->onTrayIconLeftClick();
                             } else if (reason == QSystemTrayIcon::Context) {
                                 m_listener->onTrayIconRightClick();
                             }
                         });
    }

    void setIcon(const QString& path) override {
        // QIcon does not report an unreadable file, so the image is probed first; on a throw the
        // current icon stays as it was.
        QImageReader reader(path);
        if (!reader.canRead()) {
            throw std::runtime_error("tray icon " + path.toStdString() + " cannot be read");
        }
        m_icon.setIcon(QIcon(path));
        m_icon.show();
    }

    void setToolTip(const QString& text) override { m_icon.setToolTip(text); }

    void setContextMenu(std::vector<TrayMenuItem> items) override {
        auto menu = std::make_unique<QMenu>();
        for (TrayMenuItem& item : items) {
            if (item.kind == TrayMenuItem::Kind::separator) {
                menu->addSeparator();
                // A separator ignores the item's other fields, its onClick included.
                continue;
            }
            QAction* action = menu->addAction(item.label);
            action->setEnabled(!item.disabled);
            if (item.kind == TrayMenuItem::Kind::checkbox) {
                action->setCheckable(true);
                action->setChecked(item.checked);
            }
            // The action is also the connection's context, so the handler and the callback moved
            // into it live as long as the menu entry.
            QObject::connect(action, &QAction::triggered, action,
                             [this, run = std::move(item.onClick)] {
                                 if (run) {
                                     run();
                                 }
                                 // Looked up after the action has run, since the action may itself
                                 // have changed or cleared the listener.
                                 if (m_listener) {
                                     m_listener->onTrayMenuItemClicked();
                                 }
                             });
        }
        // QSystemTrayIcon does not take ownership of the menu, so m_menu must keep it alive; the
        // icon is switched to the new menu before the old one is given up.
        m_icon.setContextMenu(menu.get());
        // The old menu may be the one whose entry is running now.
        if (m_menu) {
            m_menu.release()->deleteLater();
        }
        m_menu = std::move(menu);
    }

    void popUpContextMenu() override {
        if (m_menu) {
            m_menu->popup(QCursor::pos());
        }
    }

    // Only hides the icon; a later setIcon() shows it again.
    void destroy() override { m_icon.hide(); }

    void setListener(TrayEvents* listener) override { m_listener = listener; }

private:
    QSystemTrayIcon m_icon;
    std::unique_ptr<QMenu> m_menu;
    // Not owned: it must outlive its registration, or be replaced with null first.
    TrayEvents* m_listener = nullptr;
};

} // namespace

std::unique_ptr<TrayIcon> createSystemTrayIcon() {
    return std::make_unique<SystemTrayIcon>();
}

void setClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
}

} // namespace app::platform
