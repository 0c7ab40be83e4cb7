#pragma once

// A picture from a local file, from bytes or from an empty-state illustration, drawn as SVG or as
// a raster image, fitted into the item with its aspect ratio kept. status tells whether it could
// be drawn, so that the caller can show its fallback.

#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

namespace app::kit {

class Picture : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A local file path (or a ":/" resource).
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY sourceChanged)
    // Bytes of an image, used when no file is set.
    Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY sourceChanged)
    // Read the file or bytes as SVG rather than as a raster image.
    Q_PROPERTY(bool svg READ svg WRITE setSvg NOTIFY sourceChanged)
    // An empty-state illustration ("log", "proxy" …), recoloured to the theme; used when set.
    Q_PROPERTY(QString illustration READ illustration WRITE setIllustration NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum Status { Null, Ready, Error };
    Q_ENUM(Status)

    explicit Picture(QQuickItem* parent = nullptr);
    ~Picture() override;

    void paint(QPainter* painter) override;

    QString file() const { return m_file; }
    void setFile(const QString& file);
    QByteArray bytes() const { return m_bytes; }
    void setBytes(const QByteArray& bytes);
    bool svg() const { return m_svg; }
    void setSvg(bool svg);
    QString illustration() const { return m_illustration; }
    void setIllustration(const QString& kind);
    Status status() const { return m_status; }

signals:
    void sourceChanged();
    void statusChanged();

private:
    void reload();

    QString m_file;
    QByteArray m_bytes;
    bool m_svg = false;
    QString m_illustration;
    Status m_status = Null;
    std::unique_ptr<QSvgRenderer> m_renderer;
    QImage m_image;
};

} // namespace app::kit
