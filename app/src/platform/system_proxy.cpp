/*
 * Points the desktop's proxy settings at a local listener and later gives the user their own
 * settings back. DesktopSystemProxy drives a backend, GNOME's through GSettings or KDE's through
 * the kioslaverc file. start() writes a snapshot to the guard file before apply() changes
 * anything; stop() hands it to restore() and then removes the guard, so a guard on disk means a
 * change is still to be undone, even after a crash. An unusable guard leads to switchOff() and a
 * repair note, which takeRepair() hands out once. One mutex serialises start(), stop(),
 * takeRepair() and describe().
 */
#include "platform/system_proxy.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

// GLib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

namespace app::platform {

namespace {

constexpr const char* kGnomeSchema = "org.gnome.system.proxy";
// Both backends write this address in apply() and look for it in pointsAtLoopback(), so the two
// sides must keep using the same text.
constexpr const char* kLoopback = "127.0.0.1";

// Lets a unique_ptr own one GObject reference. Dropping it ends the object only if nobody else
// holds another.
template <class T>
struct GUnref {
    void operator()(T* p) const {
        if (p) {
            g_object_unref(p);
        }
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GUnref<T>>;

struct VariantUnref {
    void operator()(GVariant* v) const {
        if (v) {
            g_variant_unref(v);
        }
    }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Takes over a string that GLib allocated: the text is copied and then freed, so the caller must
// not use the pointer again. Null gives an empty string.
QString takeString(gchar* text) {
    const QString value = QString::fromUtf8(text);
    g_free(text);
    return value;
}

// One key of the GNOME settings that the proxy writes: the child schema ("" for the root one)
// and the key.
struct GnomeKey {
    const char* child;
    const char* key;
    // Gives "http.port" for a child key and "mode" for a root one. These ids are the names under
    // which values stand in the guard file, so a changed id would no longer match a guard already
    // written.
    QString id() const {
        return *child ? QStringLiteral("%1.%2").arg(QLatin1String(child), QLatin1String(key))
                      : QString::fromLatin1(key);
    }
};

// restore() and switchOff() walk this table from the front and rely on "mode" being first.
constexpr GnomeKey kGnomeKeys[] = {
    {"", "mode"},      {"", "ignore-hosts"}, {"http", "host"},  {"http", "port"},
    {"https", "host"}, {"https", "port"},    {"socks", "host"}, {"socks", "port"},
};

class GnomeProxyBackend final : public SystemProxyBackend {
public:
    explicit GnomeProxyBackend(std::optional<QString> keyfilePath)
        : m_keyfilePath(std::move(keyfilePath)) {}

    QString name() const override { return QStringLiteral("gnome"); }
    QString bypassKey() const override { return QStringLiteral("ignore-hosts"); }

    QJsonObject snapshot() override {
        auto root = open();
        QJsonObject saved;
        for (const auto& key : kGnomeKeys) {
            auto settings = child(root.get(), key.child);
            // Gives null when the user has not set the key. Saving that as JSON null lets
            // restore() reset the key instead of fixing today's default as if the user had chosen
            // it. Set values are printed with type annotations, so that the text can be parsed
            // back into the same type.
            VariantPtr value(g_settings_get_user_value(settings.get(), key.key));
            saved.insert(key.id(), value
                                       ? QJsonValue(takeString(g_variant_print(value.get(), TRUE)))
                                       : QJsonValue(QJsonValue::Null));
        }
        return saved;
    }

    void apply(int port, const QStringList& bypass) override {
        auto root = open();
        for (const char* scheme : {"http", "https", "socks"}) {
            auto settings = child(root.get(), scheme);
            check(g_settings_set_string(settings.get(), "host", kLoopback), scheme);
            check(g_settings_set_int(settings.get(), "port", port), scheme);
        }
        // The pointers passed to GSettings borrow from these byte arrays, so all of the arrays are
        // built first and live until the call is done.
        std::vector<QByteArray> hosts;
        hosts.reserve(size_t(bypass.size()));
        for (const auto& entry : bypass) {
            hosts.push_back(entry.toUtf8());
        }
        std::vector<const gchar*> pointers;
        for (const auto& host : hosts) {
            pointers.push_back(host.constData());
        }
        // The list has no length of its own; GLib reads up to the null.
        pointers.push_back(nullptr);
        check(g_settings_set_strv(root.get(), "ignore-hosts", pointers.data()), "ignore-hosts");
        // The mode goes last: the desktop follows the proxy only once everything is in place.
        check(g_settings_set_string(root.get(), "mode", "manual"), "mode");
        // GSettings queues its writes; this waits for them, so that a process ending soon
        // afterwards does not lose them.
        g_settings_sync();
    }

    QStringList restore(const QJsonObject& saved) override {
        auto root = open();
        QStringList unreadable;
        // The mode first, so the desktop stops using the listener before its address goes.
        for (const auto& key : kGnomeKeys) {
            auto settings = child(root.get(), key.child);
            const QJsonValue value = saved.value(key.id());
            // Null means the key had no user value. A key missing from the guard is undefined
            // rather than null, so it goes on to the unreadable case below.
            if (value.isNull()) {
                g_settings_reset(settings.get(), key.key);
                continue;
            }
            VariantPtr parsed;
            if (value.isString()) {
                parsed = parse(settings.get(), key.key, value.toString());
            }
            if (!parsed) {
                // The key is reset as well as reported, because skipping it would leave the value
                // that apply() wrote.
                unreadable << key.id();
                g_settings_reset(settings.get(), key.key);
                continue;
            }
            check(g_settings_set_value(settings.get(), key.key, parsed.release()), key.key);
        }
        g_settings_sync();
        return unreadable;
    }

    // True when the mode is manual and the HTTP host is the loopback address; a leftover host
    // under another mode does not count. Without a port, any port matches, which is what stop()
    // asks for when the guard cannot tell it more.
    bool pointsAtLoopback(std::optional<int> port) override {
        auto root = open();
        auto http = child(root.get(), "http");
        return takeString(g_settings_get_string(root.get(), "mode")) == QLatin1String("manual") &&
               takeString(g_settings_get_string(http.get(), "host")) == QLatin1String(kLoopback) &&
               (!port || g_settings_get_int(http.get(), "port") == *port);
    }

    void switchOff() override {
        auto root = open();
        for (const auto& key : kGnomeKeys) {
            // The bypass list stays as it stands. start() makes the same exception when it clears
            // values that are our own, so both ways of switching off end in the same state.
            if (key.id() != bypassKey()) {
                auto settings = child(root.get(), key.child);
                g_settings_reset(settings.get(), key.key);
            }
        }
        g_settings_sync();
    }

    QString readBack() override {
        auto root = open();
        QStringList parts;
        for (const auto& key : kGnomeKeys) {
            auto settings = child(root.get(), key.child);
            // Reads the value in force, defaults included, whereas snapshot() reads just what the
            // user has set.
            VariantPtr value(g_settings_get_value(settings.get(), key.key));
            parts << key.id() + QLatin1Char('=') + takeString(g_variant_print(value.get(), FALSE));
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    GObjectPtr<GSettings> open() {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        // Looked up first because creating a GSettings for a schema that is not installed ends the
        // whole program; this way the caller gets an exception.
        GSettingsSchema* schema =
            source ? g_settings_schema_source_lookup(source, kGnomeSchema, TRUE) : nullptr;
        if (!schema) {
            throw SystemProxyError("The GNOME proxy settings schema is not installed");
        }
        GObjectPtr<GSettingsBackend> backend;
        // With a path, the settings live in that key file; without one the backend stays null and
        // GSettings uses its default.
        if (m_keyfilePath) {
            const QByteArray path = m_keyfilePath->toUtf8();
            backend.reset(g_keyfile_settings_backend_new(path.constData(), "/", nullptr));
        }
        GSettings* settings = g_settings_new_full(schema, backend.get(), nullptr);
        // The new GSettings holds its own references to the schema and the backend, so ours can
        // go.
        g_settings_schema_unref(schema);
        return GObjectPtr<GSettings>(settings);
    }

    static GObjectPtr<GSettings> child(GSettings* root, const char* name) {
        if (!*name) {
            // The root gets an extra reference, so that the caller owns the result in both cases
            // and releasing it does not take the root away.
            return GObjectPtr<GSettings>(G_SETTINGS(g_object_ref(root)));
        }
        return GObjectPtr<GSettings>(g_settings_get_child(root, name));
    }

    // The saved text of a key as a value of the key's type; none when it is not one.
    static VariantPtr parse(GSettings* settings, const char* key, const QString& text) {
        GSettingsSchema* schema = nullptr;
        // g_object_get() hands out a reference of its own, which is why the schema is released at
        // the end.
        g_object_get(settings, "settings-schema", &schema, nullptr);
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
        const GVariantType* type = g_settings_schema_key_get_value_type(schemaKey);
        const QByteArray bytes = text.toUtf8();
        // Given the expected type and no end pointer, the parser fails both on a value of another
        // type and on text left over after the value.
        VariantPtr parsed(g_variant_parse(type, bytes.constData(), nullptr, nullptr, nullptr));
        // Text of the right type can still be outside what the schema allows, such as an unknown
        // mode. Dropping it here makes restore() reset that one key; the write would be refused
        // and check() would throw halfway through.
        if (parsed && !g_settings_schema_key_range_check(schemaKey, parsed.get())) {
            parsed.reset();
        }
        g_settings_schema_key_unref(schemaKey);
        g_settings_schema_unref(schema);
        return parsed;
    }

    // GSettings reports false when a key cannot be written, for example because an administrator
    // locked it. The exception leaves start() or stop() with the guard still on disk, so the saved
    // values are there for a later stop().
    static void check(gboolean written, const char* what) {
        if (!written) {
            throw SystemProxyError(QStringLiteral("Cannot write the GNOME proxy setting %1")
                                       .arg(QLatin1String(what))
                                       .toStdString());
        }
    }

    std::optional<QString> m_keyfilePath;
};

// kioslaverc is a KDE INI file: "[Group]" lines and "key=value" lines. Only the keys of
// "[Proxy Settings]" that the proxy uses are touched; every other line stays byte for byte,
// whatever its encoding, and keeps its own line end (a file written on Windows ends its lines
// with CR LF). A value is kept as its bytes: in the guard as text when it is UTF-8, else as
// {"base64": ...}, so that a value in another encoding comes back as it was.
class KdeProxyBackend final : public SystemProxyBackend {
public:
    explicit KdeProxyBackend(QString path)
        : m_path(std::move(path)) {}

    QString name() const override { return QStringLiteral("kde"); }
    QString bypassKey() const override { return QStringLiteral("NoProxyFor"); }

    QJsonObject snapshot() override {
        const Lines lines = readLines();
        QJsonObject saved;
        for (const auto& key : keys()) {
            // An absent key is saved as null and a key with nothing after its "=" as an empty
            // string, so restore() can tell a line to remove from an empty one to write back.
            const auto value = find(lines, key);
            saved.insert(key, value ? savedValue(*value) : QJsonValue(QJsonValue::Null));
        }
        return saved;
    }

    void apply(int port, const QStringList& bypass) override {
        const QByteArray address = QByteArray(kLoopback) + ' ' + QByteArray::number(port);
        // All five values go into one rewrite of the file, followed by one notice to KDE programs.
        write({
            {QStringLiteral("ProxyType"), QByteArray("1")},
            {QStringLiteral("httpProxy"), "http://" + address},
            {QStringLiteral("httpsProxy"), "http://" + address},
            {QStringLiteral("socksProxy"), "socks://" + address},
            {QStringLiteral("NoProxyFor"), bypass.join(QLatin1Char(',')).toUtf8()},
        });
    }

    QStringList restore(const QJsonObject& saved) override {
        Values values;
        QStringList unreadable;
        for (const auto& key : keys()) {
            const QJsonValue value = saved.value(key);
            // No value here makes write() remove the line, as it was missing when the snapshot was
            // taken.
            if (value.isNull()) {
                values.emplace_back(key, std::nullopt);
                continue;
            }
            const std::optional<QByteArray> bytes = savedBytes(value);
            // A line break would start a line of its own in the file.
            if (!bytes || bytes->contains('\n') || bytes->contains('\r')) {
                // A key that cannot be restored loses its line, so the address that apply() wrote
                // does not stay behind.
                unreadable << key;
                values.emplace_back(key, std::nullopt);
                continue;
            }
            values.emplace_back(key, *bytes);
        }
        write(values);
        return unreadable;
    }

    bool pointsAtLoopback(std::optional<int> port) override {
        const Lines lines = readLines();
        if (find(lines, QStringLiteral("ProxyType")).value_or(QByteArray()).trimmed() != "1") {
            return false;
        }
        const QByteArray http =
            find(lines, QStringLiteral("httpProxy")).value_or(QByteArray()).trimmed();
        // With no port to compare, any mention of the loopback address is enough.
        if (!port) {
            return http.contains(kLoopback);
        }
        // "http://127.0.0.1 7890" as apply() writes it, or with a colon as KDE's own dialog may.
        const QByteArray number = QByteArray::number(*port);
        // Whole values are compared rather than searched, so port 7890 does not match an entry for
        // 78901.
        for (const QByteArray& form :
             {QByteArray(kLoopback) + ' ' + number, QByteArray(kLoopback) + ':' + number}) {
            if (http == form || http == "http://" + form) {
                return true;
            }
        }
        return false;
    }

    void switchOff() override {
        Values values;
        for (const auto& key : keys()) {
            if (key != bypassKey()) {
                values.emplace_back(key, std::nullopt);
            }
        }
        write(values);
    }

    QString readBack() override {
        const Lines lines = readLines();
        QStringList parts;
        for (const auto& key : keys()) {
            // A missing key and an empty one look the same here; the text is for reading, not for
            // restoring.
            parts << key + QLatin1Char('=') +
                         QString::fromUtf8(find(lines, key).value_or(QByteArray()));
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    // One line without its end, and the end it had: "\n", "\r\n", or nothing for a last line
    // that has none.
    struct Line {
        QByteArray text;
        QByteArray end;
    };
    using Lines = QList<Line>;
    // Each key with the bytes it is to hold; none removes it.
    using Values = std::vector<std::pair<QString, std::optional<QByteArray>>>;

    static const QStringList& keys() {
        static const QStringList list{QStringLiteral("ProxyType"), QStringLiteral("httpProxy"),
                                      QStringLiteral("httpsProxy"), QStringLiteral("socksProxy"),
                                      QStringLiteral("NoProxyFor")};
        return list;
    }
    static QByteArray group() { return QByteArrayLiteral("[Proxy Settings]"); }

    static QJsonValue savedValue(const QByteArray& bytes) {
        // A lone byte E9, which is "é" in Latin-1, is not valid UTF-8 and would be replaced on its
        // way through a QString; it is saved as {"base64": "6Q=="} instead.
        if (bytes.isValidUtf8()) {
            return QString::fromUtf8(bytes);
        }
        return QJsonObject{{QStringLiteral("base64"), QString::fromLatin1(bytes.toBase64())}};
    }

    static std::optional<QByteArray> savedBytes(const QJsonValue& value) {
        if (value.isString()) {
            return value.toString().toUtf8();
        }
        // toObject() gives an empty object for anything that is not one, so this lookup may come
        // before the type test.
        const QJsonValue encoded = value.toObject().value(QStringLiteral("base64"));
        if (!value.isObject() || !encoded.isString()) {
            return std::nullopt;
        }
        // Strict decoding: the default skips bad characters and would give back a value different
        // from the saved one.
        const auto decoded = QByteArray::fromBase64Encoding(
            encoded.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return *decoded;
    }

    Lines readLines() const {
        Lines lines;
        // A missing file reads as one without lines: a snapshot of it is all nulls, and write()
        // builds the file from nothing.
        if (!exists(m_path)) {
            return lines;
        }
        const QByteArray text = readFile(m_path);
        qsizetype at = 0;
        // Cuts the text so that joining each line with its end gives back the same bytes. "a\r\nb"
        // becomes "a" with CR LF and "b" with no end.
        while (at < text.size()) {
            const qsizetype feed = text.indexOf('\n', at);
            if (feed < 0) {
                lines.append({text.mid(at), QByteArray()});
                break;
            }
            // The test against at keeps an empty line from looking at the byte before its own
            // start.
            const bool crlf = feed > at && text.at(feed - 1) == '\r';
            lines.append({text.mid(at, feed - at - (crlf ? 1 : 0)),
                          crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n")});
            at = feed + 1;
        }
        return lines;
    }

    // The line end of new lines: the file's own, as its first line shows it.
    static QByteArray lineEnd(const Lines& lines) {
        for (const Line& line : lines) {
            if (!line.end.isEmpty()) {
                return line.end;
            }
        }
        return QByteArrayLiteral("\n");
    }

    // The group's line range [begin, end), or none.
    static std::optional<std::pair<qsizetype, qsizetype>> groupRange(const Lines& lines) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].text.trimmed() == group()) {
                // The range starts after the header and runs to the next line that opens with "["
                // or to the end of the file. It is empty when the header has nothing below it.
                qsizetype end = i + 1;
                while (end < lines.size() && !lines[end].text.trimmed().startsWith('[')) {
                    ++end;
                }
                return std::make_pair(i + 1, end);
            }
        }
        return std::nullopt;
    }

    static std::optional<qsizetype> keyLine(const Lines& lines, const QString& key) {
        const auto range = groupRange(lines);
        if (!range) {
            return std::nullopt;
        }
        const QByteArray name = key.toUtf8();
        for (qsizetype i = range->first; i < range->second; ++i) {
            const qsizetype eq = lines[i].text.indexOf('=');
            // Spaces around the name are ignored, so "ProxyType = 1" is found; a line that begins
            // with "=" has no name and is passed over.
            if (eq > 0 && lines[i].text.left(eq).trimmed() == name) {
                return i;
            }
        }
        return std::nullopt;
    }

    static std::optional<QByteArray> find(const Lines& lines, const QString& key) {
        const auto line = keyLine(lines, key);
        if (!line) {
            return std::nullopt;
        }
        const QByteArray& text = lines[*line].text;
        // Cut at the first "=", so later ones belong to the value. It is left untrimmed so that a
        // restored line has the same bytes after the sign.
        return text.mid(text.indexOf('=') + 1);
    }

    void write(const Values& values) {
        Lines lines = readLines();
        // Taken before any change, since the removals below may leave no line to learn it from.
        const QByteArray end = lineEnd(lines);
        // A file whose last line has no end keeps it so.
        const bool openEnded = !lines.isEmpty() && lines.last().end.isEmpty();
        for (const auto& [key, value] : values) {
            // Searched again for each key, because the insertions and removals of earlier keys
            // shift the line numbers.
            const auto line = keyLine(lines, key);
            if (!value) {
                if (line) {
                    lines.removeAt(*line);
                }
                continue;
            }
            const QByteArray text = key.toUtf8() + '=' + *value;
            if (line) {
                // Replaces the text alone; the line keeps the end it had.
                lines[*line].text = text;
                continue;
            }
            auto range = groupRange(lines);
            if (!range) {
                // A blank line sets the new group off from what is above, unless the file is empty
                // or already closes with a blank line.
                if (!lines.isEmpty() && !lines.last().text.isEmpty()) {
                    lines.append({QByteArray(), end});
                }
                lines.append({group(), end});
                range = std::make_pair(lines.size(), lines.size());
            }
            // After the group's last key line, before its trailing blank lines.
            qsizetype at = range->second;
            while (at > range->first && lines[at - 1].text.trimmed().isEmpty()) {
                --at;
            }
            lines.insert(at, Line{text, end});
        }
        // A line added after one without an end would run into it, so every line but the last gets
        // an end. From "[Proxy Settings]\nProxyType=1" without a final break, adding httpProxy
        // gives ProxyType a line end and leaves the new last line open.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool last = i == lines.size() - 1;
            if (last && openEnded) {
                lines[i].end.clear();
            } else if (lines[i].end.isEmpty()) {
                lines[i].end = end;
            }
        }
        QByteArray text;
        for (const Line& line : lines) {
            text += line.text + line.end;
        }
        const QString dir = QFileInfo(m_path).absolutePath();
        if (!exists(dir)) {
            createDirectories(dir);
        }
        replaceFile(m_path, text);
        // Sent after the file is replaced, so that programs reading it again find the new values.
        notifyKde();
    }

    // KDE programs read the file again when told; without a session bus nobody listens anyway.
    static void notifyKde() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
        if (tool.isEmpty() || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            return;
        }
        QProcess process;
        process.start(tool, {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                             QStringLiteral("/KIO/Scheduler"),
                             QStringLiteral("org.kde.KIO.Scheduler.reparseSlaveConfiguration"),
                             QStringLiteral("string:")});
        // The wait is bounded so that a stuck bus cannot hold up the caller for long. The outcome
        // is ignored, as the settings are already on disk.
        process.waitForFinished(2000);
    }

    QString m_path;
};

// Lets makeGnomeProxyBackend() answer with null up front, where GnomeProxyBackend::open() would
// throw on first use.
bool gnomeSchemaInstalled() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, kGnomeSchema, TRUE) : nullptr;
    if (!schema) {
        return false;
    }
    g_settings_schema_unref(schema);
    return true;
}

QString kioslavercPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An XDG_CONFIG_HOME that is set but empty counts as unset, as the XDG base directory rules
    // ask.
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/kioslaverc");
}

} // namespace

std::unique_ptr<SystemProxyBackend> makeGnomeProxyBackend(std::optional<QString> keyfilePath) {
    if (!gnomeSchemaInstalled()) {
        return nullptr;
    }
    return std::make_unique<GnomeProxyBackend>(std::move(keyfilePath));
}

std::unique_ptr<SystemProxyBackend> makeKdeProxyBackend(QString kioslavercPath) {
    return std::make_unique<KdeProxyBackend>(std::move(kioslavercPath));
}

DesktopSystemProxy::DesktopSystemProxy(QString guardPath,
                                       std::unique_ptr<SystemProxyBackend> backend,
                                       BackendFactory byName)
    : m_guardPath(std::move(guardPath))
    , m_backend(std::move(backend))
    , m_byName(std::move(byName)) {}

std::unique_ptr<SystemProxyBackend> DesktopSystemProxy::detectBackend() {
    // The variable may list several names separated by colons, so it is searched rather than
    // compared. Any other desktop gets the GNOME backend if its schema is installed, and otherwise
    // none.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP")
            .contains(QLatin1String("KDE"), Qt::CaseInsensitive)) {
        return makeKdeProxyBackend(kioslavercPath());
    }
    return makeGnomeProxyBackend();
}

// The names must be the ones that the backends' name() returns, since that is what start() writes
// into the guard.
std::unique_ptr<SystemProxyBackend> DesktopSystemProxy::backendNamed(const QString& name) {
    if (name == QLatin1String("kde")) {
        return makeKdeProxyBackend(kioslavercPath());
    }
    if (name == QLatin1String("gnome")) {
        return makeGnomeProxyBackend();
    }
    return nullptr;
}

bool DesktopSystemProxy::start(int port, const QStringList& bypass) {
    std::lock_guard lock(m_mutex);
    if (!m_backend) {
        // False means there are no desktop settings to change; failed writes to the GNOME settings
        // come as exceptions instead.
        return false;
    }
    // A guard already on disk holds the user's settings from before our first change (an
    // earlier start, or a run that crashed); writing it again would save our own values.
    if (!exists(m_guardPath)) {
        QJsonObject values = m_backend->snapshot();
        // The desktop already points at this very listener: those are our values, left by a run
        // whose guard is gone, not the user's. What the user gets back is the proxy switched off
        // (the bypass list as it stands, as switchOff() leaves it).
        if (m_backend->pointsAtLoopback(port)) {
            // Null makes restore() reset or remove a key, so the stop() to come switches the proxy
            // off rather than bringing back the listener's address.
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.key() != m_backend->bypassKey()) {
                    it.value() = QJsonValue(QJsonValue::Null);
                }
            }
        }
        // The backend's name goes along so that stop() can find the right one even if the user has
        // moved to another desktop in between.
        const QJsonObject guard{{QStringLiteral("backend"), m_backend->name()},
                                {QStringLiteral("values"), values}};
        const QString dir = QFileInfo(m_guardPath).absolutePath();
        if (!exists(dir)) {
            createDirectories(dir);
        }
        // Written before apply(): after a crash between the two, the guard merely restores values
        // that had not changed yet.
        replaceFile(m_guardPath, QJsonDocument(guard).toJson(QJsonDocument::Compact));
    }
    // Also runs when a guard already exists, so a second start() can move to another port while
    // the first snapshot stays.
    m_backend->apply(port, bypass);
    return true;
}

