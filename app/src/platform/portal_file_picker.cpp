/*
 * Shows open and save dialogs by asking the XDG desktop portal over D-Bus, and passes the question
 * to a fallback picker when the bus or the call fails. Both pick methods go through ask, which
 * creates one PortalRequest per question, subscribes it to the Response signal and only then sends
 * the call. The method reply just confirms or corrects the request's object path; the user's
 * choice comes later as a signal to onResponse. Either onResponse or giveUp takes the callback out
 * of the request and schedules the request's deletion.
 */
#include "platform/portal_file_picker.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

namespace app::platform {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
// The dialog's outcome is a signal of this interface on a per-question object, not the reply of
// the chooser's method.
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

namespace portal {

// One filter of the chooser: its name and its glob patterns (kind 0).
struct PortalPattern {
    uint kind = 0;
    QString pattern;
};
struct PortalFilter {
    QString name;
    QList<PortalPattern> patterns;
};

// Goes over the bus as (us). The order and types of the fields make up the signature, so reader
// and writer must change together.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalPattern& pattern) {
    argument.beginStructure();
    argument << pattern.kind << pattern.pattern;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalPattern& pattern) {
    argument.beginStructure();
    argument >> pattern.kind >> pattern.pattern;
    argument.endStructure();
    return argument;
}
// The pattern list uses the operators above, so a filter is (sa(us)) and a list of filters
// a(sa(us)).
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.patterns;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.patterns;
    argument.endStructure();
    return argument;
}

} // namespace portal

} // namespace app::platform

// The macro specialises a Qt template and must stand at global scope, so the namespace is closed
// before it and reopened after it.
Q_DECLARE_METATYPE(app::platform::portal::PortalPattern)
Q_DECLARE_METATYPE(app::platform::portal::PortalFilter)

namespace app::platform {

using portal::PortalFilter;
using portal::PortalPattern;

namespace {

// QtDBus can marshal these types inside a QVariant only once they are registered, the lists as
// well as their elements. The static's initialiser runs once, however many pickers are built.
void registerPortalTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalPattern>();
        qDBusRegisterMetaType<QList<PortalPattern>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    (void)registered;
}

// Qt's filters ("Images (*.png *.jpg)") as the chooser's; a filter of every file adds nothing.
QList<PortalFilter> portalFilters(const QStringList& nameFilters) {
    // "Images (*.png *.jpg)" gives "Images" and "*.png *.jpg". Text without closing parentheses at
    // its end does not match and serves as both name and pattern.
    static const QRegularExpression inner(QStringLiteral("^(.*?)\\s*\\(([^)]*)\\)\\s*$"));
    QList<PortalFilter> filters;
    for (const QString& text : nameFilters) {
        const QRegularExpressionMatch match = inner.match(text);
        PortalFilter filter;
        filter.name = match.hasMatch() ? match.captured(1) : text;
        const QString globs = match.hasMatch() ? match.captured(2) : text;
        for (const QString& glob : globs.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            filter.patterns.append({0, glob});
        }
        // Drops only a filter left without patterns, such as "Any ()"; "All files (*)" keeps its
        // single pattern "*".
        if (!filter.patterns.isEmpty()) {
            filters.append(filter);
        }
    }
    return filters;
}

} // namespace

PortalRequest::PortalRequest(const QDBusConnection& bus, FilePicker::Answer done, QObject* parent)
    : QObject(parent)
    , m_bus(std::make_unique<QDBusConnection>(bus))
    , m_done(std::move(done)) {}

// Defined here because the header only forward-declares QDBusConnection, and unique_ptr needs the
// complete type to delete it.
PortalRequest::~PortalRequest() = default;

// Keeps at most one subscription: the same path changes nothing, another one drops the old first.
// Returns false only when subscribing to the new path fails.
bool PortalRequest::follow(const QString& path) {
    if (path == m_path) {
        return true;
    }
    if (!m_path.isEmpty()) {
        m_bus->disconnect(kPortalService, m_path, kPortalRequest, QStringLiteral("Response"), this,
                          SLOT(onResponse(uint, QVariantMap)));
    }
    m_path = path;
    return m_path.isEmpty() ||
           m_bus->connect(kPortalService, m_path, kPortalRequest, QStringLiteral("Response"), this,
                          SLOT(onResponse(uint, QVariantMap)));
}

// Stops listening first, so that a late Response cannot use a callback that now belongs to the
// fallback. The local copy keeps the callback independent of this object's life.
void PortalRequest::giveUp(const std::function<void(FilePicker::Answer)>& fallback) {
    follow(QString());
    FilePicker::Answer done = std::move(m_done);
    deleteLater();
    fallback(std::move(done));
}

