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
constexpr const char* kLoopback = "127.0.0.1";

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
    QString id() const {
        return *child ? QStringLiteral("%1.%2").arg(QLatin1String(child), QLatin1String(key))
                      : QString::fromLatin1(key);
    }
};

constexpr GnomeKey kGnomeKeys[] = {
    {"", "mode"},      {"", "ignore-hosts"}, {"http", "host"},  {"http", "port"},
    {"https", "host"}, {"https", "port"},    {"socks", "host"}, {"socks", "port"},
};

class GnomeProxyBackend final : public SystemProxyBackend {
public:
    explicit GnomeProxyBackend(std::optional<QString> keyfilePath)
        : m_keyfilePath(std::move(keyfilePath)) {}

    QString name() const override { return QStringLiteral("gnome"); }

    QJsonObject snapshot() override {
        auto root = open();
        QJsonObject saved;
        for (const auto& key : kGnomeKeys) {
            auto settings = child(root.get(), key.child);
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
        std::vector<QByteArray> hosts;
        hosts.reserve(size_t(bypass.size()));
        for (const auto& entry : bypass) {
            hosts.push_back(entry.toUtf8());
        }
        std::vector<const gchar*> pointers;
        for (const auto& host : hosts) {
            pointers.push_back(host.constData());
        }
        pointers.push_back(nullptr);
        check(g_settings_set_strv(root.get(), "ignore-hosts", pointers.data()), "ignore-hosts");
        // The mode goes last: the desktop follows the proxy only once everything is in place.
        check(g_settings_set_string(root.get(), "mode", "manual"), "mode");
        g_settings_sync();
    }

    void restore(const QJsonObject& saved) override {
        auto root = open();
        // The mode first, so the desktop stops using the listener before its address goes.
        for (const auto& key : kGnomeKeys) {
            auto settings = child(root.get(), key.child);
            const QJsonValue value = saved.value(key.id());
            if (!value.isString()) {
                g_settings_reset(settings.get(), key.key);
                continue;
            }
            GSettingsSchemaKey* schemaKey = nullptr;
            GSettingsSchema* schema = nullptr;
            g_object_get(settings.get(), "settings-schema", &schema, nullptr);
            schemaKey = g_settings_schema_get_key(schema, key.key);
            const GVariantType* type = g_settings_schema_key_get_value_type(schemaKey);
            GError* error = nullptr;
            const QByteArray text = value.toString().toUtf8();
            VariantPtr parsed(g_variant_parse(type, text.constData(), nullptr, nullptr, &error));
            g_settings_schema_key_unref(schemaKey);
            g_settings_schema_unref(schema);
            if (!parsed) {
                const QString why = QString::fromUtf8(error ? error->message : "unknown");
                g_clear_error(&error);
                throw SystemProxyError(QStringLiteral("Cannot read the saved value of %1: %2")
                                           .arg(key.id(), why)
                                           .toStdString());
            }
            check(g_settings_set_value(settings.get(), key.key, parsed.release()), key.key);
        }
        g_settings_sync();
    }

    QString readBack() override {
        auto root = open();
        QStringList parts;
        for (const auto& key : kGnomeKeys) {
            auto settings = child(root.get(), key.child);
            VariantPtr value(g_settings_get_value(settings.get(), key.key));
            parts << key.id() + QLatin1Char('=') + takeString(g_variant_print(value.get(), FALSE));
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    GObjectPtr<GSettings> open() {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        GSettingsSchema* schema =
            source ? g_settings_schema_source_lookup(source, kGnomeSchema, TRUE) : nullptr;
        if (!schema) {
            throw SystemProxyError("The GNOME proxy settings schema is not installed");
        }
        GObjectPtr<GSettingsBackend> backend;
        if (m_keyfilePath) {
            const QByteArray path = m_keyfilePath->toUtf8();
            backend.reset(g_keyfile_settings_backend_new(path.constData(), "/", nullptr));
        }
        GSettings* settings = g_settings_new_full(schema, backend.get(), nullptr);
        g_settings_schema_unref(schema);
        return GObjectPtr<GSettings>(settings);
    }

    static GObjectPtr<GSettings> child(GSettings* root, const char* name) {
        if (!*name) {
            return GObjectPtr<GSettings>(G_SETTINGS(g_object_ref(root)));
        }
        return GObjectPtr<GSettings>(g_settings_get_child(root, name));
    }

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
// "[Proxy Settings]" that the proxy uses are touched; every other line stays byte for byte.
class KdeProxyBackend final : public SystemProxyBackend {
public:
    explicit KdeProxyBackend(QString path)
        : m_path(std::move(path)) {}

    QString name() const override { return QStringLiteral("kde"); }

    QJsonObject snapshot() override {
        const auto lines = readLines();
        QJsonObject saved;
        for (const auto& key : keys()) {
            const auto value = find(lines, key);
            saved.insert(key, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
        }
        return saved;
    }

    void apply(int port, const QStringList& bypass) override {
        const QString address = QStringLiteral("%1 %2").arg(QLatin1String(kLoopback)).arg(port);
        QJsonObject values{
            {QStringLiteral("ProxyType"), QStringLiteral("1")},
            {QStringLiteral("httpProxy"), QStringLiteral("http://") + address},
            {QStringLiteral("httpsProxy"), QStringLiteral("http://") + address},
            {QStringLiteral("socksProxy"), QStringLiteral("socks://") + address},
            {QStringLiteral("NoProxyFor"), bypass.join(QLatin1Char(','))},
        };
        write(values);
    }

    void restore(const QJsonObject& saved) override {
        QJsonObject values;
        for (const auto& key : keys()) {
            values.insert(key, saved.value(key).isString() ? saved.value(key)
                                                           : QJsonValue(QJsonValue::Null));
        }
        write(values);
    }

    QString readBack() override {
        const auto lines = readLines();
        QStringList parts;
        for (const auto& key : keys()) {
            parts << key + QLatin1Char('=') + find(lines, key).value_or(QString());
        }
        return parts.join(QLatin1Char(' '));
    }

private:
    static const QStringList& keys() {
        static const QStringList list{QStringLiteral("ProxyType"), QStringLiteral("httpProxy"),
                                      QStringLiteral("httpsProxy"), QStringLiteral("socksProxy"),
                                      QStringLiteral("NoProxyFor")};
        return list;
    }
    static QString group() { return QStringLiteral("[Proxy Settings]"); }

    QStringList readLines() const {
        if (!exists(m_path)) {
            return {};
        }
        return QString::fromUtf8(readFile(m_path)).split(QLatin1Char('\n'));
    }

    // The group's line range [begin, end), or none.
    static std::optional<std::pair<qsizetype, qsizetype>> groupRange(const QStringList& lines) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed() == group()) {
                qsizetype end = i + 1;
                while (end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('['))) {
                    ++end;
                }
                return std::make_pair(i + 1, end);
            }
        }
        return std::nullopt;
    }

    static std::optional<qsizetype> keyLine(const QStringList& lines, const QString& key) {
        const auto range = groupRange(lines);
        if (!range) {
            return std::nullopt;
        }
        for (qsizetype i = range->first; i < range->second; ++i) {
            const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
            if (eq > 0 && lines[i].left(eq).trimmed() == key) {
                return i;
            }
        }
        return std::nullopt;
    }

    static std::optional<QString> find(const QStringList& lines, const QString& key) {
        const auto line = keyLine(lines, key);
        if (!line) {
            return std::nullopt;
        }
        return lines[*line].mid(lines[*line].indexOf(QLatin1Char('=')) + 1);
    }

    void write(const QJsonObject& values) {
        QStringList lines = readLines();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const auto line = keyLine(lines, it.key());
            if (it.value().isNull()) {
                if (line) {
                    lines.removeAt(*line);
                }
                continue;
            }
            const QString text = it.key() + QLatin1Char('=') + it.value().toString();
            if (line) {
                lines[*line] = text;
                continue;
            }
            auto range = groupRange(lines);
            if (!range) {
                if (!lines.isEmpty() && !lines.last().isEmpty()) {
                    lines << QString();
                }
                // A file that ends with a line feed splits into a last empty entry; the new
                // group goes before it.
                const qsizetype at =
                    !lines.isEmpty() && lines.last().isEmpty() ? lines.size() - 1 : lines.size();
                lines.insert(at, group());
                range = std::make_pair(at + 1, at + 1);
            }
            // After the group's last key line, before its trailing blank lines.
            qsizetype at = range->second;
            while (at > range->first && lines[at - 1].trimmed().isEmpty()) {
                --at;
            }
            lines.insert(at, text);
        }
        QString text = lines.join(QLatin1Char('\n'));
        if (!text.endsWith(QLatin1Char('\n'))) {
            text += QLatin1Char('\n');
        }
        const QString dir = QFileInfo(m_path).absolutePath();
        if (!exists(dir)) {
            createDirectories(dir);
        }
        replaceFile(m_path, text.toUtf8());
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
        process.waitForFinished(2000);
    }

