/*
 * Decodes the picture as soon as a source property changes and paints from the decoded result.
 * Each setter stores its value, signals and calls reload(), which picks one source, fills either
 * m_renderer or m_image, and derives the implicit size and status. paint() reads only those two
 * members, of which one at most is filled.
 */
#include "kit/picture.h"

#include "kit/illustration.h"
#include "kit/theme.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace app::kit {

Picture::Picture(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Only illustrations are recoloured to the theme, so files and bytes need no second decoding
    // here.
    connect(&Theme::instance(), &Theme::schemeChanged, this, [this] {
        if (!m_illustration.isEmpty()) {
            reload();
        }
    });
}

// Defined where QSvgRenderer is a complete type: unique_ptr's deleter needs it, and the header
// only declares the class.
Picture::~Picture() = default;

void Picture::setFile(const QString& file) {
    if (file == m_file) {
        return;
    }
    m_file = file;
    emit sourceChanged();
    reload();
}

void Picture::setBytes(const QByteArray& bytes) {
    if (bytes == m_bytes) {
        return;
    }
    m_bytes = bytes;
    emit sourceChanged();
    reload();
}

void Picture::setSvg(bool svg) {
    if (svg == m_svg) {
        return;
    }
    m_svg = svg;
    emit sourceChanged();
    reload();
}

void Picture::setIllustration(const QString& kind) {
    if (kind == m_illustration) {
        return;
    }
    m_illustration = kind;
    emit sourceChanged();
    reload();
}

// The first source that is set wins, in the order illustration, file, bytes, even when it fails:
// an unreadable file gives Error and does not fall back to the bytes.
void Picture::reload() {
    // Dropping both first means a failed load leaves nothing of the previous picture to paint.
    m_renderer.reset();
    m_image = QImage();
    QByteArray content;
    bool svg = m_svg;
    bool given = true;
    if (!m_illustration.isEmpty()) {
        content = Illustrations::svg(m_illustration).toUtf8();
        svg = true;
    } else if (!m_file.isEmpty()) {
        QFile file(m_file);
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
        }
    } else if (!m_bytes.isEmpty()) {
        content = m_bytes;
    } else {
        given = false;
    }
    QSizeF natural;
    if (!content.isEmpty() && svg) {
        auto renderer = std::make_unique<QSvgRenderer>(content);
        if (renderer->isValid()) {
            natural = renderer->defaultSize();
            m_renderer = std::move(renderer);
        }
    } else if (!content.isEmpty()) {
        m_image = QImage::fromData(content);
        natural = m_image.size();
    }
    const Status status = !given ? Null : (m_renderer || !m_image.isNull()) ? Ready : Error;
    setImplicitSize(natural.width(), natural.height());
    if (status != m_status) {
        m_status = status;
        emit statusChanged();
    }
    // Needed even when the status stays Ready, as one picture may have replaced another.
    update();
}

void Picture::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), height());
    QSizeF natural;
    if (m_renderer) {
        natural = m_renderer->defaultSize();
    } else if (!m_image.isNull()) {
        natural = m_image.size();
    } else {
        return;
    }
    if (natural.isEmpty()) {
        natural = box.size();
    }
    // A 200x100 picture in a 300x300 item is fitted to 300x150 and drawn at (0, 75), centred.
    const QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_renderer) {
        m_renderer->render(painter, target);
    } else {
        painter->drawImage(target, m_image);
    }
}

} // namespace app::kit
