/*
 * Follows the desktop's color scheme over D-Bus and reduces it to a dark flag. The constructor
 * subscribes to changes and then sends an asynchronous read; the signal and the reply both end in
 * apply, which calls the handler only when the flag flips. The reply comes through the event loop,
 * so the flag stays light until then, and a handler set right after construction still hears a
 * first dark answer.
 */
#include "platform/color_scheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace app::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one variant, older ones (Read) in two.
QVariant unwrap(QVariant value) {
    // A number inside two variants takes two rounds to peel, and the third finds a plain value and
    // stops. The bound limits how deep a reply is followed.
    for (int i = 0; i < 3; ++i) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            QDBusVariant inner;
            argument >> inner;
            value = inner.variant();
        } else {
            break;
        }
    }
    return value;
}

} // namespace

ColorSchemeWatcher::ColorSchemeWatcher(const QString& busAddress, QObject* parent)
    : QObject(parent)
    , m_bus(std::make_unique<QDBusConnection>(
          busAddress.isEmpty() ? QDBusConnection::sessionBus()
                               : QDBusConnection::connectToBus(
                                     busAddress, QStringLiteral("color-scheme:") + busAddress))) {
    // Without a bus the watcher stays light and reports that it is not following.
    if (!m_bus->isConnected()) {
        return;
    }
    // Subscribing before the read leaves no gap in which a change could be missed.
    m_following = m_bus->connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"),
                                 this, SLOT(onSettingChanged(QDBusMessage)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // Asked without blocking: a portal that hangs must not hold the window up.
    auto* pending = new QDBusPendingCallWatcher(m_bus->asyncCall(read, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                // An error or a timeout after 5 seconds leaves the flag as it is.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    apply(reply.arguments().front());
                }
            });
}

// Defined here because the header only forward-declares QDBusConnection, and unique_ptr needs the
// full type to delete it.
ColorSchemeWatcher::~ColorSchemeWatcher() = default;

void ColorSchemeWatcher::onSettingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // The arguments are group, key and value; the size is tested first so that the indexing stays
    // in range.
    if (arguments.size() == 3 && arguments[0].toString() == kGroup &&
        arguments[1].toString() == kKey) {
        apply(arguments[2]);
    }
}

void ColorSchemeWatcher::apply(const QVariant& value) {
    // 1: prefers dark; 0 (no preference) and 2 (prefers light) read as light.
    const bool dark = unwrap(value).toUInt() == 1;
    if (dark == m_dark) {
        return;
    }
    // Stored before the call, so prefersDark() already agrees inside the handler.
    m_dark = dark;
    if (m_handler) {
        m_handler(dark);
    }
}

} // namespace app::platform
