#pragma once

// Text metrics without building a screen: one-line heights of six styles, cached, and the size
// and overflow of a text. Row extents of long lists come from here, so the heights must not be
// laid out more than once per style and instance. The theme makes a new instance whenever the
// text scale changes; callers read Theme.measure each time rather than keep one.

#include "kit/type_scale.h"

#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace app::kit {

class Measure final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read Theme.measure")
    Q_PROPERTY(double textScale READ textScale CONSTANT)
    Q_PROPERTY(double bodySmallHeight READ bodySmallHeight CONSTANT)
    Q_PROPERTY(double bodyMediumHeight READ bodyMediumHeight CONSTANT)
    Q_PROPERTY(double bodyLargeHeight READ bodyLargeHeight CONSTANT)
    Q_PROPERTY(double labelSmallHeight READ labelSmallHeight CONSTANT)
    Q_PROPERTY(double titleSmallHeight READ titleSmallHeight CONSTANT)
    Q_PROPERTY(double titleMediumHeight READ titleMediumHeight CONSTANT)

public:
    explicit Measure(double textScale, QObject* parent = nullptr);

    double textScale() const { return m_textScale; }

    // The size of the text laid out on one line, without a width bound.
    Q_INVOKABLE QSizeF computeTextSize(const QString& text, const QFont& font) const;
    // Whether laying the text out at maxWidth cuts it: more lines than maxLines, or a line wider
    // than maxWidth. maxLines 0 means no limit: the text then stays on one line, as an elided
    // text does.
    Q_INVOKABLE bool computeTextIsOverflow(const QString& text, const QFont& font, int maxLines,
                                           double maxWidth) const;

    double bodySmallHeight() const { return height(TextStyle::bodySmall); }
    double bodyMediumHeight() const { return height(TextStyle::bodyMedium); }
    double bodyLargeHeight() const { return height(TextStyle::bodyLarge); }
    double labelSmallHeight() const { return height(TextStyle::labelSmall); }
    double titleSmallHeight() const { return height(TextStyle::titleSmall); }
    double titleMediumHeight() const { return height(TextStyle::titleMedium); }
    // The one-line height of any style of the type scale, cached like the six above.
    double height(TextStyle style) const;

    // How many layouts this instance has run; tests read it.
    int layoutCount() const { return m_layouts; }

private:
    double m_textScale;
    mutable std::array<std::optional<double>, kTextStyleCount> m_heights;
    mutable int m_layouts = 0;
};

} // namespace app::kit
