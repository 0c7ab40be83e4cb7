#pragma once

// The group icon page: the icon addresses used before that contain the typed text, newest first,
// and a preview of the typed address from the download cache. Both follow the text 600 ms after
// the last key; one preview download at a time.

#include "providers/container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace app::profiles {

class IconEditState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The first text; the page's records and preview follow it at once.
    Q_PROPERTY(QString initialText READ text WRITE setInitialText NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QStringList records READ records NOTIFY recordsChanged)
    // The previewed file, "" while there is none.
    Q_PROPERTY(QString previewFile READ previewFile NOTIFY previewChanged)
    // Drawn as an SVG picture: the text ends with ".svg" (case-sensitive).
    Q_PROPERTY(bool previewSvg READ previewSvg NOTIFY previewChanged)

public:
    explicit IconEditState(QObject* parent = nullptr);
    IconEditState(ProviderContainer& container, QObject* parent = nullptr);
    ~IconEditState() override;

    QString text() const { return m_text; }
    void setInitialText(const QString& text);
    QStringList records() const { return m_records; }
    QString previewFile() const { return m_previewFile; }
    bool previewSvg() const;

    // A keystroke: the refresh waits for 600 ms without another.
    Q_INVOKABLE void setText(const QString& text);
    // The records and the preview for the text now.
    Q_INVOKABLE void refresh();

signals:
    void textChanged();
    void recordsChanged();
    void previewChanged();

private:
    void setPreview(const QString& file);

    ProviderContainer& m_container;
    QString m_text;
    QStringList m_records;
    QString m_previewFile;
    QString m_previewText;
    // A newer refresh makes the answers of an older one stale.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace app::profiles
