/*
 * Turns HTML-like or JSON-wrapped panel text into plain text, either as one shortened line or as a
 * list of feature items. Small scanners over UTF-16 units find tags, blocks, attributes and
 * entities by position, and the replacing passes copy the stretches between matches.
 * sanitizeHostedContent first tries the text as JSON, then decodes entities, drops script and
 * style blocks, turns tags into spaces, collapses white space and cuts the length.
 * parseHostedPlanFeatures drops the same blocks, picks the marked ul lists and cleans each li on
 * its own. The order of the passes matters and differs between the two.
 */
#include "hosted/panel/hosted_content.h"

#include <vector>

namespace app {

namespace {

// The white space that "\s" stands for in the patterns quoted below. It goes beyond ASCII, so
// no-break, ideographic and zero-width no-break spaces count too.
bool isSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Trimming also removes U+0085 (next line), which isSpace leaves out. Inside a text that character
// therefore survives collapseSpaces, while at either end it is cut.
bool isTrimSpace(char16_t c) {
    return isSpace(c) || c == 0x85;
}

// ASCII only, as the "\b" of the patterns needs it: a tag or attribute name ends where the next
// character is not one of these.
bool isWordChar(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char16_t lowerAscii(char16_t c) {
    return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
}

// Whether text has the lower-case ASCII word at pos, ignoring the letter case.
bool hasAt(QStringView text, qsizetype pos, QLatin1StringView word) {
    if (pos < 0 || pos + word.size() > text.size()) {
        return false;
    }
    // The word must already be lower case, since only the text side is folded.
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (lowerAscii(text[pos + i].unicode()) != char16_t(word[i].unicode())) {
            return false;
        }
    }
    return true;
}

// Returns pos itself when no space is there, and the text's size when spaces run to the end, so
// callers check the bound before reading.
qsizetype skipSpaces(QStringView text, qsizetype pos) {
    while (pos < text.size() && isSpace(text[pos].unicode())) {
        ++pos;
    }
    return pos;
}

QString trimmed(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimSpace(text[begin].unicode())) {
        ++begin;
    }
    while (end > begin && isTrimSpace(text[end - 1].unicode())) {
        --end;
    }
    return text.mid(begin, end - begin).toString();
}

// The end of the first "</tag\s*>" at or after from, or -1.
qsizetype findClose(QStringView text, qsizetype from, QLatin1StringView tag) {
    // A candidate that fails only moves the search on: for the tag "li", "</link>" matches the
    // name but has "n" where ">" must follow, so the scan goes on to the next "</".
    for (qsizetype p = text.indexOf(u"</", from); p >= 0; p = text.indexOf(u"</", p + 1)) {
        if (hasAt(text, p + 2, tag)) {
            const qsizetype q = skipSpaces(text, p + 2 + tag.size());
            if (q < text.size() && text[q] == QLatin1Char('>')) {
                return q + 1;
            }
        }
    }
    return -1;
}

// One match of "<tag\b([^>]*)>(.*?)</tag\s*>" (letter case ignored, "." matching line breaks).
struct Block {
    qsizetype start;
    qsizetype attrStart;
    qsizetype attrEnd; // the ">" of the opening tag
    qsizetype innerEnd;
    qsizetype end;
};

// The first block at or after from; none when there is no further block anywhere, because a
// later opening tag could only find the same or fewer ">" and closing tags after it.
std::optional<Block> findBlock(QStringView text, qsizetype from, QLatin1StringView tag) {
    for (qsizetype p = text.indexOf(QLatin1Char('<'), from); p >= 0;
         p = text.indexOf(QLatin1Char('<'), p + 1)) {
        if (!hasAt(text, p + 1, tag)) {
            continue;
        }
        const qsizetype k = p + 1 + tag.size();
        // The name must end here, so that a search for "ul" does not accept "<ultra>".
        if (k < text.size() && isWordChar(text[k].unicode())) {
            continue;
        }
        const qsizetype gt = text.indexOf(QLatin1Char('>'), k);
        if (gt < 0) {
            return std::nullopt;
        }
        // The first closing tag ends the block, so blocks of the same tag are not paired by
        // nesting.
        const qsizetype end = findClose(text, gt + 1, tag);
        if (end < 0) {
            return std::nullopt;
        }
        // Only the name and white space lie between the closing tag's "</" and its ">", so the
        // nearest "</" before end is the one findClose matched.
        const qsizetype closeStart = text.lastIndexOf(u"</", end - 1);
        return Block{p, k, gt, closeStart, end};
    }
    return std::nullopt;
}

// Copies the text between the blocks and puts the replacement where each block stood. An opening
// tag without a closing one is no block and stays for the later passes.
QString replaceBlocks(const QString& text, QLatin1StringView tag, QStringView replacement) {
    QString out;
    qsizetype at = 0;
    while (auto block = findBlock(text, at, tag)) {
        out += QStringView(text).mid(at, block->start - at);
        out += replacement;
        at = block->end;
    }
    // A block's end is greater than 0, so 0 here means that nothing matched and the text can be
    // returned as it is.
    if (at == 0) {
        return text;
    }
    out += QStringView(text).mid(at);
    return out;
}

// "<br\s*/?>" by a space.
QString replaceBreaks(const QString& text) {
    QString out;
    qsizetype at = 0;
    for (qsizetype p = text.indexOf(QLatin1Char('<')); p >= 0;
         p = text.indexOf(QLatin1Char('<'), p + 1)) {
        if (p < at || !hasAt(text, p + 1, QLatin1StringView("br"))) {
            continue;
        }
        // Only "<br>", "<br/>" and forms with spaces match. A break with attributes is left for
        // replaceTags, which puts a space there as well.
        qsizetype q = skipSpaces(text, p + 3);
        if (q < text.size() && text[q] == QLatin1Char('/')) {
            ++q;
        }
        if (q < text.size() && text[q] == QLatin1Char('>')) {
            out += QStringView(text).mid(at, p - at);
            out += QLatin1Char(' ');
            at = q + 1;
        }
    }
    out += QStringView(text).mid(at);
    return out;
}

// "<[^>]*>" by a space.
QString replaceTags(const QString& text) {
    QString out;
    qsizetype at = 0;
    for (qsizetype p = text.indexOf(QLatin1Char('<')); p >= 0;
         p = text.indexOf(QLatin1Char('<'), at)) {
        const qsizetype gt = text.indexOf(QLatin1Char('>'), p + 1);
        // Without a further ">" no later "<" can be a tag either, so the rest is kept as written:
        // "a < b" stays whole.
        if (gt < 0) {
            break;
        }
        out += QStringView(text).mid(at, p - at);
        out += QLatin1Char(' ');
        at = gt + 1;
    }
    out += QStringView(text).mid(at);
    return out;
}

// Every run of white space as one space, then trimmed.
QString collapseSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    for (const QChar c : text) {
        // A run is only noted here and written as one space before the next visible character, so
        // its length and kind do not matter.
        if (isSpace(c.unicode())) {
            inSpace = true;
            continue;
        }
        if (inSpace) {
            out += QLatin1Char(' ');
            inSpace = false;
        }
        out += c;
    }
    if (inSpace) {
        out += QLatin1Char(' ');
    }
    return trimmed(out);
}

