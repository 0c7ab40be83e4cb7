/*
 * Turns a seed into a colour scheme and keeps it current. A new seed, a theme change and the
 * source's own signal all lead to update(), which obtains the scheme and hands it to setScheme(),
 * where an equal one is dropped without a signal.
 */
#include "kit/scheme_colors.h"

#include "common/base/service_slot.h"
#include "kit/theme.h"
#include "models/config.h"
#include "theme/dynamic_scheme.h"

#include <QJSValue>

namespace app::kit {

namespace {

ServiceSlot<std::shared_ptr<SchemeSource>> schemeSourceSlot("scheme source");

} // namespace

void setSchemeSource(std::shared_ptr<SchemeSource> source) {
    schemeSourceSlot.install(std::move(source));
}

SchemeColors::SchemeColors(QObject* parent)
    : QObject(parent)
    , m_source(schemeSourceSlot.get()) {
    connect(&Theme::instance(), &Theme::schemeChanged, this, &SchemeColors::update);
    if (m_source) {
        connect(m_source.get(), &SchemeSource::schemesChanged, this, &SchemeColors::update);
    }
    update();
}

SchemeColors::~SchemeColors() = default;

// A script value is unwrapped first; null, undefined or anything that gives no valid colour counts
// as no seed.
void SchemeColors::setSeed(const QVariant& seed) {
    QVariant value = seed;
    if (value.userType() == qMetaTypeId<QJSValue>()) {
        value = value.value<QJSValue>().toVariant();
    }
    std::optional<uint32_t> next;
    if (value.isValid() && !value.isNull()) {
        const QColor color = value.value<QColor>();
        if (color.isValid()) {
            // Schemes are generated from opaque seeds.
            next = color.rgba() | 0xFF000000u;
        }
    }
    // The value is kept as given for the getter, but the scheme is redone only when the normalised
    // seed differs: "#80FF0000" and "#FF0000" both become 0xFFFF0000.
    m_seedValue = seed;
    emit seedChanged();
    if (next != m_seed) {
        m_seed = next;
        update();
    }
}

void SchemeColors::update() {
    const Brightness brightness = Theme::instance().dark() ? Brightness::dark : Brightness::light;
    setScheme(m_source ? m_source->scheme(brightness, m_seed)
                       : generateColorScheme(m_seed.value_or(uint32_t(kDefaultPrimaryColor)),
                                             ThemeProps{}.schemeVariant, brightness));
}

void SchemeColors::setScheme(const ColorScheme& scheme) {
    if (scheme == m_scheme) {
        return;
    }
    m_scheme = scheme;
    emit schemeChanged();
}

} // namespace app::kit
