#pragma once

// The cross-platform web session of the hosted screens. The desktop shows every hosted page
// through HostedWindowsWebViewSession; this one is made and listened to by the support chat but
// never gets a view here, so a preparation ends in its error state and it never becomes ready.

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace app {

// The type of a picked image by its name's last extension, "application/octet-stream" when it is
// none of the known image kinds.
QString hostedImageMimeType(const QString& fileName);

// A picture the user chose for a page's upload.
struct HostedPickedImageData {
    QString name; // the file name as the dialog gave it
    QString mimeType;
    QByteArray bytes; // the whole file
    bool operator==(const HostedPickedImageData&) const = default;
};

// The dialog for one image file: the picked path, none when cancelled. Start-up sets the
// client's (the desktop's file dialogs); none set, every pick is cancelled.
using HostedImagePathPicker = std::function<QCoro::Task<std::optional<QString>>()>;
void setHostedImagePathPicker(HostedImagePathPicker picker);
QCoro::Task<std::optional<QString>> pickHostedImagePath();

// Picks an image for a page's upload.
class HostedImageFileSelector {
public:
    using PickImageData = std::function<QCoro::Task<std::optional<HostedPickedImageData>>()>;
    explicit HostedImageFileSelector(PickImageData pick = {});

    PickImageData pickImageData;

    // The platform dialog's file with its name, type and content; none when cancelled. Fails
    // when the file cannot be read.
    static QCoro::Task<std::optional<HostedPickedImageData>> pickPlatformImageData();
    static QString mimeTypeForName(const QString& name) { return hostedImageMimeType(name); }
};

class HostedWebViewSession final : public QObject {
    Q_OBJECT

public:
    using Rule = std::function<bool(const QUrl&)>;
    explicit HostedWebViewSession(bool enableImageUploads = false, Rule isAllowedUri = {},
                                  QObject* parent = nullptr);

    // Never fails; a closed session ignores it.
    void prepare(const QUrl& uri, Rule isAllowedUri = {});
    bool isReady() const { return false; }
    const std::optional<QString>& error() const { return m_error; }
    bool enableImageUploads() const { return m_enableImageUploads; }
    HostedImageFileSelector& imagePicker() { return m_imagePicker; }
    bool closed() const { return m_closed; }
    void dispose();

signals:
    void changed();

private:
    bool allows(const QUrl& uri) const;
    void notify();

    HostedImageFileSelector m_imagePicker;
    bool m_enableImageUploads;
    Rule m_isAllowedUri;
    std::optional<QUrl> m_requestedUri;
    std::optional<QString> m_error;
    int m_generation = 0;
    bool m_closed = false;
};

} // namespace app
