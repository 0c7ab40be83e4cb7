#include "kit/code_highlighter.h"

#include "common/data/yaml_scalar.h"

#include <QTextDocument>
#include <array>

namespace app::kit {

namespace {

struct TokenStyle {
    CodeToken token;
    QRgb color;
    QRgb dark;
};

// highlight.js's atom-one-light.css and atom-one-dark.css, by class.
constexpr std::array tokenStyles{
    TokenStyle{CodeToken::Comment, 0xffa0a1a7, 0xff5c6370},      // comment, quote
    TokenStyle{CodeToken::Keyword, 0xffa626a4, 0xffc678dd},      // keyword, doctag, formula
    TokenStyle{CodeToken::String, 0xff50a14f, 0xff98c379},       // string, addition, attribute
    TokenStyle{CodeToken::Number, 0xff986801, 0xffd19a66},       // number
    TokenStyle{CodeToken::Literal, 0xff0184bb, 0xff56b6c2},      // literal
    TokenStyle{CodeToken::Attribute, 0xff986801, 0xffd19a66},    // attr
    TokenStyle{CodeToken::Bullet, 0xff4078f2, 0xff61aeee},       // bullet
    TokenStyle{CodeToken::Meta, 0xff4078f2, 0xff61aeee},         // meta
    TokenStyle{CodeToken::Type, 0xff986801, 0xffd19a66},         // type
    TokenStyle{CodeToken::BuiltIn, 0xffc18401, 0xffe6c07b},      // built_in
    TokenStyle{CodeToken::Title, 0xff4078f2, 0xff61aeee},        // title
    TokenStyle{CodeToken::ClassTitle, 0xffc18401, 0xffe6c07b},   // title.class_
    TokenStyle{CodeToken::Regexp, 0xff50a14f, 0xff98c379},       // regexp
    TokenStyle{CodeToken::Substitution, 0xffe45649, 0xffe06c75}, // subst
    TokenStyle{CodeToken::Variable, 0xff986801, 0xffd19a66},     // variable
};

std::array<QTextCharFormat, tokenStyles.size()> makeFormats(CodePalette palette) {
    std::array<QTextCharFormat, tokenStyles.size()> formats;
    for (const TokenStyle& style : tokenStyles) {
        QTextCharFormat& format = formats[size_t(style.token)];
        format.setForeground(
            QColor::fromRgba(palette == CodePalette::Dark ? style.dark : style.color));
        format.setProperty(codeTokenProperty, int(style.token));
        if (style.token == CodeToken::Comment) {
            format.setFontItalic(true);
        }
    }
    return formats;
}

} // namespace

QColor codeTokenColor(CodeToken token, CodePalette palette) {
    const TokenStyle& style = tokenStyles[size_t(token)];
    return QColor::fromRgba(palette == CodePalette::Dark ? style.dark : style.color);
}

const QTextCharFormat& codeTokenFormat(CodeToken token, CodePalette palette) {
    static const auto light = makeFormats(CodePalette::Light);
    static const auto dark = makeFormats(CodePalette::Dark);
    return (palette == CodePalette::Dark ? dark : light)[size_t(token)];
}

QSyntaxHighlighter* createCodeHighlighter(CodeLanguage language, QTextDocument* document,
                                          CodePalette palette) {
    CodeHighlighter* highlighter = nullptr;
    switch (language) {
    case CodeLanguage::Yaml:
        highlighter = new YamlHighlighter(document);
        break;
    case CodeLanguage::JavaScript:
        highlighter = new JavaScriptHighlighter(document, false);
        break;
    case CodeLanguage::Json:
        highlighter = new JavaScriptHighlighter(document, true);
        break;
    }
    if (highlighter) {
        highlighter->setPalette(palette);
    }
    return highlighter;
}

void CodeHighlighter::setPalette(CodePalette palette) {
    if (m_palette == palette) {
        return;
    }
    m_palette = palette;
    if (document()) {
        rehighlight();
    }
}

// ---- YAML ----

namespace {

// A line inside a block scalar has the state blockScalarState + the indentation of the node that
// opened it: lines indented deeper (and blank ones) belong to the scalar.
constexpr int yamlBlockScalarState = 1;

bool isYamlSpace(QChar c) {
    return c == u' ' || c == u'\t';
}

bool isFlowIndicator(QChar c) {
    return c == u',' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

// Null, booleans and numbers under the core schema, as the configuration reader resolves them.
std::optional<CodeToken> plainScalarToken(QStringView text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QChar first = text.front();
    // Only these can start a non-text scalar; the rest skip the conversion.
    if (!(first.isDigit() || first == u'-' || first == u'+' || first == u'.' || first == u'~' ||
          QStringView(u"nNtTfF").contains(first))) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    Json value;
    if (!yaml_scalar::resolvePlain(std::string_view(utf8.constData(), size_t(utf8.size())),
                                   value)) {
        return std::nullopt;
    }
    return value.is_number() ? CodeToken::Number : CodeToken::Literal;
}

} // namespace

void YamlHighlighter::highlightBlock(const QString& text) {
    const qsizetype length = text.size();
    qsizetype indent = 0;
    while (indent < length && text[indent] == u' ') {
        ++indent;
    }
    const int previous = previousBlockState();
    if (previous >= yamlBlockScalarState) {
        const bool blank = QStringView(text).trimmed().isEmpty();
        if (blank || indent > previous - yamlBlockScalarState) {
            mark(0, length, CodeToken::String);
            setCurrentBlockState(previous);
            return;
        }
    }
    setCurrentBlockState(0);
    if (indent == length) {
        return;
    }
    qsizetype i = indent;
    if (indent == 0) {
        const QStringView head = QStringView(text).left(3);
        if ((head == u"---" || head == u"...") && (length == 3 || isYamlSpace(text[3]))) {
            mark(0, 3, CodeToken::Meta);
            i = 3;
        } else if (text[0] == u'%') {
            mark(0, length, CodeToken::Meta);
            return;
        }
    }
    int flowDepth = 0;
    bool valueStart = true;
    int nodeIndent = int(indent);
    while (i < length) {
        i = scanToken(text, i, flowDepth, valueStart, nodeIndent);
    }
}

qsizetype YamlHighlighter::scanToken(const QString& text, qsizetype i, int& flowDepth,
                                     bool& valueStart, int& nodeIndent) {
    const qsizetype length = text.size();
    const QChar c = text[i];
    const auto endsScalar = [&](qsizetype at) {
        return at >= length || isYamlSpace(text[at]) ||
               (flowDepth > 0 && isFlowIndicator(text[at]));
    };
    if (isYamlSpace(c)) {
        return i + 1;
    }
    if (c == u'#' && (i == 0 || isYamlSpace(text[i - 1]))) {
        mark(i, length - i, CodeToken::Comment);
        return length;
    }
    // A dash starts an entry only at the head of a line, before any other token.
    const auto atLineHead = [&] {
        for (qsizetype k = 0; k < i; ++k) {
            if (!isYamlSpace(text[k]) && text[k] != u'-') {
                return false;
            }
        }
        return true;
    };
    if (c == u'-' && flowDepth == 0 && (i + 1 == length || isYamlSpace(text[i + 1])) &&
        atLineHead()) {
        mark(i, 1, CodeToken::Bullet);
        // A block scalar right after the dash hangs off it.
        nodeIndent = int(i);
        return i + 1;
    }
    if (flowDepth == 0 && valueStart && (c == u'|' || c == u'>')) {
        qsizetype j = i + 1;
        while (j < length &&
               (text[j] == u'+' || text[j] == u'-' || (text[j] >= u'1' && text[j] <= u'9'))) {
            ++j;
        }
        qsizetype k = j;
        while (k < length && isYamlSpace(text[k])) {
            ++k;
        }
        if (k == length || (text[k] == u'#' && k > j)) {
            mark(i, j - i, CodeToken::String);
            setCurrentBlockState(yamlBlockScalarState + nodeIndent);
            return j;
        }
    }
    if (c == u'[' || c == u'{') {
        ++flowDepth;
        valueStart = true;
        return i + 1;
    }
    if (c == u']' || c == u'}') {
        flowDepth = std::max(0, flowDepth - 1);
        valueStart = false;
        return i + 1;
    }
    if (c == u',' && flowDepth > 0) {
        valueStart = true;
        return i + 1;
    }
    if (c == u'&' || c == u'*' || c == u'!') {
        qsizetype j = i + 1;
        while (!endsScalar(j)) {
            ++j;
        }
        mark(i, j - i, c == u'!' ? CodeToken::Type : CodeToken::Meta);
        return j;
    }
    // A scalar, quoted or plain; followed by ": " it is a key.
    qsizetype end = i;
    qsizetype trimmedEnd = i;
    std::optional<CodeToken> token;
    if (c == u'"' || c == u'\'') {
        qsizetype j = i + 1;
        while (j < length) {
            if (c == u'"' && text[j] == u'\\') {
                j += 2;
                continue;
            }
            if (text[j] == c) {
                // '' inside single quotes is an escaped quote.
                if (c == u'\'' && j + 1 < length && text[j + 1] == u'\'') {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            ++j;
        }
        end = std::min(j, length);
        trimmedEnd = end;
        token = CodeToken::String;
    } else {
        qsizetype j = i;
        while (j < length) {
            const QChar ch = text[j];
            if (ch == u':' && endsScalar(j + 1)) {
                break;
            }
            if (ch == u'#' && j > i && isYamlSpace(text[j - 1])) {
                break;
            }
            if (flowDepth > 0 && isFlowIndicator(ch)) {
                break;
            }
            ++j;
        }
        end = j;
        trimmedEnd = j;
        while (trimmedEnd > i && isYamlSpace(text[trimmedEnd - 1])) {
            --trimmedEnd;
        }
    }
    qsizetype colon = end;
    while (colon < length && isYamlSpace(text[colon])) {
        ++colon;
    }
    if (colon < length && text[colon] == u':' && endsScalar(colon + 1)) {
        mark(i, trimmedEnd - i, CodeToken::Attribute);
        if (flowDepth == 0) {
            nodeIndent = int(i);
        }
        valueStart = true;
        return colon + 1;
    }
    if (!token) {
        token = plainScalarToken(QStringView(text).mid(i, trimmedEnd - i));
    }
    if (token) {
        mark(i, trimmedEnd - i, *token);
    }
    valueStart = false;
    return std::max(end, i + 1);
}

} // namespace app::kit
