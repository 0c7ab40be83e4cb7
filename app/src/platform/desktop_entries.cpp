/*
 * Writes the freedesktop files that let an application open URL schemes and start at login.
 * Registering a scheme reads the present entry, adds the scheme to its MimeType list, writes the
 * entry anew and then names it as the default in mimeapps.list. Launch at login is one file in the
 * autostart directory, which counts as on while it holds the exact Exec line. Commands are escaped
 * twice, first as quoted Exec words and then as a string value.
 */
#include "platform/desktop_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace app::platform {

namespace {

// A missing file reads as empty, so a first registration starts from nothing. One that exists but
// cannot be opened throws, because treating it as empty would lead to its contents being
// overwritten.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw DesktopEntryError("cannot read " + path.toStdString() + ": " +
                                file.errorString().toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

// Replaces the file in one step, so a reader never sees half of it.
void writeText(const QString& path, const QString& text) {
    // The result is not checked, since a directory that could not be made lets the open below fail
    // and throw.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        throw DesktopEntryError("cannot write " + path.toStdString() + ": " +
                                file.errorString().toStdString());
    }
}

// The value of key in the [Desktop Entry] group, split at ';'.
QStringList listValue(const QString& entry, const QString& key) {
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('='))) {
            // "MimeType=a;b;" gives a and b; skipping empty parts drops the piece after the last
            // semicolon.
            return line.mid(key.size() + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    return {};
}

QString schemeType(const QString& scheme) {
    return QStringLiteral("x-scheme-handler/") + scheme;
}

} // namespace

// A lone percent sign would start a field code such as %u, so it is doubled. The argument a"b 5%
// becomes "a\"b 5%%" with its outer quotes.
QString quoteExecArgument(const QString& argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
            quoted += c;
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1String("%%");
        } else {
            quoted += c;
        }
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Each word is quoted even when it is plain, so a blank in a path does not split it.
QString execCommand(const DesktopEntryPlace& place) {
    QStringList words{quoteExecArgument(place.executable)};
    for (const QString& argument : place.arguments) {
        words << quoteExecArgument(argument);
    }
    return words.join(QLatin1Char(' '));
}

// This is the outer layer of escaping and doubles the backslashes that quoting added: the argument
// $x is quoted as "\$x" and stands in the file as "\\$x".
QString desktopEntryString(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    // A leading blank would be cut by the reader.
    if (escaped.startsWith(QLatin1Char(' '))) {
        // Replacing the first blank is enough, as the value then no longer starts with one: two
        // blanks and a become \s, a blank and a.
        escaped.replace(0, 1, QStringLiteral("\\s"));
    }
    return escaped;
}

// Lines of other groups and other types are kept as they stand. If a type is listed more than once
// in the group, each of its lines is replaced.
QString withDefaultApplications(const QString& mimeapps, const QStringList& types,
                                const QString& entry) {
    QStringList lines = mimeapps.split(QLatin1Char('\n'));
    // Text that ends in a newline splits into a last empty piece. Without dropping it, each
    // rewrite would add a blank line.
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    const QString group = QStringLiteral("[Default Applications]");
    qsizetype start = lines.indexOf(group);
    if (start < 0) {
        lines << group;
        start = lines.size() - 1;
    }
    qsizetype end = start + 1;
    // end becomes the index of the next group's header, or the number of lines when this group is
    // the last.
    while (end < lines.size() && !lines[end].startsWith(QLatin1Char('['))) {
        ++end;
    }
    for (const QString& type : types) {
        const QString line = type + QLatin1Char('=') + entry;
        bool replaced = false;
        for (qsizetype i = start + 1; i < end; ++i) {
            if (lines[i].section(QLatin1Char('='), 0, 0).trimmed() == type) {
                lines[i] = line;
                replaced = true;
            }
        }
        if (!replaced) {
            // Moving end along keeps the next type inside the group: with the header at 0, one
            // entry at 1 and another group at 2, the first new line goes to 2 and the second to 3.
            lines.insert(end++, line);
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

XdgUrlSchemes::XdgUrlSchemes(DesktopEntryPlace place)
    : m_place(std::move(place)) {}

void XdgUrlSchemes::registerScheme(const QString& scheme) {
    const QString entryName = m_place.applicationId + QStringLiteral(".desktop");
    const QString entryPath = QDir(m_place.applicationsDir).filePath(entryName);
    // Schemes registered earlier in this or another run stay in the entry.
    QStringList types = listValue(readText(entryPath), QStringLiteral("MimeType"));
    if (!types.contains(schemeType(scheme))) {
        types << schemeType(scheme);
    }
    // One call to arg fills the places in a single pass, so a %1 within the name or command is not
    // taken for a place. %u stays for the launcher to replace with the URL.
    writeText(entryPath,
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=%1\n"
                             "Exec=%2 %u\n"
                             "NoDisplay=true\n"
                             "Terminal=false\n"
                             "MimeType=%3;\n")
                  .arg(desktopEntryString(m_place.displayName),
                       desktopEntryString(execCommand(m_place)), types.join(QLatin1Char(';'))));
    const QString mimeapps = QDir(m_place.configDir).filePath(QStringLiteral("mimeapps.list"));
    // Written after the entry, so the default does not name a file that has yet to be created.
    writeText(mimeapps,
              withDefaultApplications(readText(mimeapps), {schemeType(scheme)}, entryName));
}

XdgLaunchAtLogin::XdgLaunchAtLogin(DesktopEntryPlace place)
    : m_place(std::move(place)) {}

QString XdgLaunchAtLogin::entryPath() const {
    return QDir(m_place.configDir)
        .filePath(QStringLiteral("autostart/") + m_place.applicationId +
                  QStringLiteral(".desktop"));
}

namespace {
// Shared by enable and isEnabled so that both use the same text. When the executable or its
// arguments change, an older file no longer matches and counts as off until enable runs again.
QString autostartExecLine(const DesktopEntryPlace& place) {
    return QStringLiteral("Exec=") + desktopEntryString(execCommand(place));
}
} // namespace

bool XdgLaunchAtLogin::isEnabled() {
    const QString entry = readText(entryPath());
    const QStringList lines = entry.split(QLatin1Char('\n'));
    // Hidden=true marks an autostart entry as switched off although its file is still there. A
    // missing file reads as empty and gives false.
    return lines.contains(autostartExecLine(m_place)) &&
           !lines.contains(QStringLiteral("Hidden=true"));
}

// The whole file is replaced, so a Hidden=true line left in it goes away too.
void XdgLaunchAtLogin::enable() {
    writeText(entryPath(),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=%1\n"
                             "%2\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                  .arg(desktopEntryString(m_place.displayName), autostartExecLine(m_place)));
}

void XdgLaunchAtLogin::disable() {
    QFile file(entryPath());
    // A file that is already gone counts as disabled and is no error.
    if (file.exists() && !file.remove()) {
        throw DesktopEntryError("cannot remove " + entryPath().toStdString() + ": " +
                                file.errorString().toStdString());
    }
}

} // namespace app::platform