// Counts code points, not UTF-16 units, so that a surrogate pair is not split; a lone surrogate
// counts as one. The ellipsis comes on top of the limit. With maxRunes 3, "ab cd" is cut after "ab
// ", loses the trailing space and becomes "ab…".
QString limitRunes(const QString& text, int maxRunes) {
    qsizetype units = 0;
    int runes = 0;
    while (units < text.size() && runes < maxRunes) {
        units += (text[units].isHighSurrogate() && units + 1 < text.size() &&
                  text[units + 1].isLowSurrogate())
                     ? 2
                     : 1;
        ++runes;
    }
    // The whole text fitted within the limit, so no ellipsis is added.
    if (units >= text.size()) {
        return text;
    }
    qsizetype end = units;
    while (end > 0 && isTrimSpace(text[end - 1].unicode())) {
        --end;
    }
    return text.first(end) + QChar(0x2026);
}

// Whether the item holds an opening bold or strong tag: "<(?:b|strong)\b[^>]*>".
bool hasEmphasis(QStringView html) {
    // A tag needs some ">" at or after its name. Comparing with the last one in the text answers
    // that without a new search for each "<".
    const qsizetype lastGt = html.lastIndexOf(QLatin1Char('>'));
    for (qsizetype p = html.indexOf(QLatin1Char('<')); p >= 0 && p < lastGt;
         p = html.indexOf(QLatin1Char('<'), p + 1)) {
        for (const auto name : {QLatin1StringView("b"), QLatin1StringView("strong")}) {
            const qsizetype k = p + 1 + name.size();
            // The check after the name keeps "<br>" and "<body>" from counting as "<b>".
            if (hasAt(html, p + 1, name) && (k >= html.size() || !isWordChar(html[k].unicode())) &&
                lastGt >= k) {
                return true;
            }
        }
    }
    return false;
}

