#pragma once

// The empty-state pictures: SVG files drawn in four fixed colours that are replaced by roles of
// the current scheme, each on a star-shaped backdrop.

#include "theme/color_scheme.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace app::kit {

// Replaces, in this order and case-sensitively, "#E8DEF8" with secondaryContainer, "#6750A4" with
// primary, "#FDF7FF" with surface and "#C4C7C5" with outlineVariant, each written "#rrggbb" in
// lower case, so that no inserted colour is matched by a later replacement.
QString recolorSvg(QString svg, const ColorScheme& scheme);

struct StarSpec {
    double points = 5;
    double innerRadiusRatio = 0.4;
    double pointRounding = 0;
    double valleyRounding = 0;
    double rotation = 0; // radians, clockwise
    double squash = 0;   // 0: a regular star in the shorter side; 1: stretched to the box
};

enum class EmptyKind { log, proxy, data, profile, script, rule, connection };

struct IllustrationSpec {
    const char* asset;     // ":/assets/images/empty/log.svg"
    bool primaryContainer; // the backdrop's role; secondaryContainer otherwise
    StarSpec star;
};
const IllustrationSpec& illustrationSpec(EmptyKind kind);

// The illustrations for QML: the recoloured SVG text of a kind in the current scheme.
class Illustrations final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // kind: "log", "proxy", "data", "profile", "script", "rule" or "connection". Empty when the
    // asset cannot be read; the caller then shows the error icon.
    Q_INVOKABLE static QString svg(const QString& kind);
    Q_INVOKABLE static bool primaryBackdrop(const QString& kind);
    Q_INVOKABLE static double points(const QString& kind);
    Q_INVOKABLE static double innerRadiusRatio(const QString& kind);
    Q_INVOKABLE static double pointRounding(const QString& kind);
    Q_INVOKABLE static double valleyRounding(const QString& kind);
    Q_INVOKABLE static double rotation(const QString& kind);
    Q_INVOKABLE static double squash(const QString& kind);
};

} // namespace app::kit
