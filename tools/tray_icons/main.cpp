// Draws the three tray icons of the client (stopped, running, running with TUN) into the
// folder given, so that the build carries them without binary files in the repository.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QImage drawIcon(QColor tile, bool badge) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tilePath;
    tilePath.addRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    p.fillPath(tilePath, tile);
    // A power sign: an open ring and its stem.
    QPen pen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(QRectF(17, 18, 30, 30), 125 * 16, -250 * 16);
    p.drawLine(QPointF(32, 13), QPointF(32, 31));
    if (badge) {
        p.setPen(QPen(Qt::white, 3));
        p.setBrush(QColor(0xf5, 0x9e, 0x0b));
        p.drawEllipse(QPointF(50, 50), 10, 10);
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tray_icons <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "tray_icons: cannot create %s\n", argv[1]);
        return 1;
    }
    const bool ok =
        drawIcon(QColor(0x7a, 0x7f, 0x87), false)
            .save(out.filePath(QStringLiteral("status_1.png"))) &&
        drawIcon(QColor(0x16, 0xa3, 0x4a), false)
            .save(out.filePath(QStringLiteral("status_2.png"))) &&
        drawIcon(QColor(0x16, 0xa3, 0x4a), true).save(out.filePath(QStringLiteral("status_3.png")));
    if (!ok) {
        std::fprintf(stderr, "tray_icons: cannot write the icons\n");
        return 1;
    }
    return 0;
}
