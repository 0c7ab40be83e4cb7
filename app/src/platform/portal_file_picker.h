#pragma once

// The desktop's own open and save dialogs, asked of the XDG desktop portal's file chooser, which
// GNOME, KDE and other desktops serve whichever toolkit drew the window; where no portal answers
// (no desktop session, a portal without a file chooser), the fallback's dialogs.

#include "platform/file_picker.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QDBusConnection;

namespace app::platform {

class PortalFilePicker final : public QObject, public FilePicker {
    Q_OBJECT

public:
    struct Texts {
        QString openTitle;
        QString saveTitle;
    };

    // Asks the portal on the session bus, or on the bus at busAddress; parentWindow names the
    // window the dialog belongs to as the portal reads it ("x11:1a00003"), empty for none.
    PortalFilePicker(FilePicker& fallback, std::function<Texts()> texts,
                     std::function<QString()> parentWindow, const QString& busAddress = {},
                     QObject* parent = nullptr);
    ~PortalFilePicker() override;

    void pickOpenFile(const QString& folder, const QStringList& nameFilters, Answer done) override;
    void pickSavePath(const QString& folder, const QString& name, Answer done) override;

private:
    void ask(bool save, const QString& folder, const QStringList& nameFilters, const QString& name,
             Answer done);

    FilePicker& m_fallback;
    std::function<Texts()> m_texts;
    std::function<QString()> m_parentWindow;
    std::unique_ptr<QDBusConnection> m_bus;
    int m_nextToken = 0;
};

// One question to the portal: waits for its answer on the request's object and hands it on once.
class PortalRequest final : public QObject {
    Q_OBJECT

public:
    PortalRequest(const QDBusConnection& bus, FilePicker::Answer done, QObject* parent);
    ~PortalRequest() override;

    // Listens for the answer on path (none when empty) instead of the former one.
    bool follow(const QString& path);
    // The portal could not be asked: the answer is the fallback's.
    void giveUp(const std::function<void(FilePicker::Answer)>& fallback);

private Q_SLOTS:
    void onResponse(uint code, const QVariantMap& results);

private:
    std::unique_ptr<QDBusConnection> m_bus;
    FilePicker::Answer m_done;
    QString m_path;
};

// The window's name as the portal reads it: "x11:<id in hex>" on X11, empty elsewhere (a
// Wayland window would need to be exported first).
QString portalParentWindow(const QString& platformName, unsigned long long windowId);

} // namespace app::platform
