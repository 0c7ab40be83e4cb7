#include "kit/emoji.h"

#include "kit/type_scale.h"

#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>

namespace app::kit {

namespace {

// One pictograph with its presentation selector or skin tone, and the tag sequence of a
// subdivision flag.
#define APP_EMOJI_ELEMENT                                                                          \
    R"((?:\p{Extended_Pictographic}(?:\x{FE0F}|\p{Emoji_Modifier})?(?:[\x{E0020}-\x{E007E}]+\x{E007F})?))"

const QRegularExpression& emojiPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"([#*0-9]\x{FE0F}?\x{20E3})"
                       R"(|\p{Regional_Indicator}{2})"
                       R"(|)" APP_EMOJI_ELEMENT R"((?:\x{200D})" APP_EMOJI_ELEMENT R"()*)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

#undef APP_EMOJI_ELEMENT

// Qt gives the digit of a keycap written with the presentation selector to the text font, so the
// emoji font never sees the sequence; without the selector it draws the one keycap picture.
QString shapedEmoji(const QString& sequence) {
    if (sequence.size() == 3 && sequence.at(1) == QChar(0xFE0F) &&
        sequence.at(2) == QChar(0x20E3)) {
        return QString(sequence.at(0)) + QChar(0x20E3);
    }
    return sequence;
}

QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

// Whether the spans fit width: on one line unwrapped, or wrapped at words (else anywhere) into at
// most `lines` lines; emoji in their family.
bool spansFit(const std::vector<TextSpan>& spans, const QFont& font, const QString& family,
              double width, int lines) {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan& span : spans) {
        if (span.emoji) {
            QTextCharFormat format;
            format.setFontFamilies(QStringList{family});
            const QString shaped = shapedEmoji(span.text);
            formats.append({int(text.size()), int(shaped.size()), format});
            text += shaped;
            continue;
        }
        text += span.text;
    }
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(lines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    bool fits = true;
    int made = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (++made > lines) {
            fits = false;
            break;
        }
        line.setLineWidth(lines > 1 ? width : 1e9);
        if (lines == 1) {
            fits = line.naturalTextWidth() <= width + 1e-6;
        }
    }
    layout.endLayout();
    return fits;
}

} // namespace

std::vector<TextSpan> splitEmoji(const QString& text) {
    std::vector<TextSpan> spans;
    qsizetype at = 0;
    QRegularExpressionMatchIterator it = emojiPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at) {
            spans.push_back({text.mid(at, match.capturedStart() - at), false});
        }
        spans.push_back({match.captured(), true});
        at = match.capturedEnd();
    }
    if (at < text.size()) {
        spans.push_back({text.mid(at), false});
    }
    return spans;
}

QString emojiMarkup(const std::vector<TextSpan>& spans, const QString& emojiFamily) {
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const TextSpan& span : spans) {
        if (span.emoji) {
            out += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                       .arg(emojiFamily, escaped(shapedEmoji(span.text)));
        } else {
            out += escaped(span.text);
        }
    }
    return out + QStringLiteral("</span>");
}

QString elideEmojiText(const QString& text, const QFont& font, const QString& emojiFamily,
                       double width, int lines) {
    lines = std::max(1, lines);
    std::vector<TextSpan> spans = splitEmoji(text);
    if (spansFit(spans, font, emojiFamily, width, lines)) {
        return text;
    }
    // The cut points: after each emoji sequence and after each character of the plain runs.
    std::vector<std::pair<size_t, qsizetype>> cuts; // span index, characters kept in it
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].emoji) {
            cuts.push_back({i, spans[i].text.size()});
            continue;
        }
        for (qsizetype n = 1; n <= spans[i].text.size(); ++n) {
            if (n < spans[i].text.size() && spans[i].text.at(n).isLowSurrogate()) {
                continue;
            }
            cuts.push_back({i, n});
        }
    }
    const QString ellipsis(QChar(0x2026));
    auto prefix = [&](size_t cut) {
        std::vector<TextSpan> kept(spans.begin(), spans.begin() + cuts[cut].first);
        kept.push_back(
            {spans[cuts[cut].first].text.left(cuts[cut].second), spans[cuts[cut].first].emoji});
        kept.push_back({ellipsis, false});
        return kept;
    };
    // The widest prefix that fits, found by bisection over the cut points.
    qsizetype lo = 0;
    qsizetype hi = qsizetype(cuts.size()) - 1;
    qsizetype best = -1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (spansFit(prefix(size_t(mid)), font, emojiFamily, width, lines)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best < 0) {
        return ellipsis;
    }
    QString out;
    for (const TextSpan& span : prefix(size_t(best))) {
        out += span.text;
    }
    return out;
}

bool EmojiSpans::hasEmoji(const QString& text) {
    return emojiPattern().match(text).hasMatch();
}

QString EmojiSpans::markup(const QString& text) {
    return emojiMarkup(splitEmoji(text), kEmojiFamily);
}

QString EmojiSpans::elide(const QString& text, const QFont& font, double width, int lines) {
    return elideEmojiText(text, font, kEmojiFamily, width, lines);
}

} // namespace app::kit