// The value of the first "\bclass\s*=\s*(['"])(.*?)\1" of an opening tag's attributes.
std::optional<QStringView> classAttribute(QStringView attrs) {
    bool noQuote[2] = {false, false}; // no further ' or " at all: later candidates fail too
    for (qsizetype p = 0; p + 5 <= attrs.size(); ++p) {
        if (!hasAt(attrs, p, QLatin1StringView("class")) ||
            (p > 0 && isWordChar(attrs[p - 1].unicode()))) {
            // A word character in front rules out names such as "subclass", but a hyphen is none,
            // so "data-class" matches as it would with "\b".
            continue;
        }
        qsizetype q = skipSpaces(attrs, p + 5);
        if (q >= attrs.size() || attrs[q] != QLatin1Char('=')) {
            continue;
        }
        q = skipSpaces(attrs, q + 1);
        if (q >= attrs.size() || (attrs[q] != QLatin1Char('\'') && attrs[q] != QLatin1Char('"'))) {
            continue;
        }
        const QChar quote = attrs[q];
        const int kind = quote == QLatin1Char('"') ? 1 : 0;
        if (noQuote[kind]) {
            continue;
        }
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside. The returned view points into attrs and is valid only as long as that text.
        const qsizetype close = attrs.indexOf(quote, q + 1);
        if (close < 0) {
            noQuote[kind] = true;
            continue;
        }
        return attrs.mid(q + 1, close - q - 1);
    }
    return std::nullopt;
}

// Compares whole class names: the value is split at white space and one name must equal the
// marker, ignoring letter case. A longer name that merely contains the marker does not count.
bool isFeatureList(QStringView attrs) {
    const auto value = classAttribute(attrs);
    if (!value) {
        return false;
    }
    qsizetype p = 0;
    while (p < value->size()) {
        p = skipSpaces(*value, p);
        qsizetype end = p;
        while (end < value->size() && !isSpace((*value)[end].unicode())) {
            ++end;
        }
        // Trailing white space leaves an empty stretch at the end of the value, which is not a
        // name.
        if (end > p &&
            value->mid(p, end - p).compare(u"v2board-plan-features", Qt::CaseInsensitive) == 0) {
            return true;
        }
        p = end;
    }
    return false;
}

} // namespace

