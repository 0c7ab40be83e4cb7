#pragma once

// The icon of a proxy group or rule target from the icon text a user or a profile gives: nothing,
// inline base64 image data, or the address of an image or SVG file that is downloaded once, kept
// in the file cache and recorded among the icon records.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace app {
class FileCache;
}

namespace app::kit {

struct TargetIconChoice {
    enum Kind { fallback, bytes, address };
    Kind kind = fallback;
    QByteArray data; // bytes
    QString url;     // address
};

// Inline data counts as none above this size (then the text is taken as an address).
constexpr qsizetype kMaxInlineIconBytes = qsizetype(1) << 20;

// Empty text: the fallback. Base64 data after "base64," that decodes, up to 1 MiB: those bytes.
// Anything else is an address; only http and https addresses are loaded, others give the
// fallback.
TargetIconChoice chooseTargetIcon(const QString& text);

// What the icons need of the running client: the process-wide file cache and the icon records'
// writer. The composition root installs the implementation; a program without one (a gallery, a
// test that draws no address) shows the fallback for every address.
class TargetIconServices {
public:
    virtual ~TargetIconServices() = default;
    virtual FileCache& cache() = 0;
    // Records an address whose icon has just been downloaded for the first time.
    virtual void record(const QString& url) = 0;
};
void setTargetIconServices(std::shared_ptr<TargetIconServices> services);
// The file cache of the installed services, or null.
FileCache* targetIconCache();

// Follows the file cache's files for an address: the cached copy first, then a fresh download
// when there was none or it expired. `file` is empty while there is none.
class ImageCacheSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    // Whether the address names an SVG file (".svg", case-sensitive).
    Q_PROPERTY(bool svg READ svg NOTIFY urlChanged)

public:
    explicit ImageCacheSource(QObject* parent = nullptr);
    ~ImageCacheSource() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString file() const { return m_file; }
    bool svg() const;

signals:
    void urlChanged();
    void fileChanged();

private:
    void setFile(const QString& file);
    void follow();

    QString m_url;
    QString m_file;
    // Each address change starts a new subscription; files of an older one are ignored.
    quint64 m_generation = 0;
};

// The choice for QML.
class TargetIcons final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "fallback", "bytes" or "address".
    Q_INVOKABLE static QString kind(const QString& text);
    Q_INVOKABLE static QByteArray bytes(const QString& text);
    Q_INVOKABLE static QString address(const QString& text);
};

} // namespace app::kit