bool DesktopSystemProxy::stop() {
    std::lock_guard lock(m_mutex);
    if (!exists(m_guardPath)) {
        // No guard means nothing of ours is left to undo, so calling stop() again does no harm.
        return true;
    }
    // The guard as it should be: an object naming an available backend, with its values.
    QString damage;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(readFile(m_guardPath), &error);
    // Gives an empty object when the document is not one; name and values are then undefined, and
    // the tests below run from the outermost fault inwards.
    const QJsonObject guard = document.object();
    const QJsonValue name = guard.value(QStringLiteral("backend"));
    const QJsonValue values = guard.value(QStringLiteral("values"));
    std::unique_ptr<SystemProxyBackend> other;
    SystemProxyBackend* backend = nullptr;
    if (!document.isObject()) {
        damage =
            QStringLiteral("the saved settings are not readable (%1)").arg(error.errorString());
    } else if (!name.isString() || !values.isObject()) {
        damage = QStringLiteral("the saved settings are incomplete");
    } else if (m_backend && m_backend->name() == name.toString()) {
        backend = m_backend.get();
    } else if (m_byName && (other = m_byName(name.toString())) &&
               other->name() == name.toString()) {
        // The pointer just borrows; other keeps the backend made for this call alive until the
        // function returns.
        backend = other.get();
    } else {
        damage = QStringLiteral("the saved settings belong to \"%1\", which is not available")
                     .arg(name.toString());
    }

    if (backend) {
        // An exception from here skips the removal below, so the guard stays for another attempt.
        const QStringList unreadable = backend->restore(values.toObject());
        if (!unreadable.isEmpty()) {
            m_repair = SystemProxyRepair{
                SystemProxyRepair::Kind::partlyRestored,
                QStringLiteral("saved values that cannot be read went back to their defaults: ") +
                    unreadable.join(QStringLiteral(", "))};
        }
    } else {
        // The user's own settings are lost; a proxy left pointing at a listener that is gone
        // would cut the desktop off, so it goes off.
        if (m_backend && m_backend->pointsAtLoopback()) {
            // Reached just when the desktop still points at the loopback address; settings that
            // the user has since changed to something else are left alone.
            m_backend->switchOff();
        }
        m_repair = SystemProxyRepair{SystemProxyRepair::Kind::switchedOff, damage};
    }
    // Comes last, because from here on the next start() takes a new snapshot as the user's own
    // settings.
    removeFile(m_guardPath);
    return true;
}

std::optional<SystemProxyRepair> DesktopSystemProxy::takeRepair() {
    std::lock_guard lock(m_mutex);
    // Clears the note as it is handed over, so each repair is reported once. If stop() makes
    // another before that, the newer one replaces it.
    return std::exchange(m_repair, std::nullopt);
}

QString DesktopSystemProxy::describe() {
    std::lock_guard lock(m_mutex);
    if (!m_backend) {
        return QStringLiteral("no desktop proxy settings (neither GNOME's nor KDE's)");
    }
    return m_backend->name() + QStringLiteral(": ") + m_backend->readBack();
}

} // namespace app::platform