// Decodes in a single pass: the search resumes behind each replaced reference, so its result is
// not read again. "&amp;lt;" becomes "&lt;" and not "<".
QString decodeHtmlEntities(const QString& text) {
    QString out;
    qsizetype at = 0;
    const qsizetype n = text.size();
    for (qsizetype p = text.indexOf(QLatin1Char('&')); p >= 0;
         p = text.indexOf(QLatin1Char('&'), std::max(p + 1, at))) {
        qsizetype q = p + 1;
        std::optional<uint32_t> codePoint;
        bool number = false;
        bool outOfRange = false;
        // Reads digits of the given base from the position on, stores their value in codePoint and
        // returns the position behind the last one. With no digit it returns the start, which is
        // how the hexadecimal branch detects "&#x;".
        const auto digitsAt = [&](qsizetype from, int base) {
            qsizetype r = from;
            uint64_t value = 0;
            while (r < n) {
                const char16_t c = lowerAscii(text[r].unicode());
                int d = -1;
                if (c >= '0' && c <= '9') {
                    d = c - '0';
                } else if (base == 16 && c >= 'a' && c <= 'f') {
                    d = c - 'a' + 10;
                }
                if (d < 0) {
                    break;
                }
                value = value * base + d;
                // Clamping on every digit keeps the 64-bit value from wrapping round to a valid
                // code point when the digits go on for long.
                if (value > 0x10FFFF) {
                    outOfRange = true;
                    value = 0x110000; // stays out of range however many digits follow
                }
                ++r;
            }
            codePoint = uint32_t(value);
            return r;
        };
        qsizetype end = -1;
        if (q < n && text[q] == QLatin1Char('#')) {
            if (q + 1 < n && text[q + 1].unicode() >= '0' && text[q + 1].unicode() <= '9') {
                const qsizetype r = digitsAt(q + 1, 10);
                if (r < n && text[r] == QLatin1Char(';')) {
                    end = r + 1;
                    number = true;
                }
            } else if (q + 2 < n && lowerAscii(text[q + 1].unicode()) == 'x') {
                outOfRange = false;
                const qsizetype r = digitsAt(q + 2, 16);
                if (r > q + 2 && r < n && text[r] == QLatin1Char(';')) {
                    end = r + 1;
                    number = true;
                }
            }
        } else {
            qsizetype r = q;
            // Letters only, and a ";" must follow directly. In "&a&amp;" the first "&" therefore
            // fails and the search finds the second one.
            while (r < n && lowerAscii(text[r].unicode()) >= 'a' &&
                   lowerAscii(text[r].unicode()) <= 'z') {
                ++r;
            }
            if (r > q && r < n && text[r] == QLatin1Char(';')) {
                end = r + 1;
            }
        }
        // No complete reference starts here. The "&" is not copied now but goes out with the next
        // stretch, because at has not moved.
        if (end < 0) {
            continue;
        }
        QString replacement;
        if (number) {
            // Surrogate values are no characters of their own, so they leave the replacement null,
            // as values above 0x10FFFF do.
            if (!outOfRange && codePoint && !(*codePoint >= 0xD800 && *codePoint <= 0xDFFF)) {
                const char32_t c = *codePoint;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            const QString name = text.mid(q, end - 1 - q).toLower();
            if (name == u"amp") {
                replacement = QStringLiteral("&");
            } else if (name == u"lt") {
                replacement = QStringLiteral("<");
            } else if (name == u"gt") {
                replacement = QStringLiteral(">");
            } else if (name == u"quot") {
                replacement = QStringLiteral("\"");
            } else if (name == u"apos") {
                replacement = QStringLiteral("'");
            } else if (name == u"nbsp") {
                replacement = QStringLiteral(" ");
            }
        }
        // Null, as opposed to empty, marks a reference that could not be resolved, such as an
        // unknown name like "&copy;".
        if (replacement.isNull()) {
            continue; // left as written
        }
        out += QStringView(text).mid(at, p - at);
        out += replacement;
        at = end;
    }
    if (at == 0 && out.isEmpty()) {
        return text;
    }
    out += QStringView(text).mid(at);
    return out;
}

QStringList extractPlanContentText(const Json& root) {
    QStringList pieces;
    // Depth first with a stack of our own: nesting depth is the panel's to choose.
    std::vector<const Json*> pending{&root};
    while (!pending.empty()) {
        const Json* value = pending.back();
        pending.pop_back();
        if (value->is_string()) {
            const QString text =
                trimmed(QString::fromStdString(value->get_ref<const std::string&>()));
            if (!text.isEmpty()) {
                pieces << text;
            }
        } else if (value->is_array()) {
            // Pushed backwards because the last one pushed is taken first; the pieces then come
            // out in the list's own order.
            for (auto it = value->rbegin(); it != value->rend(); ++it) {
                pending.push_back(&*it);
            }
        } else if (value->is_object()) {
            for (const char* key : {"feature", "text", "title", "content"}) {
                const auto it = value->find(key);
                // The first key present wins even if its value is null or blank; the later keys
                // are then not tried. Numbers, booleans and nulls yield no piece.
                if (it != value->end()) {
                    pending.push_back(&*it);
                    break;
                }
            }
        }
    }
    return pieces;
}

QString sanitizeHostedContent(const std::optional<QString>& content, int maxRunes) {
    const QString source = trimmed(content.value_or(QString()));
    if (source.isEmpty()) {
        return {};
    }
    QString text = source;
    const QByteArray utf8 = source.toUtf8();
    const std::optional<Json> decoded =
        tryParseJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    // Text that is not JSON, or JSON without any text in it, is used as written: the content "123"
    // parses as a number, gives no pieces and stays "123".
    if (decoded) {
        const QStringList pieces = extractPlanContentText(*decoded);
        if (!pieces.isEmpty()) {
            text = pieces.join(QStringLiteral(" \u00B7 "));
        }
    }
    // Decoding comes before the tag passes, so markup written as "&lt;b&gt;" is removed like a
    // real tag. Script and style blocks must go before replaceTags, which would strip only their
    // tags and leave their code as text.
    text = decodeHtmlEntities(text);
    text = replaceBlocks(text, QLatin1StringView("script"), u" ");
    text = replaceBlocks(text, QLatin1StringView("style"), u" ");
    text = replaceBreaks(text);
    text = replaceTags(text);
    text = collapseSpaces(text);
    return limitRunes(text, maxRunes);
}

QList<HostedPlanFeature> parseHostedPlanFeatures(const std::optional<QString>& content) {
    QString html = trimmed(content.value_or(QString()));
    if (html.isEmpty()) {
        return {};
    }
    // Done first so that a list or item written inside a script or style is not taken for a real
    // one.
    html = replaceBlocks(html, QLatin1StringView("script"), u"");
    html = replaceBlocks(html, QLatin1StringView("style"), u"");
    QStringList lists;
    qsizetype at = 0;
    while (auto block = findBlock(html, at, QLatin1StringView("ul"))) {
        const QStringView view(html);
        // The view covers just what stands between the tag name and its ">". A list without the
        // marker is skipped as a whole, together with anything nested in it.
        if (isFeatureList(view.mid(block->attrStart, block->attrEnd - block->attrStart))) {
            lists << view.mid(block->attrEnd + 1, block->innerEnd - block->attrEnd - 1).toString();
        }
        at = block->end;
    }
    // The items of several marked lists end up in one result, in the order of the content.
    const QString joined = lists.join(QLatin1Char('\n'));
    if (joined.isEmpty()) {
        return {};
    }
    QList<HostedPlanFeature> features;
    at = 0;
    while (auto block = findBlock(joined, at, QLatin1StringView("li"))) {
        const QStringView inner =
            QStringView(joined).mid(block->attrEnd + 1, block->innerEnd - block->attrEnd - 1);
        HostedPlanFeature feature;
        // Tags go before entities here, the reverse of sanitizeHostedContent, so an item's "&lt;5
        // ms" keeps its "<". For example "<b>10</b>&nbsp;GB<br>fast" ends as "10 GB fast".
        feature.text =
            collapseSpaces(decodeHtmlEntities(replaceTags(replaceBreaks(inner.toString()))));
        // Judged on the raw item, since the cleaned text has lost its tags. An item of markup
        // alone has empty text and is left out.
        feature.emphasized = hasEmphasis(inner);
        if (!feature.text.isEmpty()) {
            features << feature;
        }
        at = block->end;
    }
    return features;
}

} // namespace app