    QString m_path;
};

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
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP")
            .contains(QLatin1String("KDE"), Qt::CaseInsensitive)) {
        return makeKdeProxyBackend(kioslavercPath());
    }
    return makeGnomeProxyBackend();
}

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
        return false;
    }
    // A guard already on disk holds the user's settings from before our first change (an
    // earlier start, or a run that crashed); writing it again would save our own values.
    if (!exists(m_guardPath)) {
        const QJsonObject guard{{QStringLiteral("backend"), m_backend->name()},
                                {QStringLiteral("values"), m_backend->snapshot()}};
        const QString dir = QFileInfo(m_guardPath).absolutePath();
        if (!exists(dir)) {
            createDirectories(dir);
        }
        replaceFile(m_guardPath, QJsonDocument(guard).toJson(QJsonDocument::Compact));
    }
    m_backend->apply(port, bypass);
    return true;
}

bool DesktopSystemProxy::stop() {
    std::lock_guard lock(m_mutex);
    if (!exists(m_guardPath)) {
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(readFile(m_guardPath), &error);
    if (!document.isObject()) {
        throw SystemProxyError("The saved proxy settings cannot be read: " +
                               error.errorString().toStdString());
    }
    const QJsonObject guard = document.object();
    const QString name = guard.value(QStringLiteral("backend")).toString();
    std::unique_ptr<SystemProxyBackend> other;
    SystemProxyBackend* backend = m_backend.get();
    if (!backend || backend->name() != name) {
        other = m_byName ? m_byName(name) : nullptr;
        backend = other.get();
    }
    if (!backend) {
        throw SystemProxyError(
            QStringLiteral("The saved proxy settings belong to \"%1\", which is not available")
                .arg(name)
                .toStdString());
    }
    backend->restore(guard.value(QStringLiteral("values")).toObject());
    removeFile(m_guardPath);
    return true;
}

QString DesktopSystemProxy::describe() {
    std::lock_guard lock(m_mutex);
    if (!m_backend) {
        return QStringLiteral("no desktop proxy settings (neither GNOME's nor KDE's)");
    }
    return m_backend->name() + QStringLiteral(": ") + m_backend->readBack();
}

} // namespace app::platform
