#pragma once

// The colour scheme a seed colour would give: what the theme screen's colour tiles and palette
// preview show. The scheme is the one the application would generate for that seed, at the
// current theme's brightness and with the configured scheme variant (the configured seed itself
// passed over); it follows changes of either. No seed: the system's colour.

#include "models/state.h"
#include "theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace app::kit {

// The schemes the running client generates: its configured variant and the system's colour live
// there. The composition root installs it; a program without one (a gallery, a test) gets the
// default variant's schemes, seeded with the default colour when there is no seed.
class SchemeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual ColorScheme scheme(Brightness brightness, std::optional<uint32_t> seed) = 0;

signals:
    // Any scheme it gives may differ now (the variant changed).
    void schemesChanged();
};
void setSchemeSource(std::shared_ptr<SchemeSource> source);

class SchemeColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A colour, or null/undefined for the system's colour.
    Q_PROPERTY(QVariant seed READ seed WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondary READ onSecondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiary READ tertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiary READ onTertiary NOTIFY schemeChanged)
    Q_PROPERTY(QColor error READ error NOTIFY schemeChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY schemeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSurface READ onSurface NOTIFY schemeChanged)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onSecondaryContainer READ onSecondaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer NOTIFY schemeChanged)
    Q_PROPERTY(QColor inversePrimary READ inversePrimary NOTIFY schemeChanged)

public:
    explicit SchemeColors(QObject* parent = nullptr);
    ~SchemeColors() override;

    QVariant seed() const { return m_seedValue; }
    void setSeed(const QVariant& seed);
    const ColorScheme& scheme() const { return m_scheme; }

    QColor primary() const { return QColor::fromRgba(m_scheme.primary); }
    QColor onPrimary() const { return QColor::fromRgba(m_scheme.onPrimary); }
    QColor secondary() const { return QColor::fromRgba(m_scheme.secondary); }
    QColor onSecondary() const { return QColor::fromRgba(m_scheme.onSecondary); }
    QColor tertiary() const { return QColor::fromRgba(m_scheme.tertiary); }
    QColor onTertiary() const { return QColor::fromRgba(m_scheme.onTertiary); }
    QColor error() const { return QColor::fromRgba(m_scheme.error); }
    QColor onError() const { return QColor::fromRgba(m_scheme.onError); }
    QColor surface() const { return QColor::fromRgba(m_scheme.surface); }
    QColor onSurface() const { return QColor::fromRgba(m_scheme.onSurface); }
    QColor primaryContainer() const { return QColor::fromRgba(m_scheme.primaryContainer); }
    QColor onPrimaryContainer() const { return QColor::fromRgba(m_scheme.onPrimaryContainer); }
    QColor secondaryContainer() const { return QColor::fromRgba(m_scheme.secondaryContainer); }
    QColor onSecondaryContainer() const { return QColor::fromRgba(m_scheme.onSecondaryContainer); }
    QColor tertiaryContainer() const { return QColor::fromRgba(m_scheme.tertiaryContainer); }
    QColor onTertiaryContainer() const { return QColor::fromRgba(m_scheme.onTertiaryContainer); }
    QColor inversePrimary() const { return QColor::fromRgba(m_scheme.inversePrimary); }

signals:
    void seedChanged();
    void schemeChanged();

private:
    void update();
    void setScheme(const ColorScheme& scheme);

    // The source this tile started with stays its source, whatever is installed meanwhile.
    std::shared_ptr<SchemeSource> m_source;
    QVariant m_seedValue;
    std::optional<uint32_t> m_seed;
    ColorScheme m_scheme;
};

} // namespace app::kit
