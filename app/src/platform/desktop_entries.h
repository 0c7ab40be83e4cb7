#pragma once

// The desktop's per-user entries for this application: the handler of its URL schemes (a desktop
// entry naming the scheme types, and the user's default for each in mimeapps.list) and the
// launch-at-login entry in the autostart folder.

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace app::platform {

class DesktopEntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of an Exec command line, quoted with the backslashes and "%%" that the Exec key's
// own rules want. The Exec line is then written as any string value (desktopEntryString), which
// doubles those backslashes again.
QString quoteExecArgument(const QString& argument);

// A string value of a desktop entry with the format's escapes: backslash, line feed, tab, carriage
// return and a leading blank.
QString desktopEntryString(const QString& value);

// mimeapps.list with the default of each type set to entry, other lines and groups kept.
QString withDefaultApplications(const QString& mimeapps, const QStringList& types,
                                const QString& entry);

struct DesktopEntryPlace {
    QString applicationsDir; // $XDG_DATA_HOME/applications
    QString configDir;       // $XDG_CONFIG_HOME
    QString applicationId;   // the entry's file name without ".desktop"
    QString displayName;
    QString executable;
    // What the program is started with before a link: the edition's own (its brand file), so
    // that a link or a login start opens the edition that made the entry.
    QStringList arguments;
};

// The Exec value (before any field code) that starts place's program with its arguments.
QString execCommand(const DesktopEntryPlace& place);

class UrlSchemes {
public:
    virtual ~UrlSchemes() = default;
    // Makes this executable the user's handler of scheme; throws DesktopEntryError.
    virtual void registerScheme(const QString& scheme) = 0;
};

class LaunchAtLogin {
public:
    virtual ~LaunchAtLogin() = default;
    // Each throws DesktopEntryError when the entry cannot be read or written.
    virtual bool isEnabled() = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
};

class XdgUrlSchemes final : public UrlSchemes {
public:
    explicit XdgUrlSchemes(DesktopEntryPlace place);
    void registerScheme(const QString& scheme) override;

private:
    DesktopEntryPlace m_place;
};

class XdgLaunchAtLogin final : public LaunchAtLogin {
public:
    explicit XdgLaunchAtLogin(DesktopEntryPlace place);
    bool isEnabled() override;
    void enable() override;
    void disable() override;
    QString entryPath() const;

private:
    DesktopEntryPlace m_place;
};

} // namespace app::platform
