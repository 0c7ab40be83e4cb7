/*
 * Gives QML the picture and backdrop shape for a kind named by text. Each getter resolves the name
 * through specOf to a row of one constant table; svg() then takes the file's text from a cache and
 * puts the current scheme's colours in. The cache holds the text as read, so a change of scheme
 * needs no second read, only another call.
 */
#include "kit/illustration.h"

#include "kit/theme.h"

#include <QFile>
#include <QHash>

#include <array>
#include <numbers>

namespace app::kit {

namespace {

QString hexOf(uint32_t argb) {
    // The mask drops the alpha byte and the padding keeps leading zeros: 0xFF00AB12 becomes
    // "#00ab12".
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

// The rows stand in the order of EmptyKind, whose value is the index in illustrationSpec; a kind
// added or moved in one must be in the other too.
constexpr std::array<IllustrationSpec, 7> kIllustrations{{
    {":/assets/images/empty/log.svg", true, {5, 0.8, 0.7, 0.1, 0, 0.5}},
    {":/assets/images/empty/proxy.svg", false, {12, 0.8, 0.5, 0.4, 0, 0.6}},
    {":/assets/images/empty/data.svg", false, {3, 1.0, 0.3, 0.5, 0, 0.2}},
    {":/assets/images/empty/profile.svg", false, {8, 0.6, 1.0, 0.0, 0, 1.0}},
    {":/assets/images/empty/script.svg", false, {3, 0.6, 0.6, 0.2, 0, 0.1}},
    {":/assets/images/empty/rule.svg", false, {7, 0.3, 0.9, 0.1, 0, 0.0}},
    {":/assets/images/empty/connection.svg", false, {4, 0.1, 1.0, 0.0, std::numbers::pi / 4, 1.0}},
}};

const IllustrationSpec* specOf(const QString& kind) {
    static const QHash<QString, EmptyKind> kinds{
        {QStringLiteral("log"), EmptyKind::log},
        {QStringLiteral("proxy"), EmptyKind::proxy},
        {QStringLiteral("data"), EmptyKind::data},
        {QStringLiteral("profile"), EmptyKind::profile},
        {QStringLiteral("script"), EmptyKind::script},
        {QStringLiteral("rule"), EmptyKind::rule},
        {QStringLiteral("connection"), EmptyKind::connection}};
    const auto it = kinds.constFind(kind);
    // The pointer leads into the constant table, so it stays valid and nobody frees it.
    return it == kinds.constEnd() ? nullptr : &illustrationSpec(*it);
}

// The assets, read once; they never change while the client runs.
const QString& assetText(const char* path) {
    // A file that cannot be opened is kept as an empty text and not tried again. The returned
    // reference points into the hash, where a later insertion may move it, so use it before the
    // next call.
    static QHash<QString, QString> cache;
    const QString key = QString::fromLatin1(path);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFile file(key);
        it = cache.insert(key, file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                              : QString());
    }
    return *it;
}

} // namespace

// The text comes by value, so the cached one keeps its four fixed colours for the next scheme.
QString recolorSvg(QString svg, const ColorScheme& scheme) {
    svg.replace(QStringLiteral("#E8DEF8"), hexOf(scheme.secondaryContainer));
    svg.replace(QStringLiteral("#6750A4"), hexOf(scheme.primary));
    svg.replace(QStringLiteral("#FDF7FF"), hexOf(scheme.surface));
    svg.replace(QStringLiteral("#C4C7C5"), hexOf(scheme.outlineVariant));
    return svg;
}

const IllustrationSpec& illustrationSpec(EmptyKind kind) {
    return kIllustrations[size_t(kind)];
}

QString Illustrations::svg(const QString& kind) {
    const IllustrationSpec* spec = specOf(kind);
    if (!spec) {
        return {};
    }
    const QString& text = assetText(spec->asset);
    return text.isEmpty() ? QString() : recolorSvg(text, Theme::instance().scheme());
}

// One getter for each star field. The fallbacks for an unknown kind repeat the defaults of
// StarSpec; keep the two alike.
#define APP_KIT_STAR_FIELD(name, field, fallback)                                                  \
    double Illustrations::name(const QString& kind) {                                              \
        const IllustrationSpec* spec = specOf(kind);                                               \
        return spec ? spec->star.field : fallback;                                                 \
    }
APP_KIT_STAR_FIELD(points, points, 5)
APP_KIT_STAR_FIELD(innerRadiusRatio, innerRadiusRatio, 0.4)
APP_KIT_STAR_FIELD(pointRounding, pointRounding, 0)
APP_KIT_STAR_FIELD(valleyRounding, valleyRounding, 0)
APP_KIT_STAR_FIELD(rotation, rotation, 0)
APP_KIT_STAR_FIELD(squash, squash, 0)
#undef APP_KIT_STAR_FIELD

bool Illustrations::primaryBackdrop(const QString& kind) {
    const IllustrationSpec* spec = specOf(kind);
    return spec && spec->primaryContainer;
}

} // namespace app::kit
