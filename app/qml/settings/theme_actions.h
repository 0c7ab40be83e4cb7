#pragma once

// The theme page's commands and figures for QML: the colour grid's geometry, the text scale's
// percentage, and the colour list's additions, deletions and reset, each one update of the theme
// settings (theme_rules.h has the rules).

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace app::settings {

class ThemeActions final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static int gridColumns(double width);
    Q_INVOKABLE static double tileSize(double width);
    Q_INVOKABLE static QString percent(double scale);
    // A stored ARGB value as a colour.
    Q_INVOKABLE static QColor colorOf(qint64 argb) { return QColor::fromRgba(quint32(argb)); }
    // The variants' names in the order the variant dialog offers them.
    Q_INVOKABLE static QStringList schemeVariants();
    // Seed, colour list (in order) and variant at their defaults.
    Q_INVOKABLE static bool colorsAtDefaults();
    // Appends the colour; false, showing that it exists, when it is listed already.
    Q_INVOKABLE static bool addColor(const QColor& color);
    Q_INVOKABLE static void deleteColor(qint64 argb);
    Q_INVOKABLE static void resetColors();
};

} // namespace app::settings