void PortalRequest::onResponse(uint code, const QVariantMap& results) {
    follow(QString());
    FilePicker::Answer done = std::move(m_done);
    deleteLater();
    // 0: chosen; 1: cancelled by the user; 2: ended otherwise.
    const QStringList uris = results.value(QStringLiteral("uris")).toStringList();
    const QUrl file = uris.isEmpty() ? QUrl() : QUrl(uris.front());
    if (code == 0 && file.isLocalFile()) {
        done(file.toLocalFile());
    } else {
        done(std::nullopt);
    }
}

// The fallback is kept by reference and must outlive the picker. A given address gets a connection
// named after it, apart from the shared session bus.
PortalFilePicker::PortalFilePicker(FilePicker& fallback, std::function<Texts()> texts,
                                   std::function<QString()> parentWindow, const QString& busAddress,
                                   QObject* parent)
    : QObject(parent)
    , m_fallback(fallback)
    , m_texts(std::move(texts))
    , m_parentWindow(std::move(parentWindow))
    , m_bus(std::make_unique<QDBusConnection>(
          busAddress.isEmpty() ? QDBusConnection::sessionBus()
                               : QDBusConnection::connectToBus(
                                     busAddress, QStringLiteral("file-chooser:") + busAddress))) {
    registerPortalTypes();
}

PortalFilePicker::~PortalFilePicker() = default;

void PortalFilePicker::pickOpenFile(const QString& folder, const QStringList& nameFilters,
                                    Answer done) {
    ask(false, folder, nameFilters, QString(), std::move(done));
}

void PortalFilePicker::pickSavePath(const QString& folder, const QString& name, Answer done) {
    ask(true, folder, {}, name, std::move(done));
}

void PortalFilePicker::ask(bool save, const QString& folder, const QStringList& nameFilters,
                           const QString& name, Answer done) {
    // Captures its arguments by value because the call may fail long after ask has returned. The
    // captured this stays valid, since requests are children of the picker.
    const auto fallback = [this, save, folder, nameFilters, name](Answer answer) {
        if (save) {
            m_fallback.pickSavePath(folder, name, std::move(answer));
        } else {
            m_fallback.pickOpenFile(folder, nameFilters, std::move(answer));
        }
    };
    if (!m_bus->isConnected()) {
        fallback(std::move(done));
        return;
    }
    // The request's object path is known before the call, so that no answer comes unheard.
    const QString token = QStringLiteral("lumeri%1").arg(++m_nextToken);
    // The portal builds the path from the caller's unique bus name: ":1.42" becomes "1_42", so the
    // first question listens on /org/freedesktop/portal/desktop/request/1_42/lumeri1.
    const QString sender = m_bus->baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    auto* request = new PortalRequest(*m_bus, std::move(done), this);
    request->follow(kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

    QVariantMap options;
    // Makes the portal use the token in the path already subscribed to.
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    // A path as the portal takes it: bytes ending in a NUL.
    options.insert(QStringLiteral("current_folder"), QByteArray(folder.toUtf8() + '\0'));
    if (save) {
        options.insert(QStringLiteral("current_name"), name);
    } else if (const QList<PortalFilter> filters = portalFilters(nameFilters); !filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
    }
    // Titles and parent window are fetched anew for each question, so they may change during the
    // picker's life.
    const Texts texts = m_texts();
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalChooser,
                                                       save ? QStringLiteral("SaveFile")
                                                            : QStringLiteral("OpenFile"));
    call << m_parentWindow() << (save ? texts.saveTitle : texts.openTitle) << options;
    // The 10 seconds limit only the reply that names the request, not the time the user spends in
    // the dialog. The watcher is the request's child and goes with it.
    auto* pending = new QDBusPendingCallWatcher(m_bus->asyncCall(call, 10000), request);
    connect(pending, &QDBusPendingCallWatcher::finished, request,
            [request, fallback](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                const QDBusMessage reply = watcher->reply();
                // A timeout or a missing service also arrives here, as an error message.
                if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                    request->giveUp(fallback);
                    return;
                }
                // An older portal names its own request object.
                const QString handle = reply.arguments().front().value<QDBusObjectPath>().path();
                if (!handle.isEmpty()) {
                    request->follow(handle);
                }
            });
}

// The id is written in hex without a prefix: 27262979 gives "x11:1a00003".
QString portalParentWindow(const QString& platformName, unsigned long long windowId) {
    if (platformName != QLatin1String("xcb") || windowId == 0) {
        return {};
    }
    return QStringLiteral("x11:") + QString::number(windowId, 16);
}

} // namespace app::platform
