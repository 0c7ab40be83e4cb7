#include "kit/scheme_colors.h"

#include "kit/theme.h"
#include "providers/container.h"
#include "providers/qml/qml_container.h"
#include "providers/state/theme_tray.h"

#include <QJSValue>

namespace app::kit {

SchemeColors::SchemeColors(QObject* parent)
    : SchemeColors(qmlContainer(), parent) {}

SchemeColors::SchemeColors(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , m_container(container) {
    connect(&Theme::instance(), &Theme::schemeChanged, this, &SchemeColors::rewatch);
    rewatch();
}

SchemeColors::~SchemeColors() = default;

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
    m_seedValue = seed;
    emit seedChanged();
    if (next != m_seed) {
        m_seed = next;
        rewatch();
    }
}

void SchemeColors::rewatch() {
    const ColorSchemeRequest request{
        Theme::instance().dark() ? Brightness::dark : Brightness::light, m_seed, true};
    m_watch = m_container.listen(
        genColorSchemeProvider(request),
        [this](const ColorScheme&, const ColorScheme& next) { setScheme(next); });
    setScheme(m_container.read(genColorSchemeProvider(request)));
}

void SchemeColors::setScheme(const ColorScheme& scheme) {
    if (scheme == m_scheme) {
        return;
    }
    m_scheme = scheme;
    emit schemeChanged();
}

} // namespace app::kit
